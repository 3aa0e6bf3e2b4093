#include "src/app/lightbox.hpp"

#include <algorithm>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/preview/typography.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

namespace {

constexpr float WIDTH_FRACTION = 0.92f;
constexpr float HEIGHT_FRACTION = 0.9f;
// The box the preview fits an image into (its column's width, and at most 420 high): the
// lightbox's box is never smaller, unless the window itself is.
constexpr ui::Size PREVIEW_IMAGE_BOX{preview::COLUMN_WIDTH, 420};

}  // namespace

ui::Size lightbox_image_box(ui::Size viewport) {
    const auto side = [](float window, float fraction, float preview) {
        return std::max(fraction * window, std::min(preview, window));
    };
    return {side(viewport.width, WIDTH_FRACTION, PREVIEW_IMAGE_BOX.width),
            side(viewport.height, HEIGHT_FRACTION, PREVIEW_IMAGE_BOX.height)};
}

ui::AnyElement render_lightbox(const Overlay::Lightbox& image, const ViewContext& view) {
    const ui::Size box = lightbox_image_box(view.shared.viewport);
    return ui::div()
        .id(element_ids::lightbox)
        .absolute()
        .inset_0()
        .flex()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.close_overlay(w, c); }))
        .child(ui::div().absolute().inset_0().bg(theme::oklch(0, 0, 0, 0.75f)))
        // The image fills the box as far as its shape lets it, larger or smaller than it is.
        .child(ui::img(image.src)
                   .name("lightbox-image")
                   .w(ui::Length(box.width))
                   .h(ui::Length(box.height))
                   .flex_shrink_0()
                   .object_fit(ui::ObjectFit::Contain)
                   .rounded(8));
}

}  // namespace quillora_desk::app

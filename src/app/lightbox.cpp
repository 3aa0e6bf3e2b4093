// The image lightbox: one image of the preview enlarged over a dark backdrop until the next
// click. Its source is looked up among the embedded resources only, as in the preview: no
// file is read and nothing is fetched.
#include <utility>

#include "src/app/app_state.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

namespace {

constexpr float WIDTH_FRACTION = 0.92f;
constexpr float HEIGHT_FRACTION = 0.9f;

}  // namespace

ui::AnyElement AppState::render_lightbox(const Overlay::Lightbox& image,
                                         ui::Context<AppState>& cx) const {
    return ui::div()
        .id("e24")
        .absolute()
        .inset_0()
        .flex()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                 ui::Context<AppState>& c) { s.close_overlay(w, c); }))
        .child(ui::div().absolute().inset_0().bg(theme::oklch(0, 0, 0, 0.75f)))
        .child(ui::img(image.src)
                   .name("lightbox-image")
                   .max_w(ui::Length(WIDTH_FRACTION * viewport.width))
                   .max_h(ui::Length(HEIGHT_FRACTION * viewport.height))
                   .rounded(8));
}

}  // namespace quillora_desk::app

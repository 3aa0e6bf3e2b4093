// The editor page's panes: the editor on the left and, while it is shown, the preview on the
// right with its full-window button.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/base/bench_state.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/look_ahead.hpp"
#include "src/preview/preview.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// The toolbar and the status bar take this much of the window's height from the preview.
constexpr float PREVIEW_CHROME_HEIGHT = 70;
// In the full-window preview, only the toolbar does.
constexpr float FULL_WINDOW_CHROME_HEIGHT = 41;

// An empty canvas painted after a pane's content, its last child, in every frame: the pane is
// painted then, however little of it changed (the editor paints only the lines that did).
ui::AnyElement painted_probe(PaintSite site) {
    return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                      [site](ui::Bounds, ui::Window&, ui::App& app) {
                          if (auto* bench = app.try_global<BenchState>())
                              bench->sample_paint(std::chrono::steady_clock::now(), site);
                      })
        .absolute()
        .size(ui::Length(0.f));
}

// The full-window button: beside the editor, shown while hovered, it opens the full-window
// preview; there, always shown, it closes it.
ui::Div full_window_button(const EditorPageState& page, const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const bool hovered = view.shared.hovered == "preview-full";
    ui::Div full = ui::div()
                       .id("e16")
                       .size(ui::Length(28.f))
                       .flex()
                       .items_center()
                       .justify_center()
                       .cursor_pointer()
                       .rounded(theme.radius - 4)
                       .bg(hovered ? theme.hover_bg : ui::transparent_black())
                       .on_hover(hover_handler(view.cx.weak_entity(), "preview-full"))
                       .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&,
                                                     ui::Window&, ui::Context<AppState>& c) {
                           // The button moves away from under the pointer, its look with it.
                           s.shared.hovered.reset();
                           s.page.toggle_fullscreen(c);
                       }));
    if (page.fullscreen) {
        full.child(widgets::icon("minimize-2", 14, theme.muted_foreground));
    } else if (hovered) {
        full.child(widgets::icon("maximize-2", 14, theme.muted_foreground));
    }
    return full;
}

// Where the full-window button floats: 8 px left of the divider and 8 px below the top, over
// the editor pane, in the window's top layer; in the full window, 8 px inside the preview's
// top right corner.
ui::AnyElement full_window_layer(const EditorPageState& page, const ViewContext& view) {
    ui::Div full = full_window_button(page, view);
    if (page.fullscreen) {
        return ui::div()
            .absolute()
            .top(ui::Length(8.f))
            .right(ui::Length(8.f))
            .child(std::move(full));
    }
    return ui::div()
        .absolute()
        .top(ui::Length(0.f))
        .left(ui::Length(0.f))
        .child(ui::anchored().anchor(ui::Corner::TopRight).offset({-8, 8}).child(std::move(full)));
}

}  // namespace

ui::AnyElement render_preview_pane(EditorPageState& page, const ViewContext& view) {
    page.restore_preview_place();
    auto open_image = std::make_shared<
        const std::function<void(const std::string&, const std::string&, ui::Window&, ui::App&)>>(
        [weak = view.cx.weak_entity()](const std::string& src, const std::string& alt,
                                       ui::Window& window, ui::App& app) {
            weak.update(app, [&](AppState& s, ui::Context<AppState>& c) {
                s.open_lightbox(src, alt, window, c);
            });
        });
    markdown::SharedBlocks blocks = page.blocks.current(view.shared.workspace.editor, view.cx);
    ui::AnyElement preview = preview::render_blocks(
        std::move(blocks), view.theme, view.window.text_system(), std::move(open_image),
        page.preview_scroll,
        view.shared.viewport.height -
            (page.fullscreen ? FULL_WINDOW_CHROME_HEIGHT : PREVIEW_CHROME_HEIGHT),
        page.blocks.edit());
    if (preview::FormulaCache::shared().typesetting()) page.wait_for_formulas(view.cx);
    // What the next scroll step will show is made ready between frames.
    preview::look_ahead_after_frame(view.cx);

    ui::Div pane =
        ui::div().name("preview-pane").relative().flex_1().min_w(ui::Length(0.f)).overflow_hidden();
    // Beside the editor the button's layer comes first and floats in the window's top layer; in
    // the full window it is painted over the preview.
    if (!page.fullscreen) pane.child(full_window_layer(page, view));
    pane.child(std::move(preview));
    if (page.fullscreen) pane.child(full_window_layer(page, view));
    // The preview-scroll benchmark takes its latencies once the preview is painted.
    const BenchState* bench = view.cx.try_global<BenchState>();
    if (bench && bench->kind == BenchKind::PreviewScroll)
        pane.child(painted_probe(PaintSite::Preview));
    return pane;
}

ui::AnyElement render_panes(EditorPageState& page, const ViewContext& view) {
    ui::Div panes =
        ui::div().name("panes").flex().flex_row().flex_1().min_h(ui::Length(0.f)).overflow_hidden();
    ui::Div editor = ui::div()
                         .name("editor-pane")
                         .flex_1()
                         .min_w(ui::Length(0.f))
                         .overflow_hidden()
                         .child(view.shared.workspace.editor);
    // The benchmark takes its latencies when the editor's pane is painted.
    if (view.cx.try_global<BenchState>()) editor.child(painted_probe(PaintSite::Editor));
    panes.child(std::move(editor));
    if (page.preview_open) {
        panes.child(ui::div()
                        .w(ui::Length(PANE_DIVIDER_WIDTH))
                        .h_full()
                        .flex_shrink_0()
                        .bg(view.theme.border));
        panes.child(render_preview_pane(page, view));
    }
    return panes;
}

}  // namespace quillora_desk::app

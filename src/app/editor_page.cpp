/*
 * Lays out the editor page and keeps its page state across frames. render_editor_page first fits
 * the sidebar to the window width and ends a full-window preview when there is no preview. It then
 * builds the sidebar and a main column of toolbar, notices, panes and status bar. The full-window
 * toggle records the preview's scroll place, and restore_preview_place puts it back once the
 * preview has its new width. wait_for_formulas runs one polling task that redraws when background
 * typesetting settles.
 */
#include "src/app/editor_page.hpp"

#include <optional>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

bool panes_fit_beside_sidebar(float width, bool preview_shown) {
    const float panes = width - SIDEBAR_WIDTH;
    if (!preview_shown) return panes >= MIN_PANE_WIDTH;
    // With the preview shown, the editor and preview split what the sidebar and divider leave, and
    // each half must still reach MIN_PANE_WIDTH.
    return (panes - PANE_DIVIDER_WIDTH) / 2 >= MIN_PANE_WIDTH;
}

void EditorPageState::set_sidebar_open(bool open) {
    sidebar_open = open;
    // A choice made with the toggle clears the give-way mark, so a later widening will not reopen
    // a sidebar closed by hand.
    sidebar_gave_way_ = false;
}

void EditorPageState::fit_window(float width) {
    const bool fits = panes_fit_beside_sidebar(width, preview_open);
    // This acts only when the fit changes, so a sidebar reopened by its toggle in a narrow window
    // stays open until the width crosses back. The first call always acts, since no fit is
    // recorded yet.
    if (panes_fitted_ == fits) return;
    panes_fitted_ = fits;
    if (!fits && sidebar_open) {
        sidebar_open = false;
        sidebar_gave_way_ = true;
    } else if (fits && sidebar_gave_way_) {
        set_sidebar_open(true);
    }
}

float EditorPageState::toolbar_left() const {
    return sidebar_shown() ? SIDEBAR_WIDTH : 0;
}

void EditorPageState::toggle_fullscreen(ui::Context<AppState>& cx) {
    const float range = preview_scroll.max_offset().height;
    // Offsets grow negative going down: an offset of -300 in a range of 1200 keeps 0.25, and an
    // empty range keeps 0.
    const float fraction = range > 0 ? -preview_scroll.offset().y / range : 0;
    preview_place = PreviewPlace{fraction, preview_scroll.bounds().size.width};
    fullscreen = !fullscreen;
    cx.notify();
    // The preview is laid out at its new width in the next frame; the one after it goes back to
    // the place kept.
    cx.after_next_frame([weak = cx.weak_entity()](ui::App& app) {
        weak.update(app, [](AppState&, ui::Context<AppState>& c) { c.notify(); });
    });
}

void EditorPageState::restore_preview_place() {
    // While the width still equals the recorded one, the preview has not yet been laid out at its
    // new width, so nothing happens.
    if (!preview_place || preview_scroll.bounds().size.width == preview_place->width) return;
    // A fraction of 0.25 of a new range of 800 scrolls to -200. The place is then dropped, so it
    // is applied once.
    preview_scroll.set_offset({0, -preview_place->fraction * preview_scroll.max_offset().height});
    preview_place.reset();
}

void EditorPageState::follow_editor_scroll(float fraction) {
    scroll_ratio = fraction;
    // A fraction of 0.5 of a range of 800 sets the offset to -400.
    preview_scroll.set_offset({0, -fraction * preview_scroll.max_offset().height});
}

void EditorPageState::wait_for_formulas(ui::Context<AppState>& cx) {
    // The flag keeps a single polling task running at a time.
    if (waiting_for_formulas_) return;
    waiting_for_formulas_ = true;
    cx.spawn([](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          for (bool waiting = true; waiting;) {
              co_await app.timer(FORMULA_POLL);
              const bool alive = weak.update(app, [&](AppState& s, ui::Context<AppState>& scx) {
                  const preview::FormulaCache& cache = preview::FormulaCache::shared();
                  // Polling goes on while typesetting continues and no finished formula is waiting
                  // to be shown.
                  if (cache.typesetting() && !cache.finished_unseen()) return;
                  waiting = false;
                  s.page.waiting_for_formulas_ = false;
                  scx.notify();
              });
              // The page's state is gone, so the task ends.
              if (!alive) co_return;
          }
      }).detach();
}

namespace {

// In the full-window preview, the preview alone takes the panes' place.
ui::AnyElement full_window_panes(EditorPageState& page, const ViewContext& view) {
    return ui::div()
        .name("panes")
        .flex()
        .flex_row()
        .flex_1()
        .min_h(ui::Length(0.f))
        .overflow_hidden()
        .child(render_preview_pane(page, view));
}

// The toolbar, the notices about the store, the panes and the status bar; in the full-window
// preview, the preview below the toolbar and the notices.
ui::AnyElement main_column(EditorPageState& page, const ViewContext& view) {
    std::optional<ui::AnyElement> notice = render_store_notices(view);
    ui::AnyElement panes =
        page.fullscreen ? full_window_panes(page, view) : render_panes(page, view);
    std::optional<ui::AnyElement> status;
    if (!page.fullscreen) status = render_status_bar(page, view);
    return ui::div()
        .name("main-column")
        .flex()
        .flex_col()
        .flex_1()
        .min_w(ui::Length(0.f))
        .child(render_toolbar(page, view))
        .child(std::move(notice))
        .child(std::move(panes))
        .child(std::move(status));
}

}  // namespace

ui::AnyElement render_editor_page(EditorPageState& page, const ViewContext& view) {
    page.fit_window(view.shared.viewport.width);
    // The full window shows the preview; without one there is nothing to fill it with.
    if (!page.preview_open) page.fullscreen = false;
    std::optional<ui::AnyElement> sidebar;
    if (page.sidebar_shown()) sidebar = render_sidebar(page, view);
    return ui::div()
        .name("editor-page")
        .size_full()
        .flex()
        .flex_row()
        .bg(view.theme.background)
        .text_color(view.theme.foreground)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(sidebar))
        .child(main_column(page, view));
}

}  // namespace quillora_desk::app

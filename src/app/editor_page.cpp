#include "src/app/editor_page.hpp"

#include <optional>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/view_context.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

void EditorPageState::follow_editor_scroll(float fraction) {
    scroll_ratio = fraction;
    preview_scroll.set_offset({0, -fraction * preview_scroll.max_offset().height});
}

void EditorPageState::wait_for_formulas(ui::Context<AppState>& cx) {
    if (waiting_for_formulas_) return;
    waiting_for_formulas_ = true;
    cx.spawn([](ui::WeakEntity<AppState> weak, ui::App app) -> ui::Task {
          for (bool waiting = true; waiting;) {
              co_await app.timer(FORMULA_POLL);
              const bool alive = weak.update(app, [&](AppState& s, ui::Context<AppState>& scx) {
                  const preview::FormulaCache& cache = preview::FormulaCache::shared();
                  if (cache.typesetting() && !cache.finished_unseen()) return;
                  waiting = false;
                  s.page.waiting_for_formulas_ = false;
                  scx.notify();
              });
              if (!alive) co_return;
          }
      }).detach();
}

ui::AnyElement render_editor_page(EditorPageState& page, const ViewContext& view) {
    std::optional<ui::AnyElement> sidebar;
    if (page.sidebar_open) sidebar = render_sidebar(page, view);
    std::optional<ui::AnyElement> notice = render_store_notices(view);
    ui::AnyElement panes = render_panes(page, view);
    ui::AnyElement status = render_status_bar(page, view);
    return ui::div()
        .name("editor-page")
        .size_full()
        .flex()
        .flex_row()
        .bg(view.theme.background)
        .text_color(view.theme.foreground)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(sidebar))
        .child(ui::div()
                   .name("main-column")
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .child(render_toolbar(page, view))
                   .child(std::move(notice))
                   .child(std::move(panes))
                   .child(std::move(status)));
}

}  // namespace quillora_desk::app

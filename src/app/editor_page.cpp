// The editor page: the sidebar with the documents and the search box, and a main column with
// the toolbar, the editor and preview panes side by side, and the status bar; and the openers of
// the dialogs the page's buttons show.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

using editor_view::EditorView;

markdown::SharedBlocks AppState::current_blocks(const ui::App& cx) {
    const EditorView& view = shared.workspace.editor.read(cx);
    if (block_cache && block_cache->first == view.version) return block_cache->second;
    // An edit changes a few blocks: the parse of the text before it supplies the others. Held
    // by nobody else, that parse gives its blocks over instead of sharing them.
    const std::optional<text::TextChange> change =
        parsed_ && block_cache ? view.change_since(block_cache->first) : std::nullopt;
    block_cache.reset();
    std::shared_ptr<markdown::ParsedSource> parsed;
    if (change && parsed_.use_count() == 1) {
        parsed = std::make_shared<markdown::ParsedSource>(
            markdown::reparse_source(std::move(*parsed_), *change, view.text()));
    } else if (change) {
        parsed = std::make_shared<markdown::ParsedSource>(
            markdown::reparse_source(std::as_const(*parsed_), *change, view.text()));
    } else {
        parsed = std::make_shared<markdown::ParsedSource>(markdown::parse_source(view.text()));
    }
    if (parsed_) {
        // What the edit replaced is let go once this frame is painted, on another thread: a
        // long document's parse that was shared holds tens of thousands of blocks.
        ui::App(cx.impl()).defer(
            [retired = std::shared_ptr<const void>(std::move(parsed_)),
             worker = release_worker_](ui::App&) mutable { worker->release(std::move(retired)); });
    }
    parsed_ = parsed;
    block_cache.emplace(view.version, markdown::SharedBlocks(parsed, &parsed->blocks));
    return block_cache->second;
}

markdown::BlockEdit AppState::current_block_edit() const {
    if (!parsed_) return {};
    return parsed_->edit.value_or(
        markdown::BlockEdit{0, parsed_->id, 0, 0, parsed_->blocks.size()});
}

ui::AnyElement AppState::render_editor_page(ui::Window& window, ui::Context<AppState>& cx) {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    std::optional<ui::AnyElement> sidebar;
    if (sidebar_open) sidebar = render_sidebar(window, cx);
    std::optional<ui::AnyElement> notice = render_store_notices(cx);
    ui::AnyElement panes = render_panes(window, cx);
    ui::AnyElement status = render_status_bar(cx);
    return ui::div()
        .name("editor-page")
        .size_full()
        .flex()
        .flex_row()
        .bg(theme.background)
        .text_color(theme.foreground)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(sidebar))
        .child(ui::div()
                   .name("main-column")
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .child(render_toolbar(cx))
                   .child(std::move(notice))
                   .child(std::move(panes))
                   .child(std::move(status)));
}

void AppState::open_search(ui::Window& window, ui::Context<AppState>& cx) {
    search_field.text.clear();
    search_field.cursor = 0;
    search_selected = 0;
    search_scroll_.set_offset({0, 0});
    // The field takes the focus even when another of the palette's had it. Elsewhere than on the
    // editor page the palette is not drawn, and its field would take the keys from the screen's
    // own.
    if (route == Route::Editor) window.focus(search_field.focus);
    show_overlay(Overlay{Overlay::Search{}}, window, cx);
}

void AppState::ask_delete(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::ConfirmDelete{index}}, window, cx);
}

// The flag is kept for the dialogs and Escape; the page's layout does not change with it.
void AppState::open_fullscreen(ui::Window&, ui::Context<AppState>& cx) {
    fullscreen = true;
    cx.notify();
}

void AppState::open_e2ee(ui::Window& window, ui::Context<AppState>& cx) {
    e2ee_error.reset();
    show_overlay(Overlay{Overlay::E2ee{}}, window, cx);
}

void AppState::open_lightbox(std::string src, std::string alt, ui::Window& window,
                             ui::Context<AppState>& cx) {
    show_overlay(Overlay{Overlay::Lightbox{std::move(src), std::move(alt)}}, window, cx);
}

}  // namespace quillora_desk::app

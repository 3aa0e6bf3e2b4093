// The search palette: a query field over the ranked documents, each with its title, the time
// of its last change and a snippet around the first match.
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// The title, the time and (for search results) the snippet of one row.
ui::AnyElement row_texts(const docs::Doc& doc, std::string snippet, const theme::Theme& theme) {
    ui::Div column = ui::div().flex().flex_col().flex_1().min_w(ui::Length(0.f)).gap(2);
    column.child(ui::div()
                     .flex()
                     .flex_row()
                     .items_baseline()
                     .gap(8)
                     .child(ui::div()
                                .flex_1()
                                .min_w(ui::Length(0.f))
                                .text_size(14)
                                .font_weight(500)
                                .whitespace_nowrap()
                                .overflow_hidden()
                                .child(ui::text(doc.title)))
                     .child(ui::div()
                                .flex_shrink_0()
                                .text_size(11)
                                .text_color(theme.muted_foreground)
                                .whitespace_nowrap()
                                .child(ui::text(format_time(doc.updated_at)))));
    if (!snippet.empty()) {
        column.child(ui::div()
                         .name("search-snippet")
                         .text_size(12)
                         .text_color(theme.muted_foreground)
                         .whitespace_nowrap()
                         .overflow_hidden()
                         .child(ui::text(std::move(snippet))));
    }
    return column;
}

}  // namespace

ui::AnyElement AppState::render_search(const std::optional<ui::FocusHandle>& focused,
                                       ui::Context<AppState>& cx) {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    const std::string query = text::to_lower(search_field.text);
    search_index_.refresh(docs);
    const std::vector<std::size_t> results = search_index_.results(query);

    ui::Div list = frames::palette_list("search-scroll");
    for (std::size_t k = 0; k < results.size(); ++k) {
        const std::size_t d = results[k];
        const SearchIndex::Entry& entry = search_index_.entry(d);
        list.child(
            frames::palette_row(theme, k == search_selected)
                .id("e25")
                .on_click(cx.listener([d](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                          ui::Context<AppState>& c) { s.open_result(d, w, c); }))
                .child(widgets::icon("file-text", 16, theme.muted_foreground))
                .child(row_texts(
                    docs[d], search_snippet(docs[d].content, entry.lower_content, query), theme)));
    }

    ui::Div header =
        frames::palette_header(theme)
            .child(widgets::icon("search", 16, theme.muted_foreground))
            .child(ui::div()
                       .flex_1()
                       .min_w(ui::Length(0.f))
                       .child(field_el(cx, focused, FieldKind::Search, 0,
                                       std::string(i18n::t(locale, "search.placeholder")), 40, 14,
                                       {})))
            .child(widgets::kbd("ESC", theme));
    ui::Div backdrop =
        frames::backdrop(dark)
            .id("e26")
            .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                     ui::Context<AppState>& c) { s.close_overlay(w, c); }))
            .child(ui::div().size_full());
    return frames::palette_frame(std::move(backdrop),
                                 frames::palette_panel(theme, true)
                                     .name("search-palette")
                                     .font_family(std::string(widgets::UI_FONT))
                                     .text_color(theme.foreground)
                                     .child(std::move(header))
                                     .child(std::move(list)),
                                 viewport);
}

void AppState::open_result(std::size_t index, ui::Window& window, ui::Context<AppState>& cx) {
    set_active(index, window, cx);
    close_overlay(window, cx);
}

}  // namespace quillora_desk::app

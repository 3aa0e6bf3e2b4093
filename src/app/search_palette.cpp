// Every result is in the list, but only the rows near the part of it in sight are built, with
// spacers of the same height standing in for the others: a query that matches a thousand
// documents then costs a frame the few rows that show. Rows have fixed line heights, so that
// the height of each is known before it is laid out.
#include "src/app/search_palette.hpp"

#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/dialog_controls.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/form_fields.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/base/text.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

constexpr float ROW_PADDING_Y = 10;
constexpr float TITLE_LINE = 20;
constexpr float SNIPPET_LINE = 16;
constexpr float COLUMN_GAP = 2;
// Rows built beyond each end of the part in sight, so that a scroll step finds them ready.
constexpr float BUILT_BEYOND_SIGHT = frames::PALETTE_LIST_MAX_HEIGHT;

float row_height(bool with_snippet) {
    return 2 * ROW_PADDING_Y + TITLE_LINE + (with_snippet ? COLUMN_GAP + SNIPPET_LINE : 0);
}

ui::AnyElement spacer(float height) {
    return ui::div().h(ui::Length(height)).flex_shrink_0();
}

// The title, the time and (for search results) the snippet of one row.
ui::AnyElement row_texts(const docs::Doc& doc, std::string snippet, const theme::Theme& theme) {
    ui::Div column = ui::div().flex().flex_col().flex_1().min_w(ui::Length(0.f)).gap(COLUMN_GAP);
    column.child(frames::title_and_time(
        ui::div().h(ui::Length(TITLE_LINE)).line_height(ui::Length(TITLE_LINE)), doc.title,
        format_time(doc.updated_at), theme));
    if (!snippet.empty()) {
        column.child(ui::div()
                         .name("search-snippet")
                         .h(ui::Length(SNIPPET_LINE))
                         .line_height(ui::Length(SNIPPET_LINE))
                         .text_size(12)
                         .text_color(theme.muted_foreground)
                         .whitespace_nowrap()
                         .overflow_hidden()
                         .child(ui::text(std::move(snippet))));
    }
    return column;
}

// The rows near the part of the list in sight, with spacers standing in for the others.
ui::Div result_list(SearchPaletteState& search, const std::vector<std::size_t>& results,
                    std::string_view query, const ViewContext& view) {
    const std::vector<docs::Doc>& docs = view.shared.workspace.docs;
    const float list_height = frames::palette_list_height(view.shared.viewport);
    const float sight_top = -search.scroll.offset().y - BUILT_BEYOND_SIGHT;
    const float sight_bottom = -search.scroll.offset().y + list_height + BUILT_BEYOND_SIGHT;
    ui::Div list = frames::palette_list("search-scroll", list_height).track_scroll(search.scroll);
    float y = 0;       // top of row k within the list's content
    float hidden = 0;  // height of the rows not built since the last built one
    for (std::size_t k = 0; k < results.size(); ++k) {
        const std::size_t d = results[k];
        std::string snippet =
            search_snippet(docs[d].content, search.index.entry(d).lower_content, query);
        const float height = row_height(!snippet.empty());
        const bool in_sight = y + height > sight_top && y < sight_bottom;
        y += height;
        if (!in_sight) {
            hidden += height;
            continue;
        }
        if (hidden > 0) list.child(spacer(std::exchange(hidden, 0.f)));
        list.child(frames::palette_row(view.theme, k == search.selected)
                       .id(element_ids::search_result_row)
                       .on_click(view.cx.listener(
                           [d](AppState& s, const ui::ClickEvent&, ui::Window& w,
                               ui::Context<AppState>& c) { s.open_result(d, w, c); }))
                       .child(widgets::icon("file-text", 16, view.theme.muted_foreground))
                       .child(row_texts(docs[d], std::move(snippet), view.theme)));
    }
    if (hidden > 0) list.child(spacer(hidden));
    return list;
}

}  // namespace

SearchPaletteState::SearchPaletteState(ui::App& cx) : field{{}, cx.focus_handle(), 0} {}

void SearchPaletteState::reset() {
    field.text.clear();
    field.cursor = 0;
    selected = 0;
    scroll.set_offset({0, 0});
}

std::string SearchPaletteState::query() const {
    return text::to_lower(field.text);
}

std::vector<std::size_t> SearchPaletteState::results(const std::vector<docs::Doc>& docs,
                                                     std::string_view lower_query) {
    index.refresh(docs);
    return index.results(lower_query);
}

ui::AnyElement render_search_palette(SearchPaletteState& search,
                                     const std::optional<ui::FocusHandle>& focused,
                                     const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const std::string query = search.query();
    const std::vector<std::size_t> results = search.results(view.shared.workspace.docs, query);
    ui::Div list = result_list(search, results, query, view);
    ui::Div header =
        frames::palette_header(theme)
            .child(widgets::icon("search", 16, theme.muted_foreground))
            .child(ui::div()
                       .flex_1()
                       .min_w(ui::Length(0.f))
                       .child(field_element(view, focused, search.field, FieldKind::Search, 0,
                                            {view.t("search.placeholder"), 40, 14, {}})))
            .child(widgets::kbd("ESC", theme));
    return frames::palette_frame(closing_backdrop(element_ids::search_backdrop, view),
                                 frames::palette_panel(theme, true)
                                     .name("search-palette")
                                     .font_family(std::string(widgets::UI_FONT))
                                     .text_color(theme.foreground)
                                     .child(std::move(header))
                                     .child(std::move(list)),
                                 view.shared.viewport);
}

}  // namespace quillora_desk::app

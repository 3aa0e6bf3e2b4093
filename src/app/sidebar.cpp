// The editor page's sidebar: the brand and the new-document button, the search box and the
// document list.
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/sidebar_rows.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/key_hints.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// Room on the header's left for the window's title-bar buttons, where they are inside the window.
constexpr float HEADER_LEFT_FOR_WINDOW_BUTTONS = 78;

constexpr float ROW_PADDING = 8;
constexpr float ROW_GAP = 2;
constexpr float TITLE_SIZE = 14;
constexpr float TIME_SIZE = 12;
// Rows built beyond each edge of the list's view, so that a wheel step shows built rows.
constexpr float OVERSCAN = 400;

// Of a title longer than this, the row shows the beginning only: far more than its width
// holds, however narrow the characters, and the rest is cut off by the row anyway.
constexpr std::size_t TITLE_SHOWN_BYTES = 512;

std::string shown_title(const std::string& title) {
    if (title.size() <= TITLE_SHOWN_BYTES) return title;
    return title.substr(0, morva_types::utf8::floor_boundary(title, TITLE_SHOWN_BYTES));
}

// The framework's own line height for a text size: the rows' texts are set at it explicitly, so
// that every row's height is known before layout.
float line_height_at(float size) {
    ui::TextStyle style;
    style.font_size = size;
    return style.line_height_px();
}

// The title over the time, between the padding; the icon and the delete button are lower.
float row_height() {
    return 2 * ROW_PADDING + line_height_at(TITLE_SIZE) + line_height_at(TIME_SIZE);
}

}  // namespace

DocumentRows document_rows(std::size_t count, float offset, float visible) {
    const float pitch = row_height() + ROW_GAP;
    const auto row_at = [&](float y) {
        const float row = std::floor(std::max(y, 0.0f) / pitch);
        return std::min(count, static_cast<std::size_t>(std::min(row, 1e9f)));
    };
    DocumentRows rows;
    rows.first = row_at(offset - OVERSCAN);
    rows.last = std::max(rows.first, std::min(count, row_at(offset + visible + OVERSCAN) + 1));
    // The list's gap also stands between a spacer and its neighbouring row.
    if (rows.first > 0) rows.above = static_cast<float>(rows.first) * pitch - ROW_GAP;
    if (rows.last < count) rows.below = static_cast<float>(count - rows.last) * pitch - ROW_GAP;
    return rows;
}

namespace {

ui::AnyElement sidebar_header(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const bool room_for_buttons =
        !view.shared.shots && window_buttons_inside(view.window.titlebar());
    const float header_left = room_for_buttons ? HEADER_LEFT_FOR_WINDOW_BUTTONS : 12.f;
    ui::Div header = ui::div()
                         .flex()
                         .flex_row()
                         .items_center()
                         .justify_between()
                         .border_b(1)
                         .border_color(theme.border)
                         .py(ui::Length(4.f))
                         .pr(ui::Length(12.f))
                         .pl(ui::Length(header_left));
    const char* logo = view.shared.dark ? "logo" : "logo-light";
    header.child(ui::div()
                     .name("brand")
                     .flex()
                     .flex_row()
                     .items_center()
                     .gap(6)
                     .child(ui::img(logo_for(logo, view.window.scale_factor()))
                                .size(ui::Length(20.f))
                                .flex_shrink_0())
                     .child(ui::div()
                                .text_size(14)
                                .font_weight(600)
                                .text_color(theme.foreground)
                                .whitespace_nowrap()
                                .child(ui::text("Quillora"))));
    header.child(tool_button(view, "sb-new", "plus", view.t("editor.newDocument"),
                             [](AppState& s, ui::Window& w, ui::Context<AppState>& c) {
                                 s.shared.workspace.create_doc(w, c);
                             }));
    return header;
}

ui::AnyElement search_box(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    return ui::div()
        .id(element_ids::search_box)
        .w_full()
        .h(ui::Length(36.f))
        .flex()
        .flex_row()
        .items_center()
        .gap(8)
        .px(ui::Length(10.f))
        .rounded(theme.radius - 2)
        .border(1)
        .border_color(theme.border)
        .cursor_pointer()
        .text_size(14)
        .text_color(theme.muted_foreground)
        .hover([bg = theme.hover_bg.opacity(0.5f)](ui::StyleRef s) { s.bg(bg); })
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.open_search(w, c); }))
        .child(widgets::icon("search", 16, theme.muted_foreground))
        .child(ui::div()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .whitespace_nowrap()
                   .child(ui::text(view.t("sidebar.search"))))
        .child(widgets::kbd(std::string(widgets::key_hint(widgets::KeyHint::Search)), theme));
}

// The button that asks to delete the row's document.
ui::AnyElement delete_button(std::size_t index, const ViewContext& view) {
    return ui::div()
        .id(element_ids::delete_button)
        .size(ui::Length(28.f))
        .flex_shrink_0()
        .flex()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .rounded(view.theme.radius - 4)
        .hover([bg = view.theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
        .on_click(
            view.cx.listener([index](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                     ui::Context<AppState>& c) { s.ask_delete(index, w, c); }))
        .child(widgets::icon("trash-2", 14, view.theme.foreground));
}

// The icon, the title over the time of the last change, and a delete button while the row is
// active or hovered.
ui::AnyElement document_row(std::size_t index, const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const docs::Doc& doc = view.shared.workspace.docs[index];
    const std::string name = fmt::format("doc-{}", index);
    const bool is_active = view.shared.workspace.active == index;
    const bool is_hovered = view.shared.hovered == name;
    ui::Div row = ui::div()
                      .id(element_ids::document_row)
                      .relative()
                      .flex()
                      .flex_row()
                      .items_center()
                      .p(ui::Length(ROW_PADDING))
                      .gap(8)
                      .rounded(theme.radius - 2)
                      .cursor_pointer()
                      .on_hover(hover_handler(view.cx.weak_entity(), name))
                      .on_click(view.cx.listener([index](AppState& s, const ui::ClickEvent&,
                                                         ui::Window& w, ui::Context<AppState>& c) {
                          s.shared.workspace.set_active(index, w, c);
                      }));
    if (is_active)
        row.bg(theme.hover_bg);
    else if (is_hovered)
        row.bg(theme.hover_bg.opacity(0.5f));
    row.child(widgets::icon("file-text", 16, theme.muted_foreground))
        .child(ui::div()
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .child(ui::div()
                              .text_size(TITLE_SIZE)
                              .line_height(ui::Length(line_height_at(TITLE_SIZE)))
                              .font_weight(500)
                              .text_color(theme.foreground)
                              .whitespace_nowrap()
                              .overflow_hidden()
                              .child(ui::text(shown_title(doc.title))))
                   .child(ui::div()
                              .text_size(TIME_SIZE)
                              .line_height(ui::Length(line_height_at(TIME_SIZE)))
                              .text_color(theme.muted_foreground)
                              .whitespace_nowrap()
                              .child(ui::text(format_time(doc.updated_at)))));
    if (is_active || is_hovered) row.child(delete_button(index, view));
    return row;
}

ui::AnyElement document_list(const EditorPageState& page, const ViewContext& view) {
    const std::vector<docs::Doc>& docs = view.shared.workspace.docs;
    ui::Div list = ui::div()
                       .flex()
                       .flex_col()
                       .gap(ROW_GAP)
                       .pt(ui::Length(0.f))
                       .px(ui::Length(12.f))
                       .pb(ui::Length(12.f));
    if (docs.empty()) {
        list.child(ui::div()
                       .name("no-documents")
                       .w_full()
                       .flex()
                       .justify_center()
                       .py(ui::Length(32.f))
                       .text_size(14)
                       .text_color(view.theme.muted_foreground)
                       .child(ui::text(view.t("sidebar.noDocuments"))));
    }
    // Only the rows in view are built; spacers of the others' height keep the list as tall and
    // every row where it would be. Before the first layout the window's height stands in for
    // the view's.
    const ui::ScrollHandle& scroll = page.sidebar_scroll;
    const float visible = scroll.bounds().size.height > 0 ? scroll.bounds().size.height
                                                          : view.window.viewport_size().height;
    const DocumentRows rows = document_rows(docs.size(), -scroll.offset().y, visible);
    if (rows.above > 0) list.child(ui::div().name("rows-above").h(ui::Length(rows.above)));
    for (std::size_t i = rows.first; i < rows.last; ++i) {
        // A row keeps its own identity as the view moves, so that hovering follows the document.
        list.child(ui::div().id(fmt::format("row-{}", i)).child(document_row(i, view)));
    }
    if (rows.below > 0) list.child(ui::div().name("rows-below").h(ui::Length(rows.below)));
    return list;
}

}  // namespace

ui::AnyElement render_sidebar(const EditorPageState& page, const ViewContext& view) {
    return ui::div()
        .name("sidebar")
        .w(ui::Length(SIDEBAR_WIDTH))
        .h_full()
        .flex_shrink_0()
        .flex()
        .flex_col()
        .border_r(1)
        .border_color(view.theme.border)
        .bg(view.theme.background)
        .child(sidebar_header(view))
        .child(ui::div()
                   .flex()
                   .flex_col()
                   .gap(8)
                   .flex_1()
                   .min_h(ui::Length(0.f))
                   .pt(ui::Length(12.f))
                   .child(ui::div().px(ui::Length(12.f)).child(search_box(view)))
                   .child(ui::div()
                              .id("doc-scroll")
                              .track_scroll(page.sidebar_scroll)
                              .flex_1()
                              .min_h(ui::Length(0.f))
                              .overflow_y_scroll()
                              .child(document_list(page, view))));
}

}  // namespace quillora_desk::app

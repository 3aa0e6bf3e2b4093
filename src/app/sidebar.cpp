// The editor page's sidebar: the brand and the new-document button, the search box and the
// document list.
#include <string>
#include <utility>

#include "morva-types/src/format.hpp"
#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/key_hints.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// Room on the header's left for the window's title-bar buttons, where they are inside the window.
constexpr float HEADER_LEFT_FOR_WINDOW_BUTTONS = 78;

}  // namespace

ui::AnyElement AppState::render_sidebar(ui::Window& window, ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    return ui::div()
        .name("sidebar")
        .w(ui::Length(256.f))
        .h_full()
        .flex_shrink_0()
        .flex()
        .flex_col()
        .border_r(1)
        .border_color(theme.border)
        .bg(theme.background)
        .child(render_sidebar_header(window, cx))
        .child(ui::div()
                   .flex()
                   .flex_col()
                   .gap(8)
                   .flex_1()
                   .min_h(ui::Length(0.f))
                   .pt(ui::Length(12.f))
                   .child(ui::div().px(ui::Length(12.f)).child(render_search_box(cx)))
                   .child(ui::div()
                              .id("doc-scroll")
                              .flex_1()
                              .min_h(ui::Length(0.f))
                              .overflow_y_scroll()
                              .child(render_document_list(cx))));
}

ui::AnyElement AppState::render_sidebar_header(ui::Window& window,
                                               ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    const bool room_for_buttons = !shots && window_buttons_inside(window.titlebar());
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
    header.child(ui::div()
                     .name("brand")
                     .flex()
                     .flex_row()
                     .items_center()
                     .gap(6)
                     .child(ui::img(logo_for(dark ? "logo" : "logo-light", window.scale_factor()))
                                .size(ui::Length(20.f))
                                .flex_shrink_0())
                     .child(ui::div()
                                .text_size(14)
                                .font_weight(600)
                                .text_color(theme.foreground)
                                .whitespace_nowrap()
                                .child(ui::text("Quillora"))));
    header.child(tool_button(
        cx.entity(), "sb-new", "plus", std::string(i18n::t(locale, "editor.newDocument")),
        [](AppState& s, ui::Window& w, ui::Context<AppState>& c) { s.create_doc(w, c); }));
    return header;
}

ui::AnyElement AppState::render_search_box(ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    return ui::div()
        .id("e10")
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
        .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                 ui::Context<AppState>& c) { s.open_search(w, c); }))
        .child(widgets::icon("search", 16, theme.muted_foreground))
        .child(ui::div()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .whitespace_nowrap()
                   .child(ui::text(std::string(i18n::t(locale, "sidebar.search")))))
        .child(widgets::kbd(std::string(widgets::key_hint(widgets::KeyHint::Search)), theme));
}

ui::AnyElement AppState::render_document_list(ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    ui::Div list = ui::div()
                       .flex()
                       .flex_col()
                       .gap(2)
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
                       .text_color(theme.muted_foreground)
                       .child(ui::text(std::string(i18n::t(locale, "sidebar.noDocuments")))));
    }
    for (std::size_t i = 0; i < docs.size(); ++i) list.child(render_document_row(i, cx));
    return list;
}

// The icon, the title over the time of the last change, and a delete button while the row is
// active or hovered.
ui::AnyElement AppState::render_document_row(std::size_t index, ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(dark);
    const std::string name = morva_types::text::format("doc-{}", index);
    const bool is_active = active == index;
    const bool is_hovered = hovered == name;
    ui::Div row = ui::div()
                      .id("e11")
                      .relative()
                      .flex()
                      .flex_row()
                      .items_center()
                      .p(ui::Length(8.f))
                      .gap(8)
                      .rounded(theme.radius - 2)
                      .cursor_pointer()
                      .on_hover(hover_handler(cx.weak_entity(), name))
                      .on_click(cx.listener(
                          [index](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                  ui::Context<AppState>& c) { s.set_active(index, w, c); }));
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
                              .text_size(14)
                              .font_weight(500)
                              .text_color(theme.foreground)
                              .whitespace_nowrap()
                              .overflow_hidden()
                              .child(ui::text(docs[index].title)))
                   .child(ui::div()
                              .text_size(12)
                              .text_color(theme.muted_foreground)
                              .whitespace_nowrap()
                              .child(ui::text(format_time(docs[index].updated_at)))));
    if (is_active || is_hovered) {
        row.child(ui::div()
                      .id("e12")
                      .size(ui::Length(28.f))
                      .flex_shrink_0()
                      .flex()
                      .items_center()
                      .justify_center()
                      .cursor_pointer()
                      .rounded(theme.radius - 4)
                      .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
                      .on_click(cx.listener(
                          [index](AppState& s, const ui::ClickEvent&, ui::Window&,
                                  ui::Context<AppState>& c) { s.ask_delete(index, c); }))
                      .child(widgets::icon("trash-2", 14, theme.foreground)));
    }
    return row;
}

}  // namespace quillora_desk::app

/*
 * Builds the styled elements that the editor page's dialogs are made of: a dimming backdrop, two
 * frames that lay a backdrop and a panel over the whole window, and the panels, headers, lists,
 * rows, titles and buttons that go inside. Each function returns a new element with its layout and
 * theme colours set, and the caller adds the ids, click handlers and children. The palette
 * functions share the constants below. palette_frame puts the panel's top at a fraction of the
 * viewport's height, and palette_list_height sizes the list from that same fraction so that the
 * header, the list and the margin fit beneath it.
 */
#include "src/app/overlay_frames.hpp"

#include <algorithm>
#include <utility>

#include "src/widgets/widgets.hpp"

namespace quillora_desk::app::frames {

namespace {

constexpr float PALETTE_WIDTH = 512;
// This fraction is used twice: palette_frame's top padding and palette_list_height's room. If one
// changes without the other, the list is sized for a panel that starts somewhere else.
constexpr float PALETTE_TOP_FRACTION = 0.15f;
// The palette's header (the search field's 40, its padding and the rules) and the room kept
// under the panel.
constexpr float PALETTE_HEADER_HEIGHT = 66;
constexpr float PALETTE_BOTTOM_MARGIN = 16;
// Some rows show, however low the window.
constexpr float PALETTE_LIST_MIN_HEIGHT = 120;

}  // namespace

// The fill is black at 55 % opacity in the dark theme and at 50 % in the light theme.
ui::Div backdrop(bool dark) {
    return ui::div()
        .name("backdrop")
        .absolute()
        .inset_0()
        .bg(theme::oklch(0, 0, 0, dark ? 0.55f : 0.5f));
}

// The backdrop is absolute and inset to the whole frame, so it stays out of the row's layout. Only
// the panel is centred and pushed down by the top padding.
ui::AnyElement palette_frame(ui::Div dim, ui::AnyElement panel, ui::Size viewport) {
    return ui::div()
        .absolute()
        .inset_0()
        .flex()
        .flex_row()
        .justify_center()
        // The panel keeps the height of its content.
        .items_start()
        .pt(ui::Length(PALETTE_TOP_FRACTION * viewport.height))
        .child(std::move(dim))
        .child(std::move(panel));
}

ui::Div palette_panel(const theme::Theme& theme, bool clip) {
    ui::Div panel = ui::div()
                        .name("palette")
                        .w(ui::Length(PALETTE_WIDTH))
                        .flex_shrink_0()
                        .rounded(theme.radius + 4)
                        .border(1)
                        .border_color(theme.border)
                        .bg(theme.is_dark ? theme.panel_bg : theme.background)
                        .flex()
                        .flex_col();
    // Clipping is optional; with it, children cannot paint past the panel's rounded border.
    if (clip) panel.overflow_hidden();
    return panel;
}

ui::Div palette_header(const theme::Theme& theme) {
    return ui::div()
        .flex()
        .flex_row()
        .items_center()
        .py(ui::Length(12.f))
        .px(ui::Length(16.f))
        .gap(12)
        .border_b(1)
        .border_color(theme.border);
}

// Worked example: at a window height of 800 the room is 0.85 × 800 − 66 − 16 = 598, which clamps
// to 400. At 500 it is 425 − 82 = 343, used as is. At 200 it is 170 − 82 = 88, raised to 120, so
// the panel may then reach past the window's bottom.
float palette_list_height(ui::Size viewport) {
    const float room = (1 - PALETTE_TOP_FRACTION) * viewport.height - PALETTE_HEADER_HEIGHT -
                       PALETTE_BOTTOM_MARGIN;
    return std::clamp(room, PALETTE_LIST_MIN_HEIGHT, PALETTE_LIST_MAX_HEIGHT);
}

ui::Div palette_list(std::string id, float max_height) {
    return ui::div()
        .id(std::move(id))
        .flex()
        .flex_col()
        .max_h(ui::Length(max_height))
        .overflow_y_scroll()
        .p(ui::Length(PALETTE_LIST_PADDING));
}

// flex_shrink_0 makes rows keep their own height inside the scrolling list instead of being
// squeezed to fit its max height.
ui::Div palette_row(const theme::Theme& theme, bool selected) {
    ui::Div row = ui::div()
                      .flex()
                      .flex_row()
                      .items_start()
                      .py(ui::Length(10.f))
                      .px(ui::Length(12.f))
                      .gap(12)
                      .flex_shrink_0()
                      .rounded(theme.radius - 2)
                      .cursor_pointer();
    // Only the selected row gets a fill; the others stay transparent.
    if (selected) row.bg(theme.hover_bg);
    return row;
}

ui::AnyElement dialog_frame(ui::Div dim, ui::AnyElement panel) {
    return ui::div()
        .absolute()
        .inset_0()
        .flex()
        .items_center()
        .justify_center()
        .child(std::move(dim))
        .child(std::move(panel));
}

// In the dark theme the border is white at 10 % alpha instead of theme.border.
ui::Div dialog_panel(const theme::Theme& theme, float width, float gap) {
    return ui::div()
        .name("dialog")
        .relative()
        .w(ui::Length(width))
        .flex_shrink_0()
        .rounded(theme.radius + 4)
        .border(1)
        .border_color(theme.is_dark ? ui::Hsla{0, 0, 1, 0.1f} : theme.border)
        .bg(theme.is_dark ? theme.panel_bg : theme.background)
        .p(ui::Length(24.f))
        .flex()
        .flex_col()
        .gap(gap)
        .font_family(std::string(widgets::UI_FONT))
        .text_color(theme.foreground);
}

ui::AnyElement dialog_title(std::string text) {
    return ui::div()
        .name("dialog-title")
        .text_size(18)
        .font_weight(600)
        .child(ui::text(std::move(text)));
}

ui::Div button_row() {
    return ui::div().flex().flex_row().justify_end().gap(8);
}

ui::Div dialog_button(std::string id, std::string label, const theme::Theme& theme, bool primary) {
    return ui::div()
        .id(std::move(id))
        .cursor_pointer()
        .rounded(theme.radius - 2)
        .child(widgets::button(std::move(label), theme, primary));
}

// The title is flex_1 with a minimum width of 0, so it can shrink below its text's width, and
// overflow_hidden cuts it off. The time does not shrink, so it always shows in full.
ui::Div title_and_time(ui::Div line, std::string title, std::string time,
                       const theme::Theme& theme) {
    return std::move(line)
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
                   .child(ui::text(std::move(title))))
        .child(ui::div()
                   .flex_shrink_0()
                   .text_size(11)
                   .text_color(theme.muted_foreground)
                   .whitespace_nowrap()
                   .child(ui::text(std::move(time))));
}

}  // namespace quillora_desk::app::frames

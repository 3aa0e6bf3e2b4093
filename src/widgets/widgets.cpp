/*
 * Builds the shared building blocks from the Theme passed in. kbd, label and button return styled
 * divs with fixed sizes, focus_ring returns a one-shadow list and icon loads the embedded SVG by
 * name. Nothing is cached; each call builds a new element.
 */
#include "src/widgets/widgets.hpp"

#include <fmt/core.h>

namespace quillora_desk::widgets {

ui::AnyElement kbd(std::string text, const theme::Theme& theme) {
    return ui::div()
        .py(ui::Length(2.f))
        .px(ui::Length(6.f))
        .rounded(4)
        .bg(theme.hover_bg)
        .text_size(10)
        .text_color(theme.muted_foreground)
        .whitespace_nowrap()
        .child(ui::text(std::move(text)));
}

ui::AnyElement label(std::string text, const theme::Theme& theme) {
    return ui::div()
        .font_family(std::string(UI_FONT))
        .font_weight(500)
        .text_size(14)
        .line_height(ui::Length(14.f))
        .text_color(theme.foreground)
        .whitespace_nowrap()
        .child(ui::text(std::move(text)));
}

ui::Div button(std::string text, const theme::Theme& theme, bool primary) {
    ui::Div b = ui::div()
                    .h(ui::Length(36.f))
                    .px(ui::Length(16.f))
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .rounded(theme.radius - 2)
                    .font_family(std::string(UI_FONT))
                    .font_weight(500)
                    .text_size(14)
                    .whitespace_nowrap();
    // Primary buttons fill with theme.primary. The others take the page background with a border
    // of 1 in theme.border.
    if (primary) {
        b.bg(theme.primary).text_color(theme.primary_text);
    } else {
        b.bg(theme.background).border(1).border_color(theme.border).text_color(theme.foreground);
    }
    b.child(ui::text(std::move(text)));
    return b;
}

std::vector<ui::BoxShadow> focus_ring(const theme::Theme& theme) {
    // Uses the focus_ring colour at half opacity, so what lies behind still shows through the
    // ring.
    return {ui::BoxShadow{theme.focus_ring.opacity(0.5f), {}, 0, 3}};
}

ui::Svg icon(std::string_view name, float size, ui::Hsla color) {
    return ui::svg(fmt::format("icons/{}.svg", name))
        .size(ui::Length(size))
        .flex_shrink_0()
        .text_color(color);
}

}  // namespace quillora_desk::widgets

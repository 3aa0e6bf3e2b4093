// The toolbar row of the editor page, the square tool buttons and the formatting actions.
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/editor_page.hpp"
#include "src/app/format_action.hpp"
#include "src/app/menu_keys.hpp"
#include "src/app/settings_menu.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

using editor_view::EditorView;

namespace {

struct FormatButton {
    std::string_view hover_name;
    std::string_view icon;
    std::string_view tooltip_key;
    FormatAction (*action)();
};

FormatAction prefix(std::string p) {
    return {FormatAction::LinePrefix{std::move(p)}};
}
FormatAction wrap(std::string before, std::string after, std::string placeholder) {
    return {FormatAction::Wrap{std::move(before), std::move(after), std::move(placeholder)}};
}

// The marks and placeholders are Markdown, not interface text, and are not translated.
const std::array<FormatButton, 9> FORMAT_BUTTONS = {{
    {"tb-h1", "heading-1", "toolbar.h1", [] { return prefix("# "); }},
    {"tb-h2", "heading-2", "toolbar.h2", [] { return prefix("## "); }},
    {"tb-bold", "bold", "toolbar.bold", [] { return wrap("**", "**", "bold"); }},
    {"tb-italic", "italic", "toolbar.italic", [] { return wrap("*", "*", "italic"); }},
    {"tb-code", "code", "toolbar.code", [] { return wrap("`", "`", "code"); }},
    {"tb-quote", "quote", "toolbar.quote", [] { return prefix("> "); }},
    {"tb-link", "link", "toolbar.link", [] { return FormatAction{FormatAction::Link{}}; }},
    {"tb-list", "list", "toolbar.bulletList", [] { return prefix("- "); }},
    {"tb-olist", "list-ordered", "toolbar.numberedList", [] { return prefix("1. "); }},
}};

static_assert(TOOLBAR_YIELDING_BUTTONS == FORMAT_BUTTONS.size() + 1);

constexpr float TOOL_SIZE = TOOL_BUTTON_SIZE;
constexpr float TOOL_GAP = 2;
constexpr float ROW_PADDING_X = 8;
constexpr float DIVIDER_WIDTH = 1;
constexpr float DIVIDER_MARGIN = 4;
// The preview toggle, share and settings, after the spacer.
constexpr std::size_t TRAILING_BUTTONS = 3;

// The width of the row's content from the sidebar toggle to the last of the first `shown`
// yielding buttons: the toggle, a divider before the formatting buttons (or the overflow button,
// when none of them shows) and another before the image button, and the gaps between them.
float leading_width(std::size_t shown) {
    const bool image = shown > FORMAT_BUTTONS.size();
    const std::size_t dividers = image ? 2 : 1;
    const std::size_t children = 1 + dividers + shown;
    return static_cast<float>(1 + shown) * TOOL_SIZE +
           static_cast<float>(dividers) * (DIVIDER_WIDTH + 2 * DIVIDER_MARGIN) +
           static_cast<float>(children - 1) * TOOL_GAP;
}

// The width the row's content takes with the first `shown` yielding buttons: those, the overflow
// button when any gave way, the spacer and the buttons that stay, and the gaps between them.
float toolbar_width(std::size_t shown) {
    const float overflow = shown < TOOLBAR_YIELDING_BUTTONS ? TOOL_GAP + TOOL_SIZE : 0;
    return 2 * ROW_PADDING_X + leading_width(shown) + overflow +
           static_cast<float>(TRAILING_BUTTONS) * (TOOL_SIZE + TOOL_GAP) + TOOL_GAP;
}

// The square box every tool button shares; `hovered` adds its highlight.
ui::Div tool_box(std::string id, std::string name, const theme::Theme& theme, bool hovered) {
    ui::Div box = ui::div()
                      .id(std::move(id))
                      .name(std::move(name))
                      .relative()
                      .size(ui::Length(TOOL_SIZE))
                      .flex()
                      .items_center()
                      .justify_center()
                      .cursor_pointer()
                      .rounded(theme.radius - 4)
                      .flex_shrink_0();
    if (hovered) box.bg(theme.hover_bg);
    return box;
}

// Drawn in the window's top layer, so that the panes below the toolbar never cover it, and moved
// back inside the window where it would cross the window's edge.
ui::AnyElement tooltip(std::string text, const theme::Theme& theme) {
    return ui::div()
        .absolute()
        .top(ui::Length(34.f))
        .left(ui::Length(-4.f))
        .child(ui::anchored().snap_to_window().child(ui::div()
                                                         .py(ui::Length(4.f))
                                                         .px(ui::Length(8.f))
                                                         .rounded(6)
                                                         .bg(theme.popup_bg)
                                                         .border(1)
                                                         .border_color(theme.border)
                                                         .text_size(12)
                                                         .whitespace_nowrap()
                                                         .text_color(theme.popup_text)
                                                         .child(ui::text(std::move(text)))));
}

ui::AnyElement divider(const theme::Theme& theme) {
    return ui::div()
        .w(ui::Length(DIVIDER_WIDTH))
        .h(ui::Length(20.f))
        .mx(ui::Length(DIVIDER_MARGIN))
        .flex_shrink_0()
        .bg(theme.border);
}

}  // namespace

std::size_t toolbar_buttons_shown(float width) {
    std::size_t shown = TOOLBAR_YIELDING_BUTTONS;
    while (shown > 0 && toolbar_width(shown) > width) --shown;
    return shown;
}

ToolbarFit toolbar_fit(float width) {
    const std::size_t shown = toolbar_buttons_shown(width);
    return {shown, ROW_PADDING_X + leading_width(shown) + TOOL_GAP};
}

ui::AnyElement tool_button(const ViewContext& view, std::string hover_name, std::string icon,
                           std::string tooltip_text, ToolAction action) {
    const theme::Theme& theme = view.theme;
    const bool is_hovered = view.shared.hovered == hover_name;
    ui::Div box = tool_box(element_ids::tool_button, hover_name, theme, is_hovered);
    box.on_hover(hover_handler(view.cx.weak_entity(), hover_name))
        .on_click([weak = view.cx.weak_entity(), action](const ui::ClickEvent&, ui::Window& window,
                                                         ui::App& app) {
            weak.update(app, [&](AppState& state, ui::Context<AppState>& cx) {
                action(state, window, cx);
            });
        })
        .child(widgets::icon(icon, 16, theme.foreground));
    if (is_hovered) box.child(tooltip(std::move(tooltip_text), theme));
    return box;
}

namespace {

// Applies a formatting button to the editor: one undo snapshot, one replacement, the keyboard
// focus back to the editor.
void apply_format(EditorView& view, const FormatAction& action, ui::Window& window,
                  ui::Context<EditorView>& cx) {
    const std::size_t a = view.selection_start();
    const std::size_t b = view.selection_end();
    if (const auto* line = std::get_if<FormatAction::LinePrefix>(&action.value)) {
        const std::size_t start = view.line_bounds(view.cursor).first;
        view.snapshot();
        view.replace_range(start, start, line->prefix, cx);
    } else if (const auto* wrap_marks = std::get_if<FormatAction::Wrap>(&action.value)) {
        const std::string inner = a < b ? view.text().substr(a, b - a) : wrap_marks->placeholder;
        view.snapshot();
        view.replace_range(a, b, wrap_marks->before + inner + wrap_marks->after, cx);
        view.anchor = a + wrap_marks->before.size();
        view.cursor = view.anchor + inner.size();
    } else if (a < b) {
        const std::string linked = fmt::format("[{}](url)", view.text().substr(a, b - a));
        view.snapshot();
        view.replace_range(a, b, linked, cx);
    } else {
        view.snapshot();
        view.replace_range(a, a, "[text](url)", cx);
        view.anchor = a + 1;
        view.cursor = a + 5;
    }
    cx.notify();
    window.focus(view.focus_handle);
    cx.notify();
}

ui::AnyElement format_button(const FormatButton& button, const ViewContext& view) {
    const std::string hover_name(button.hover_name);
    const bool is_hovered = view.shared.hovered == hover_name;
    ui::Div box = tool_box(element_ids::format_button, hover_name, view.theme, is_hovered);
    box.on_hover(hover_handler(view.cx.weak_entity(), hover_name))
        .on_click([editor = view.shared.workspace.editor.downgrade(), action = button.action()](
                      const ui::ClickEvent&, ui::Window& window, ui::App& app) {
            editor.update(app, [&](EditorView& editor_view, ui::Context<EditorView>& ecx) {
                apply_format(editor_view, action, window, ecx);
            });
        })
        .child(widgets::icon(std::string(button.icon), 16, view.theme.foreground));
    if (is_hovered) box.child(tooltip(view.t(button.tooltip_key), view.theme));
    return box;
}

// Out of the full-window preview, the toggles show what they name: the sidebar comes back, and
// the preview goes with the full window.
void toggle_sidebar(AppState& s, ui::Window&, ui::Context<AppState>& cx) {
    // The toggle moves with the sidebar's edge, away from under the pointer: its highlight and
    // tooltip go with it.
    s.shared.hovered.reset();
    EditorPageState& page = s.page;
    page.set_sidebar_open(page.fullscreen || !page.sidebar_open);
    page.fullscreen = false;
    cx.notify();
}

void toggle_preview(AppState& s, ui::Window&, ui::Context<AppState>& cx) {
    EditorPageState& page = s.page;
    page.preview_open = !page.fullscreen && !page.preview_open;
    page.fullscreen = false;
    cx.notify();
}

// The picture itself is never inserted: the button only shows the sync indicator at work.
void on_image_button(AppState& s, ui::Window&, ui::Context<AppState>& cx) {
    s.shared.workspace.sync = SyncStatus::Syncing;
    s.shared.workspace.schedule_synced(cx);
    cx.notify();
}

// Three dots: the formatting buttons that did not fit are in the menu it opens.
ui::AnyElement overflow_button(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const bool open = view.shared.hovered == "tb-more";
    ui::Div dots = ui::div().flex().flex_row().gap(3);
    for (int i = 0; i < 3; ++i) {
        dots.child(ui::div().size(ui::Length(3.f)).rounded(1.5f).bg(theme.foreground));
    }
    return tool_box("toolbar-more", "tb-more", theme, open)
        .on_hover(hover_handler(view.cx.weak_entity(), "tb-more"))
        .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                      ui::Context<AppState>& c) { s.toggle_toolbar_menu(c); }))
        .child(std::move(dots));
}

// The formatting buttons that the row's width leaves room for, and the image button after them;
// the overflow button after them when some did not fit.
void add_yielding_buttons(ui::Div& row, std::size_t shown, const ViewContext& view) {
    row.child(divider(view.theme));
    for (std::size_t i = 0; i < std::min(shown, FORMAT_BUTTONS.size()); ++i) {
        row.child(format_button(FORMAT_BUTTONS[i], view));
    }
    if (shown > FORMAT_BUTTONS.size()) {
        row.child(divider(view.theme));
        row.child(tool_button(view, "tb-image", "image", view.t("toolbar.insertImage"),
                              &on_image_button));
    }
    if (shown < TOOLBAR_YIELDING_BUTTONS) row.child(overflow_button(view));
}

// The icon and the label of yielding button `index`.
std::pair<std::string_view, std::string_view> yielding_button_look(std::size_t index) {
    if (index < FORMAT_BUTTONS.size()) {
        return {FORMAT_BUTTONS[index].icon, FORMAT_BUTTONS[index].tooltip_key};
    }
    return {"image", "toolbar.insertImage"};
}

}  // namespace

void run_toolbar_button(std::size_t index, AppState& s, ui::Window& window,
                        ui::Context<AppState>& cx) {
    if (index >= FORMAT_BUTTONS.size()) {
        on_image_button(s, window, cx);
        return;
    }
    const FormatAction action = FORMAT_BUTTONS[index].action();
    s.shared.workspace.editor.update(cx, [&](EditorView& view, ui::Context<EditorView>& ecx) {
        apply_format(view, action, window, ecx);
    });
}

ui::Div render_toolbar_menu(const ViewContext& view, float left, std::size_t shown,
                            std::optional<std::size_t> highlighted) {
    const theme::Theme& theme = view.theme;
    ui::Div panel = toolbar_menu_panel(theme).name("toolbar-menu").left(ui::Length(left));
    for (std::size_t i = shown; i < TOOLBAR_YIELDING_BUTTONS; ++i) {
        const auto [icon, label] = yielding_button_look(i);
        panel.child(menu_row(theme, highlighted == i - shown)
                        .id("toolbar-menu-row")
                        .on_click(view.cx.listener([i](AppState& s, const ui::ClickEvent&,
                                                       ui::Window& w, ui::Context<AppState>& c) {
                            s.choose_menu_entry({MenuEntry::Kind::ToolbarButton, i}, w, c);
                        }))
                        .child(widgets::icon(std::string(icon), 16, theme.popup_text))
                        .child(ui::text(view.t(label))));
    }
    return panel;
}

ui::AnyElement render_toolbar(const EditorPageState& page, const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const std::size_t shown = toolbar_fit(page.toolbar_width(view.shared.viewport.width)).shown;

    // Clipped, so that nothing crosses the window's edge even in a window too narrow for it.
    ui::Div row = ui::div()
                      .name("toolbar")
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(TOOL_GAP)
                      .overflow_hidden()
                      .border_b(1)
                      .border_color(theme.border)
                      .py(ui::Length(4.f))
                      .px(ui::Length(ROW_PADDING_X));
    // The toggles name what the page shows: neither the sidebar nor the editor in the full-window
    // preview.
    const bool sidebar = page.sidebar_shown();
    row.child(tool_button(view, "tb-sidebar", sidebar ? "panel-left-close" : "panel-left",
                          view.t(sidebar ? "toolbar.hideSidebar" : "toolbar.showSidebar"),
                          &toggle_sidebar));
    add_yielding_buttons(row, shown, view);
    row.child(ui::div().flex_1());
    row.child(tool_button(view, "tb-preview",
                          page.preview_open ? "panel-right-close" : "panel-right",
                          view.t(page.preview_open ? "toolbar.hidePreview" : "toolbar.showPreview"),
                          &toggle_preview));
    row.child(tool_button(
        view, "tb-share", "share-2", view.t("toolbar.share"),
        [](AppState& s, ui::Window& w, ui::Context<AppState>& c) { s.open_share(w, c); }));
    // The settings button never shows a tooltip.
    row.child(
        tool_box(element_ids::settings_button, "tb-settings", theme,
                 view.shared.hovered == "tb-settings")
            .on_hover(hover_handler(view.cx.weak_entity(), "tb-settings"))
            .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                          ui::Context<AppState>& c) { s.toggle_settings(w, c); }))
            .child(widgets::icon("settings", 16, theme.foreground)));
    return row;
}

}  // namespace quillora_desk::app

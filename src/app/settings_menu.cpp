/*
 * Builds the settings menu that opens from the toolbar, along with the panel and row builders that
 * other menus reuse. menu_row gives each row the same padding and hover fill, and fills it as well
 * when the keyboard highlight is on it. render_settings_menu stacks the language, theme, about and
 * logout rows in a toolbar_menu_panel. While the shared language_menu_open flag is set, it also
 * inserts the language submenu just after the language row. Clicks reach AppState methods through
 * view.cx.listener, and the keyboard highlight arrives as an optional MenuEntry that each row
 * matches by kind.
 */
#include "src/app/settings_menu.hpp"

#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/language_rows.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

ui::Div menu_row(const theme::Theme& theme, bool highlighted) {
    // The hover closure captures a copy of the colour, so it holds no reference to the theme
    // passed in.
    ui::Div row = ui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .py(ui::Length(6.f))
                      .px(ui::Length(8.f))
                      .gap(8)
                      .rounded(theme.radius - 4)
                      .cursor_pointer()
                      .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); });
    // Uses the hover fill, so the keyboard's highlight looks the same as the pointer's.
    if (highlighted) row.bg(theme.hover_bg);
    return row;
}

// Absolute with no offsets: the caller sets top and left or right, as toolbar_menu_panel and
// language_submenu do.
ui::Div menu_panel(const theme::Theme& theme) {
    return ui::div()
        .absolute()
        .p(ui::Length(4.f))
        .rounded(theme.radius - 2)
        .border(1)
        .border_color(theme.border)
        .bg(theme.popup_bg)
        .flex()
        .flex_col()
        .gap(2);
}

// Fixes the top and width; the horizontal offset is left to the caller, such as right(MENU_MARGIN)
// in render_settings_menu.
ui::Div toolbar_menu_panel(const theme::Theme& theme) {
    return menu_panel(theme)
        .top(ui::Length(TOOLBAR_MENU_TOP))
        .w(ui::Length(MENU_WIDTH))
        .font_family(std::string(widgets::UI_FONT))
        .text_size(14)
        .text_color(theme.popup_text)
        .whitespace_nowrap();
}

namespace {

// justify_between pushes the row's first and last children to its two ends.
ui::Div language_row(const theme::Theme& theme, bool highlighted) {
    return menu_row(theme, highlighted).justify_between();
}

// right(MENU_WIDTH) puts the submenu's right edge at the menu's left edge, since the menu is
// MENU_WIDTH wide.
ui::AnyElement language_submenu(const ViewContext& view, std::optional<std::size_t> highlighted) {
    // Beside the menu on its left: the menu sits against the window's right edge, where a
    // submenu on its right would be out of the window.
    return add_language_rows(menu_panel(view.theme)
                                 .name("language-menu")
                                 .top(ui::Length(6.f))
                                 .right(ui::Length(MENU_WIDTH))
                                 .w(ui::Length(132.f)),
                             "e18", &language_row, highlighted, view);
}

// A row of the menu, with the keyboard's highlight when it is on `entry`.
ui::Div entry_row(MenuEntry::Kind kind, std::optional<MenuEntry> highlighted,
                  const ViewContext& view) {
    // Only the kind is compared, so each of the four kinds used here matches exactly one row.
    return menu_row(view.theme, highlighted && highlighted->kind == kind);
}

}  // namespace

ui::Div render_settings_menu(const ViewContext& view, std::optional<MenuEntry> highlighted) {
    using Kind = MenuEntry::Kind;
    const theme::Theme& theme = view.theme;
    // The current theme picks the icon and label of the opposite one.
    const bool dark = view.shared.dark;
    ui::Div panel = toolbar_menu_panel(theme).name("settings-menu").right(ui::Length(MENU_MARGIN));
    panel.child(
        entry_row(Kind::Languages, highlighted, view)
            .id("e17")
            .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                          ui::Context<AppState>& c) { s.toggle_language_menu(c); }))
            .child(widgets::icon("languages", 16, theme.popup_text))
            .child(ui::text(view.t("toolbar.language")))
            .child(ui::div().flex_1())
            .child(widgets::icon("arrow-right", 14, theme.muted_foreground)));
    // The submenu panel is absolute, so adding it between rows takes no space in the column.
    if (view.shared.language_menu_open) {
        // A highlight on a Language entry passes its index to the submenu; a highlight on the
        // Languages row or any other row passes none.
        const bool on_language = highlighted && highlighted->kind == Kind::Language;
        panel.child(
            language_submenu(view, on_language ? std::optional(highlighted->index) : std::nullopt));
    }
    // The row names the theme a click switches to.
    panel.child(entry_row(Kind::Theme, highlighted, view)
                    .id("e19")
                    .name("settings-theme")
                    .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                                  ui::Context<AppState>& c) { s.toggle_dark(c); }))
                    .child(widgets::icon(dark ? "sun" : "moon", 16, theme.popup_text))
                    .child(ui::text(view.t(dark ? "toolbar.lightMode" : "toolbar.darkMode"))));
    // This row has no click handler and no id, so it can be highlighted but a click does nothing
    // here.
    panel.child(entry_row(Kind::About, highlighted, view)
                    .name("settings-about")
                    .child(widgets::icon("info", 16, theme.popup_text))
                    .child(ui::text(view.t("toolbar.about"))));
    // A 1-unit rule in the border colour with 4-unit margins sets logout apart from the other
    // rows.
    panel.child(ui::div().h(ui::Length(1.f)).my(ui::Length(4.f)).bg(theme.border));
    panel.child(entry_row(Kind::Logout, highlighted, view)
                    .id("e20")
                    .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                                  ui::Context<AppState>& c) { s.log_out(c); }))
                    .child(widgets::icon("log-out", 16, theme.popup_text))
                    .child(ui::text(view.t("toolbar.logout"))));
    return panel;
}

}  // namespace quillora_desk::app

/*
 * Lets the keyboard drive whichever menu is open. menu_entries lists the open menu's rows in drawn
 * order, and shared.menu_keys.highlighted is an index into that list. For this reason on_menu_key
 * and highlighted_menu_entry rebuild the list on each call and ignore an index it no longer
 * covers. keep_keyboard moves focus to the menu's handle while any entry exists and hands it back
 * once the menus close.
 */
#include "src/app/menu_keys.hpp"

#include <vector>

#include "src/app/app_state.hpp"
#include "src/app/dialog_controls.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/app/view_context.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

using Kind = MenuEntry::Kind;

ui::Div holding_menu_keys(ui::Div panel, const ViewContext& view) {
    return std::move(panel)
        .track_focus(view.shared.menu_keys.focus)
        .on_key_down(view.cx.listener([](AppState& s, const ui::KeyDownEvent& e, ui::Window& w,
                                         ui::Context<AppState>& c) { s.on_menu_key(e, w, c); }));
}

// The order must match the drawn rows. In the settings menu that is Languages, then the languages
// while their list is open, then Theme, About and Logout.
std::vector<MenuEntry> AppState::menu_entries() const {
    std::vector<MenuEntry> entries;
    const auto add_languages = [&] {
        for (std::size_t i = 0; i < i18n::LANGUAGE_NAMES.size(); ++i) {
            entries.push_back({Kind::Language, i});
        }
    };
    if (route == Route::Landing) {
        if (shared.language_menu_open) add_languages();
        return entries;
    }
    // The menus of the editor page are drawn nowhere else.
    if (route != Route::Editor) return entries;
    if (overlays.settings_open) {
        entries.push_back({Kind::Languages});
        if (shared.language_menu_open) add_languages();
        for (const Kind kind : {Kind::Theme, Kind::About, Kind::Logout}) entries.push_back({kind});
    } else if (overlays.toolbar_menu_open) {
        // The toolbar menu lists only the buttons the toolbar does not show: with 5 shown and 8
        // yielding, it holds entries 5, 6 and 7.
        const std::size_t shown = toolbar_fit(page.toolbar_width(shared.viewport.width)).shown;
        for (std::size_t i = shown; i < TOOLBAR_YIELDING_BUTTONS; ++i) {
            entries.push_back({Kind::ToolbarButton, i});
        }
    }
    return entries;
}

std::optional<MenuEntry> AppState::highlighted_menu_entry() const {
    const std::optional<std::size_t> at = shared.menu_keys.highlighted;
    if (!at) return std::nullopt;
    const std::vector<MenuEntry> entries = menu_entries();
    // An index past the end, left over from a longer menu, highlights nothing.
    if (*at >= entries.size()) return std::nullopt;
    return entries[*at];
}

void AppState::on_menu_key(const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<AppState>& cx) {
    const ui::Modifiers& m = event.keystroke.modifiers;
    // Keys with Alt, Ctrl or Cmd are the window's; Escape closes the menu there too.
    if (m.alt || m.secondary()) return;
    const std::vector<MenuEntry> entries = menu_entries();
    if (entries.empty()) return;
    std::optional<std::size_t>& at = shared.menu_keys.highlighted;
    // A stale index is dropped before stepping, so the step starts as if nothing were highlighted.
    if (at && *at >= entries.size()) at.reset();
    const std::string& key = event.keystroke.key;
    if (key == "down" || key == "up") {
        at = step_round(at, entries.size(), key == "up");
        cx.notify();
    } else if (key == "enter" && at) {
        choose_menu_entry(entries[*at], window, cx);
    }
}

void AppState::choose_menu_entry(MenuEntry entry, ui::Window& window, ui::Context<AppState>& cx) {
    switch (entry.kind) {
        case Kind::Languages:
            toggle_language_menu(cx);
            return;
        case Kind::Language:
            set_locale(static_cast<std::uint8_t>(entry.index), cx);
            return;
        case Kind::Theme:
            toggle_dark(cx);
            return;
        case Kind::About:
            return;
        case Kind::Logout:
            log_out(cx);
            return;
        case Kind::ToolbarButton:
            // The menu is closed and a redraw requested before the button runs.
            overlays.toolbar_menu_open = false;
            cx.notify();
            run_toolbar_button(entry.index, *this, window, cx);
            return;
    }
}

void AppState::toggle_toolbar_menu(ui::Context<AppState>& cx) {
    overlays.toolbar_menu_open = !overlays.toolbar_menu_open;
    overlays.settings_open = false;
    // The highlight is cleared because its index referred to the list of the menu that was open
    // before.
    shared.menu_keys.highlighted.reset();
    cx.notify();
}

void AppState::keep_keyboard(ui::Window& window, ui::Context<AppState>& cx) {
    // Keys typed while a dialog is shown go to it, never to the page behind it.
    if (route == Route::Editor && overlays.dialog) {
        overlays.keep_focus(window, shared);
        return;
    }
    const ui::FocusHandle& menu = shared.menu_keys.focus;
    const bool in_menu = menu.is_focused(window);
    if (!menu_entries().empty()) {
        if (!in_menu) window.focus(menu);
        return;
    }
    // Focus is taken back only while the menu's own handle still holds it, so focus placed
    // elsewhere is left alone.
    if (!in_menu) return;
    // The menu that held the keyboard has closed: the keys go back to the document.
    if (route == Route::Editor) {
        shared.workspace.focus_editor(window, cx);
    } else {
        window.blur();
    }
}

}  // namespace quillora_desk::app

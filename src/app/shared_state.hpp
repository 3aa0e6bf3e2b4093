// The state the screens share: the workspace of documents, the theme and the interface language,
// the account, and the marks of the window that every screen draws with. A screen's view reads
// its own state and this; what its handlers change beyond its own state goes through the root
// view (app_state.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/app/menu_keys.hpp"
#include "src/app/workspace.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;

// The handle of the sample account that the application starts signed in to.
inline constexpr std::string_view SAMPLE_ACCOUNT_HANDLE = "ada";

struct SharedState {
    // Loads the workspace; `dark` and `locale` come from the settings file.
    SharedState(ui::Context<AppState>& cx, bool dark, std::uint8_t locale);

    Workspace workspace;

    // --- the settings, which settings.json keeps beside docs.json
    bool dark = false;
    std::uint8_t locale = 0;  // 0 English, 1 Chinese, 2 Japanese
    // The language list: the landing page's menu and the settings menu's submenu are open or
    // closed together.
    bool language_menu_open = false;
    // The keyboard in whichever menu is open (menu_keys.hpp).
    MenuKeys menu_keys;

    // --- the account: its handle, and its encryption, switched on by the encryption dialog with
    // a passphrase that was confirmed (the status bar shows it)
    std::string account_handle{SAMPLE_ACCOUNT_HANDLE};
    bool e2ee_enabled = false;
    bool e2ee_verified = false;

    // --- the window
    // The element under the pointer, by its hover name (display_helpers.hpp).
    std::optional<std::string> hovered;
    ui::Size viewport;   // the window's content size, copied on every frame
    bool shots = false;  // screenshot mode

    [[nodiscard]] theme::Theme theme() const { return theme::Theme::for_dark(dark); }
    // The text of a translation key in the interface language.
    [[nodiscard]] std::string t(std::string_view key) const;

    // The settings' entries: each installs its global and rewrites the settings file. An index
    // past the languages chooses English; choosing a language closes the language list.
    void toggle_dark(ui::App& cx);
    void set_locale(std::uint8_t index, ui::App& cx);
    void persist_settings() const;
};

}  // namespace quillora_desk::app

// The settings menu's theme and language entries, and the settings file they rewrite.
#include "src/app/app_state.hpp"
#include "src/docs/settings.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

// Both settings are written together, so each change rewrites the whole file beside the documents
// file.
void AppState::persist_settings() const {
    docs::write_settings(docs::settings_path_beside(docs_path()), docs::Settings{dark, locale});
}

void AppState::toggle_dark(ui::Context<AppState>& cx) {
    dark = !dark;
    cx.set_global(theme::ThemeGlobal{theme::Theme::for_dark(dark)});
    persist_settings();
    // Choosing a theme closes the settings menu; set_locale also closes the language submenu.
    settings_open = false;
    cx.notify();
}

void AppState::set_locale(std::uint8_t index, ui::Context<AppState>& cx) {
    // Only 0 to 2 are kept; any other index, such as 7, becomes 0.
    locale = index <= 2 ? index : 0;
    cx.set_global(i18n::LocaleGlobal{locale});
    persist_settings();
    settings_open = false;
    lang_menu_open = false;
    cx.notify();
}

}  // namespace quillora_desk::app

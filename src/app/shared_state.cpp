/*
 * Builds the shared state, looks up translations in its locale and applies the two settings
 * changes, each of which installs its global and rewrites the settings file beside the workspace's
 * documents file.
 */
#include "src/app/shared_state.hpp"

#include "src/docs/settings.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

SharedState::SharedState(ui::Context<AppState>& cx, bool dark_theme, std::uint8_t locale_index)
    : workspace(cx), dark(dark_theme), locale(locale_index), menu_keys{cx.focus_handle(), {}} {}

std::string SharedState::t(std::string_view key) const {
    return std::string(i18n::t(locale, key));
}

void SharedState::persist_settings() const {
    docs::write_settings(docs::settings_path_beside(workspace.docs_path()),
                         docs::Settings{dark, locale});
}

void SharedState::toggle_dark(ui::App& cx) {
    dark = !dark;
    cx.set_global(theme::ThemeGlobal{theme::Theme::for_dark(dark)});
    persist_settings();
}

void SharedState::set_locale(std::uint8_t index, ui::App& cx) {
    // Same 0-to-2 rule as AppState::set_locale, but this one closes only the language list and
    // leaves the settings menu open.
    locale = index <= 2 ? index : 0;
    cx.set_global(i18n::LocaleGlobal{locale});
    persist_settings();
    language_menu_open = false;
}

}  // namespace quillora_desk::app

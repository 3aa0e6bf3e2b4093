/*
 * Appends one row per entry of i18n::LANGUAGE_NAMES to a list, each shaped by the caller's row
 * function. The language in use gets a check icon, and a click on a row sets that locale.
 */
#include "src/app/language_rows.hpp"

#include <cstdint>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/view_context.hpp"
#include "src/i18n/i18n.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

ui::Div add_language_rows(ui::Div list, const std::string& id,
                          ui::Div (*row)(const theme::Theme& theme, bool highlighted),
                          std::optional<std::size_t> highlighted, const ViewContext& view) {
    for (std::uint8_t i = 0; i < i18n::LANGUAGE_NAMES.size(); ++i) {
        // An empty highlighted never equals i, so no row is highlighted when it is empty.
        ui::Div language =
            row(view.theme, highlighted == i)
                .id(id)
                .on_click(view.cx.listener([i](AppState& s, const ui::ClickEvent&, ui::Window&,
                                               ui::Context<AppState>& c) { s.set_locale(i, c); }))
                .child(ui::text(std::string(i18n::LANGUAGE_NAMES[i])));
        // The check follows shared.locale, not the keyboard's highlight.
        if (i == view.shared.locale) {
            language.child(widgets::icon("check", 16, view.theme.popup_text));
        }
        list.child(std::move(language));
    }
    return list;
}

}  // namespace quillora_desk::app

// The rows of the language list, which the landing page's language button and the settings
// menu's language row open: one row per language, the one in use checked, a click choosing it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

// `list` with a row for each language added, each shaped by `row` and given `id`; the row of
// language `highlighted` carries the keyboard's highlight.
ui::Div add_language_rows(ui::Div list, const std::string& id,
                          ui::Div (*row)(const theme::Theme& theme, bool highlighted),
                          std::optional<std::size_t> highlighted, const ViewContext& view);

}  // namespace quillora_desk::app

#pragma once

// Vector shapes for what the fonts cannot draw at every size: the SVG path parser, the
// process-wide cache of parsed static path texts and the named KaTeX path texts.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "morva-types/src/path_command.hpp"

namespace morva_layout::katex_svg {

using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;

// SVG path text to absolute commands in the text's own units. Never fails: malformed input
// gives whatever commands its readable parts make, and an empty text gives none.
PathCommands parse_svg_path(std::string_view text);

// The commands of a path text that lives for the whole process, parsed once and shared
// through STATIC_PATH_CACHE. Callers that transform a path copy it first.
std::shared_ptr<const PathCommands> parsed_static_path(std::string_view static_text);

// The named KaTeX path text ("leftarrow", "vec", "widehat1", ...), or none.
std::optional<std::string_view> named_path_text(std::string_view name);

}  // namespace morva_layout::katex_svg

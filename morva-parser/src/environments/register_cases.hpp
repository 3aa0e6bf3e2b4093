#pragma once

// cases, dcases, rcases and drcases: left-aligned rows of a value and its condition, with a
// brace on the left (on the right for the r forms).

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_cases {

std::expected<ParseNode, ParseError> handle_cases(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_cases

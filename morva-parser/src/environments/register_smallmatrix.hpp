#pragma once

// smallmatrix: a matrix in script size, for use within a line of text.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_smallmatrix {

std::expected<ParseNode, ParseError> handle_smallmatrix(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_smallmatrix

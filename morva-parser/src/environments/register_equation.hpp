#pragma once

// equation and equation*: one displayed row, numbered in equation.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_equation {

std::expected<ParseNode, ParseError> handle_equation(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_equation

#pragma once

// \begin{array}{cols} and \begin{darray}{cols}: arrays with a column argument, cells in
// text style (display style for darray).

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_array {

std::expected<ParseNode, ParseError> handle_array(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_array

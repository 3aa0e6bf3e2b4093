#pragma once

// gathered, gather and gather*: centred rows, numbered in gather.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_gathered {

std::expected<ParseNode, ParseError> handle_gathered(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_gathered

#pragma once

// subarray: one left-aligned or centred column in script size, as under a big operator
// (\substack).

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_subarray {

std::expected<ParseNode, ParseError> handle_subarray(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_subarray

#pragma once

// The matrices: matrix, pmatrix, bmatrix, Bmatrix, vmatrix, Vmatrix and their starred forms,
// which take an optional column alignment "[l]", "[c]" or "[r]".

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::register_matrix {

std::expected<ParseNode, ParseError> handle_matrix(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_matrix

#pragma once

// The alignments: align, align*, aligned and split, and alignat, alignat* and alignedat with
// their number of maths. Columns pair up right-aligned and left-aligned, so that the "&" of
// each pair marks the point the rows align at.

#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments {

std::expected<ParseNode, ParseError> handle_aligned(
    EnvContext& context, std::vector<ParseNode> args,
    std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments

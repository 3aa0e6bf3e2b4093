#pragma once

// CD: commutative diagrams. Objects and arrows are written in one run of raw tokens per row:
// an arrow is "@" followed by one character ("@>a>b>", "@VVV", "@=" ...), rows end at "\\" or
// "\cr". The body is split by looking at the tokens themselves, and every object and every
// arrow label is parsed on its own.

#include <span>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments {

// Parses a run of tokens (in source order) as the contents of a group: an ordgroup of the
// parser's mode, empty for a run of nothing but spaces.
error::Result<ParseNode> cd_parse_tokens(parser::Parser& parser,
                                         std::span<const morva_lexer::token::Token> tokens);

}  // namespace morva_parser::environments

namespace morva_parser::environments::register_cd {

// The whole diagram as one array node marked as a diagram, with plain ordgroup cells and
// cdArrow arrows; rows of vertical arrows hold an empty cell between neighbouring arrows.
std::expected<ParseNode, ParseError> handle_cd(EnvContext& context, std::vector<ParseNode> args,
                                               std::vector<std::optional<ParseNode>> optional_args);

}  // namespace morva_parser::environments::register_cd

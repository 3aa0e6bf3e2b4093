#pragma once

// The chemistry notation of \ce and \pu: the argument's text is rebuilt from its tokens, the
// state machine of the mode runs over it, and its output nodes are written as TeX, which the
// calling macro lexes back into the formula.

#include <string>
#include <string_view>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/error.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::mhchem {

// The text of a macro argument (tokens in stack order): the token texts in reading order, with
// one space before a token that starts beyond the running position, which brings back the
// blanks the lexer dropped after control words or folded in runs of blanks.
error::Result<std::string> arg_tokens_with_resources(
    const morva_lexer::token::StackTokens& tokens, const expansion_budget::ExpansionBudget& budget);

// The TeX text of `text` in mode "ce" or "pu".
error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget);

}  // namespace morva_parser::mhchem

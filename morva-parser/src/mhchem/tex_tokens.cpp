#include "morva-parser/src/mhchem/tex_tokens.hpp"

#include <vector>

#include "morva-lexer/src/lexer.hpp"
#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::mhchem {

namespace {

using expansion_budget::Cost;
using morva_lexer::token::StackTokens;
using morva_lexer::token::Token;

constexpr std::string_view kSite = "generated text lexer";

}  // namespace

morva_parser::error::Result<StackTokens> lex_tex_in_one_charge(
    std::string_view text, const expansion_budget::ExpansionBudget& budget) {
    morva_lexer::lexer::Lexer lexer(text);
    std::vector<Token> tokens;
    Cost cost;
    cost.bytes = lexer.lex_to_end_in_stack_order(tokens);
    cost.tokens = tokens.size();
    // When the whole cost fits, so does every part of it, and each single charge would have
    // been accepted: the account ends where they would have left it. A refused charge changes
    // nothing, and the second lexing then refuses the very token that single charges refuse.
    if (tokens.empty() || budget.charge(cost, kSite)) {
        return StackTokens(std::move(tokens));
    }
    return macro_expander::MacroExpander::lex_string_to_stack_tokens(text, budget);
}

}  // namespace morva_parser::mhchem

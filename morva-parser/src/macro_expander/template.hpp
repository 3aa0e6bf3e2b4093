#pragma once

// Substitution of macro arguments into a macro body ("#1".."#9", "##" for one "#").

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "morva-lexer/src/lexer.hpp"
#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/error.hpp"
#include "morva-parser/src/expansion_budget.hpp"

// "template" is a keyword, hence the plural.
namespace morva_parser::macro_expander::templates {

using morva_lexer::token::SourceLocation;
using morva_lexer::token::StackTokens;
using morva_lexer::token::Token;

// A borrowed macro body: a replacement text, or a token list in stack order.
struct Template {
    std::variant<std::string_view, const StackTokens*> source;
    std::size_t num_args = 0;
};

// One element of a body in reading order: a literal token (viewed, not copied) or a reference to
// the argument with a zero-based index.
struct Item {
    bool is_parameter = false;
    std::size_t argument = 0;
    std::string_view text;
    SourceLocation loc;
    bool noexpand = false;
    bool treat_as_relax = false;

    Token to_token() const;
};

// The items of a body, with a one-token lookahead.
class Items {
  public:
    explicit Items(const Template& tmpl);
    std::optional<Item> next();

  private:
    std::optional<Item> read_source();

    std::optional<morva_lexer::lexer::Lexer> lexer_;  // for a text body
    const StackTokens* tokens_ = nullptr;             // for a token-list body
    std::size_t cursor_ = 0;                          // tokens read so far from tokens_
    std::optional<std::optional<Item>> lookahead_;    // empty slot, a token, or the end
    std::size_t num_args_;
};

// Substitutes `args` (each in stack order) into the body and returns the result in stack order.
// The whole cost is charged before anything is built, so a refusal allocates nothing.
error::Result<StackTokens> expand(const Template& tmpl, std::vector<StackTokens> args,
                                  const expansion_budget::ExpansionBudget& budget);

}  // namespace morva_parser::macro_expander::templates

#pragma once

// The chemistry notation of \ce and \pu: the argument's text is rebuilt from its tokens, the
// state machine of the mode runs over it, and its output nodes are written as TeX, which the
// calling macro lexes back into the formula.

#include <cstdint>
#include <optional>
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

// The same text built while the argument is read, token by token in reading order, so that no
// list of the tokens is made. Each space and token text is charged at "text append" as
// arg_tokens_with_resources charges it: against the room the budget had when reading began,
// the first text that does not fit being the refusal, which `finish` reports once the whole
// argument has been read (reading adds no other charges meanwhile).
class ArgumentText final : public morva_lexer::token::TokenSink {
  public:
    explicit ArgumentText(const expansion_budget::ExpansionBudget& budget);
    void take(const morva_lexer::token::Token& token) override;
    // Charges the whole text and returns it, or the refusal.
    error::Result<std::string> finish() &&;

  private:
    void add(std::string_view text);

    const expansion_budget::ExpansionBudget& budget_;
    expansion_budget::Cost used_;  // the account when reading began
    std::uint64_t room_ = 0;       // bytes the budget had left then
    std::uint64_t taken_ = 0;      // bytes of the texts so far
    std::optional<expansion_budget::ResourceExceeded> refused_;
    std::string text_;
    std::size_t position_ = 0;
    bool started_ = false;
};

// The text that ArgumentText builds for an argument whose tokens the lexer cuts from `bytes`
// with the standard catcodes, charged as ArgumentText charges it, when that text is `bytes`
// themselves and fits the room the budget has: the lexer drops no blank from them that the text
// does not bring back (no blank but a space, no two in a row, none at the end, which may follow
// a control word). None, charging nothing, otherwise.
std::optional<std::string_view> argument_bytes_as_text(
    std::string_view bytes, const expansion_budget::ExpansionBudget& budget);

// How a conversion writes the nodes of its first run (see Charges): as they are made, as it
// does, or all at the end, as its second run does (for tests that compare the two).
enum class Writing { AsMade, AtTheEnd };

// The TeX text of `text` in mode "ce" or "pu".
error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget);
// The same, with the nodes of the first run written as `writing` says.
error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget, Writing writing);

}  // namespace morva_parser::mhchem

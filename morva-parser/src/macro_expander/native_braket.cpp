/*
 * Reads four arguments and then the content, replaces the content's bars at brace depth 0 with
 * args[1], or a bar pair with args[2], and expands args[0], the new content and args[3] between
 * begin_group and end_group. bra_ket replaces every such bar, bra_set only the first; each
 * replacement is charged to the budget before it is copied in.
 */
#include <vector>

#include "morva-parser/src/macro_expander/native_macros.hpp"

namespace morva_parser::macro_expander::natives {

namespace {

using expansion_budget::Cost;

// What one replaced bar costs: the tokens and the text bytes of its replacement.
std::optional<Cost> replacement_cost(const ReadingTokens& replacement) {
    // A byte total that would overflow gives no cost, and that empty cost is passed to
    // budget.charge.
    Cost cost{replacement.size(), 0, 0};
    for (const Token& token : replacement) {
        if (__builtin_add_overflow(cost.bytes, token.text.size(), &cost.bytes)) {
            return std::nullopt;
        }
    }
    return cost;
}

// The content with its bars at brace depth 0 replaced: by the middle, or a pair of bars by the
// middle double when there is one; with `only_first`, just the first bar or pair.
Result<std::vector<Token>> replace_bars(const ExpansionBudget& budget, ReadingTokens content,
                                        const ReadingTokens& middle,
                                        const ReadingTokens& middle_double, bool only_first) {
    std::vector<Token> tokens = std::move(content).take();
    std::vector<Token> out;
    // Braces are counted before the bar test, so a bar inside any group, or after an unmatched "}"
    // drives depth below zero, is copied unchanged.
    long depth = 0;
    bool replaced = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.is("{")) ++depth;
        if (token.is("}")) --depth;
        if (!token.is("|") || depth != 0 || (only_first && replaced)) {
            out.push_back(std::move(token));
            continue;
        }
        // Example: a|b||c gives a M b D c, and with only_first a M b | | c; with an empty middle
        // double, || becomes two middles.
        const bool pair = !middle_double.empty() && i + 1 < tokens.size() && tokens[i + 1].is("|");
        const ReadingTokens& replacement = pair ? middle_double : middle;
        // Each bar is charged before its copy, so many bars fail once the budget runs out.
        if (auto charged = budget.charge(replacement_cost(replacement), "braket replacement");
            !charged) {
            return std::unexpected(charged.error().to_parse_error());
        }
        out.insert(out.end(), replacement.begin(), replacement.end());
        if (pair) ++i;
        replaced = true;
    }
    return out;
}

Result<StackTokens> expand_braket(MacroExpander& expander, bool only_first) {
    // args[1] and args[2] are put in reading order once, since replace_bars copies them for every
    // bar.
    MORVA_TRY(args, expander.consume_args(4));
    MORVA_TRY(content, expander.consume_args(1));
    const ReadingTokens middle = args[1].to_reading();
    const ReadingTokens middle_double = args[2].to_reading();
    MORVA_TRY(body, replace_bars(expander.budget, std::move(content[0]).to_reading(), middle,
                                 middle_double, only_first));

    std::vector<Token> list = std::move(args[0]).to_reading().take();
    list.insert(list.end(), std::make_move_iterator(body.begin()),
                std::make_move_iterator(body.end()));
    ReadingTokens right = std::move(args[3]).to_reading();
    list.insert(list.end(), std::make_move_iterator(right.raw().begin()),
                std::make_move_iterator(right.raw().end()));

    // end_group runs even when expand_tokens fails, because the result is only returned after it.
    expander.begin_group();
    Result<StackTokens> expanded =
        expander.expand_tokens(StackTokens::from_reading(ReadingTokens(std::move(list))));
    expander.end_group();
    return expanded;
}

}  // namespace

Result<StackTokens> bra_ket(MacroExpander& expander) {
    return expand_braket(expander, false);
}

// Only the first bar or bar pair at depth 0 is replaced.
Result<StackTokens> bra_set(MacroExpander& expander) {
    return expand_braket(expander, true);
}

}  // namespace morva_parser::macro_expander::natives

/*
 * Implements the control natives declared in native_macros.hpp. Each reads what it needs through
 * the expander and returns its expansion as stack tokens. Most hand the argument reading to
 * consume_args or consume_args_keeping and differ only in which argument survives: chosen by a
 * fixed index, by the next token or by the mode. The three command-defining natives differ only in
 * the two flags they pass to handle_newcommand.
 */
#include "morva-parser/src/macro_expander/native_macros.hpp"

namespace morva_parser::macro_expander::natives {

namespace {

// One token reads the same in stack order and in reading order, so pushing it to the front of
// reading makes a complete expansion.
StackTokens single_token_expansion(Token token) {
    StackTokens tokens;
    tokens.push_front_of_reading(std::move(token));
    return tokens;
}

}  // namespace

Result<StackTokens> noexpand(MacroExpander& expander) {
    Token next = expander.pop_token();
    // Only expandable tokens are marked; any other token passes on unchanged.
    if (expander.is_expandable(next.text)) {
        next.noexpand = true;
        next.treat_as_relax = true;
    }
    return single_token_expansion(std::move(next));
}

Result<StackTokens> first_of_two(MacroExpander& expander) {
    return expander.consume_args_keeping(2, 0);
}

Result<StackTokens> second_of_two(MacroExpander& expander) {
    return expander.consume_args_keeping(2, 1);
}

Result<StackTokens> if_next_char(MacroExpander& expander) {
    MORVA_TRY(args, expander.consume_args(3));
    // Spaces are consumed before the comparison, so the test is made against the first token after
    // them.
    expander.consume_spaces();
    const StackTokens& test = args[0];
    // An empty test never matches, which selects the else branch; only the test's last token takes
    // part, compared by text.
    const bool matches = !test.empty() && test.last().text == expander.future().text;
    return std::move(args[matches ? 1 : 2]);
}

Result<StackTokens> if_star(MacroExpander& expander) {
    MORVA_TRY(args, expander.consume_args(2));
    // The star is only looked at; it is popped just when it matches, so it does not reach the
    // output.
    if (!expander.future().is("*")) return std::move(args[1]);
    expander.pop_token();
    return std::move(args[0]);
}

Result<StackTokens> text_or_math(MacroExpander& expander) {
    // Any mode other than Text, math included, keeps the second argument.
    return expander.consume_args_keeping(2, expander.mode == Mode::Text ? 0 : 1);
}

Result<StackTokens> discard_argument(MacroExpander& expander) {
    // A kept index past the count keeps none of the arguments.
    MORVA_TRY_STATUS(expander.consume_args_keeping(1, 1));
    return StackTokens();
}

Result<StackTokens> keep_content(MacroExpander& expander) {
    return second_of_two(expander);
}

Result<StackTokens> newcommand(MacroExpander& expander) {
    return handle_newcommand(expander, false, true);
}

Result<StackTokens> renewcommand(MacroExpander& expander) {
    return handle_newcommand(expander, true, false);
}

Result<StackTokens> providecommand(MacroExpander& expander) {
    return handle_newcommand(expander, true, true);
}

}  // namespace morva_parser::macro_expander::natives

#pragma once

// The native built-in macros: the ones that inspect what follows them, read numbers, choose by
// mode or rewrite their argument, and so cannot be replacement texts. Each reads what it needs
// through the expander and returns its expansion in stack order.

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander::natives {

// ---- Control (native_control.cpp) ----

// \noexpand: hands the next token on unexpanded, as "\relax" when it is expandable.
Result<StackTokens> noexpand(MacroExpander& expander);
// \@firstoftwo, \@secondoftwo
Result<StackTokens> first_of_two(MacroExpander& expander);
Result<StackTokens> second_of_two(MacroExpander& expander);
// \@ifnextchar{test}{then}{else}: compares the test's last token with the next one.
Result<StackTokens> if_next_char(MacroExpander& expander);
// \@ifstar{then}{else}: takes a star that follows at once.
Result<StackTokens> if_star(MacroExpander& expander);
// \TextOrMath{text}{math}
Result<StackTokens> text_or_math(MacroExpander& expander);
// \message, \errmessage: the argument is read and dropped; nothing is written anywhere.
Result<StackTokens> discard_argument(MacroExpander& expander);
// \htmlClass, \htmlData, \htmlId: the attribute is dropped, the content kept.
Result<StackTokens> keep_content(MacroExpander& expander);
// \newcommand, \renewcommand, \providecommand
Result<StackTokens> newcommand(MacroExpander& expander);
Result<StackTokens> renewcommand(MacroExpander& expander);
Result<StackTokens> providecommand(MacroExpander& expander);

// ---- Dots (native_dots.cpp) ----

// \dots: the variant that suits the token after it.
Result<StackTokens> dots(MacroExpander& expander);
// \dotso, \dotsc, \cdots: the dots, with a thin space before a closing token.
Result<StackTokens> dotso(MacroExpander& expander);
Result<StackTokens> dotsc(MacroExpander& expander);
Result<StackTokens> cdots(MacroExpander& expander);

// ---- \char (native_char.cpp) ----

// \char followed by a decimal number, "\"" and a hexadecimal one, "'" and an octal one, or "`"
// and a character: "\@char{<decimal value>}".
Result<StackTokens> char_number(MacroExpander& expander);

// ---- Bra-ket notation (native_braket.cpp) ----

// \bra@ket{left}{middle}{middle double}{right}{content}: every bar of the content at brace
// depth 0 becomes the middle, a pair of bars the middle double.
Result<StackTokens> bra_ket(MacroExpander& expander);
// \bra@set: the same with only the first bar replaced.
Result<StackTokens> bra_set(MacroExpander& expander);

}  // namespace morva_parser::macro_expander::natives

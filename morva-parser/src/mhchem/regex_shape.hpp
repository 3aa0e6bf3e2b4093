#pragma once

// The few forms of expression that are matched by hand instead of by the engine. Most of the
// machines' transitions test expressions such as "^$", "^." or "^[0-9]+", and for those a call
// into the engine costs far more than the test itself. An expression gets a hand-matched form
// only when its text is plainly one of these shapes; every other text is left to the engine.

#include <string_view>

namespace morva_parser::mhchem::regex {

enum class Shape {
    General,    // anything else: the engine matches it
    EmptyOnly,  // "^$": only the empty text (with "$" at the very end only)
    OneChar,    // "^" and one atom that matches exactly one character: ".", "\s", "[a-z]", "x"
    CharRun,    // the same atom followed by "+": one or more such characters
    // "^(?:[...]|...)+": a repeated group whose first alternative is a bracketed class. Runs of
    // the class's ASCII members are matched by hand: after each member the group repeats, and
    // the repetition ends at a byte that no alternative can start. Wherever another alternative
    // could start, the engine decides.
    ClassLoop,
    // One of the few texts that code answers (regex_coded.hpp).
    Coded,
};

// The bracketed class that opens a ClassLoop text, e.g. "[a-z]" of "^(?:[a-z]|\\x)+".
std::string_view class_loop_class(std::string_view pattern);

// The shape of an expression's text (PCRE2 syntax, neither caseless nor extended).
Shape shape_of(std::string_view pattern);

// Whether the atom of a OneChar or CharRun text is ".", whose match of a line feed or a carriage
// return depends on the engine's newline convention and, for CR LF, on the next character.
bool atom_is_dot(std::string_view pattern);

}  // namespace morva_parser::mhchem::regex

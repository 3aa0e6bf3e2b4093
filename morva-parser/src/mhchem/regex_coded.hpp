#pragma once

// A few expressions of the machines' table are tried at nearly every step of a formula (the
// numbers, the operators, the arrows, the blanks before a script) and mostly answer no, and the
// amount before each entity of a formula is matched by an expression too. Each is a run of
// literal alternatives and ASCII classes, for which a call into the engine costs many times the
// test itself; for those exact texts, code answers instead. Wherever a character
// beyond ASCII could change the answer (a Unicode blank, for one), the code leaves it to the
// engine, so that it answers only what the expression answers.

#include <cstddef>
#include <string_view>
#include <vector>

namespace morva_parser::mhchem::regex {

// What coded matching found at the start of a subject: the length of the match, or one of these.
inline constexpr std::size_t kCodedNoMatch = static_cast<std::size_t>(-1);
inline constexpr std::size_t kCodedAskEngine = static_cast<std::size_t>(-2);

// The engine matches a subject longer than its first window in growing windows and counts what
// it looks at beyond the first one (Regex::kFirstWindow). So code answers only where the
// engine's answer stays well inside that window: a miss that the engine finds within the first
// kCodedReach bytes, or a match that it ends within kCodedReach bytes after the match; it asks
// the engine for any other miss, and the caller leaves a longer match to the engine.
inline constexpr std::size_t kCodedReach = 16;

using CodedMatcher = std::size_t (*)(std::string_view subject);

// The code for an expression, by its text in PCRE2 syntax (as the table compiles it); null for
// any text it was not written for. None of these expressions has a capture group.
CodedMatcher coded_matcher(std::string_view pattern);
// Every text that has code (for tests).
std::vector<std::string_view> coded_patterns();

}  // namespace morva_parser::mhchem::regex

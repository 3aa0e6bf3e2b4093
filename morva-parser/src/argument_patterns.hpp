#pragma once

// The text patterns of colour and size arguments, matched by hand: each is a small regular
// language, and a matcher that runs in linear time keeps hostile input (a size of a hundred
// thousand digits) cheap.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morva_parser::argument_patterns {

// "#" and 3, 4, 6 or 8 hex digits; 6 bare hex digits; ASCII letters; or decimal numbers
// separated by commas ("0.5,0.2,1").
bool is_color(std::string_view text);
// Exactly six hex digits.
bool is_bare_hex_color(std::string_view text);

// Incremental matcher of a size read token by token: an optional sign, spaces, an optional
// number (digits with an optional fraction, or a fraction alone), spaces, at most two lower-case
// letters, spaces. Every prefix of an accepted text is accepted, so the matcher only needs to
// tell when a character takes it out of the language.
class SizeTokenMatcher {
  public:
    // Feeds `text`; returns false (and leaves the state unchanged) when the text so far followed
    // by `text` no longer matches.
    bool feed(std::string_view text);

  private:
    enum class State : std::uint8_t {
        Start,
        Sign,
        LeadingSpaces,
        Integer,
        Fraction,
        SpacesAfterNumber,
        OneLetter,
        TwoLetters,
        TrailingSpaces,
        Dead,
    };
    static State step(State s, char c);
    State state_ = State::Start;
};

struct SizeValue {
    std::string_view sign;       // "", "-" or "+"
    std::string_view magnitude;  // "12", "1.", "1.5" or ".5"
    std::string_view unit;       // two lower-case letters
};

// The first match of a sign, spaces, a magnitude, spaces and a two-letter unit anywhere in the
// text.
std::optional<SizeValue> find_size_value(std::string_view text);

}  // namespace morva_parser::argument_patterns

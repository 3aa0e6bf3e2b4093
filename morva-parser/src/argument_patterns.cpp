/*
 * Matches colour and size argument texts by hand. is_color tries its alternatives in turn: "#"
 * with hex digits, six bare hex digits, ASCII letters, or a comma-separated list of decimals.
 * SizeTokenMatcher carries one state across the tokens of a size and moves it one character at a
 * time, keeping the new state only when every character of a fed text survives. find_size_value
 * scans for the first sign, number and two-letter unit, and after a failed number it moves its
 * start past that number so that the scan stays linear.
 */
#include "morva-parser/src/argument_patterns.hpp"

#include <algorithm>

namespace morva_parser::argument_patterns {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

bool all_of(std::string_view s, bool (*pred)(char)) {
    for (char c : s) {
        if (!pred(c)) return false;
    }
    return true;
}

// \d+(\.\d+)? starting at `i`; returns the position after it, or none.
std::optional<std::size_t> decimal_at(std::string_view s, std::size_t i) {
    // For "0.5,0.2" called at 0 this returns 3, the comma's position. For "1." it returns 1.
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == start) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = i + 1;
        std::size_t j = fraction;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (j > fraction) i = j;  // a point without digits after it is not part of the number
    }
    return i;
}

bool is_decimal_list(std::string_view s) {
    // Every number must be followed by a comma or by the end. A trailing comma fails because no
    // number follows it, and "1.,2" fails because the "." stays unread after the "1".
    std::optional<std::size_t> i = decimal_at(s, 0);
    while (i && *i < s.size()) {
        if (s[*i] != ',') return false;
        i = decimal_at(s, *i + 1);
    }
    return i.has_value();
}

}  // namespace

bool is_color(std::string_view text) {
    if (text.empty()) return false;
    // A text starting with "#" is judged by its hex part alone and never reaches the other
    // alternatives.
    if (text.front() == '#') {
        const std::string_view hex = text.substr(1);
        const std::size_t n = hex.size();
        return (n == 3 || n == 4 || n == 6 || n == 8) && all_of(hex, is_hex);
    }
    return is_bare_hex_color(text) || all_of(text, is_ascii_letter) || is_decimal_list(text);
}

bool is_bare_hex_color(std::string_view text) {
    return text.size() == 6 && all_of(text, is_hex);
}

SizeTokenMatcher::State SizeTokenMatcher::step(State s, char c) {
    const bool space = c == ' ';
    // A sign is taken only in Start, which falls into the Sign case for everything else. The
    // letters need a digit or "." before them, and the state stops accepting anything but spaces
    // after two letters. Example "-1.5 pt": Sign, Integer, Fraction, Fraction, SpacesAfterNumber,
    // OneLetter, TwoLetters.
    switch (s) {
        case State::Start:
            if (c == '+' || c == '-') return State::Sign;
            [[fallthrough]];
        case State::Sign:
        case State::LeadingSpaces:
            if (space) return State::LeadingSpaces;
            if (is_digit(c)) return State::Integer;
            if (c == '.') return State::Fraction;
            return State::Dead;
        case State::Integer:
            if (is_digit(c)) return State::Integer;
            if (c == '.') return State::Fraction;
            [[fallthrough]];
        case State::Fraction:
            // Integer falls through to here as well, and the test keeps it from taking the
            // Fraction path. Its digits have already returned above.
            if (s == State::Fraction && is_digit(c)) return State::Fraction;
            [[fallthrough]];
        case State::SpacesAfterNumber:
            if (space) return State::SpacesAfterNumber;
            if (is_lower(c)) return State::OneLetter;
            return State::Dead;
        case State::OneLetter:
            if (is_lower(c)) return State::TwoLetters;
            [[fallthrough]];
        case State::TwoLetters:
        case State::TrailingSpaces:
            return space ? State::TrailingSpaces : State::Dead;
        case State::Dead:
            return State::Dead;
    }
    return State::Dead;
}

bool SizeTokenMatcher::feed(std::string_view text) {
    // Working on a copy leaves state_ as it was when a character kills the match, so the caller
    // can try another text.
    State s = state_;
    for (char c : text) {
        s = step(s, c);
        if (s == State::Dead) return false;
    }
    state_ = s;
    return true;
}

std::optional<SizeValue> find_size_value(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t p = 0;
    while (p < n) {
        std::size_t i = p;
        std::string_view sign;
        // The sign is optional and is kept apart from the magnitude, which starts only after the
        // spaces that follow it.
        if (s[i] == '-' || s[i] == '+') sign = s.substr(i++, 1);
        while (i < n && s[i] == ' ') ++i;
        const std::size_t number_start = i;
        if (i < n && is_digit(s[i])) {
            while (i < n && is_digit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && is_digit(s[i])) ++i;
            }
        } else if (i + 1 < n && s[i] == '.' && is_digit(s[i + 1])) {
            i += 2;
            while (i < n && is_digit(s[i])) ++i;
        }
        const std::size_t number_end = i;
        if (number_end > number_start) {
            while (i < n && s[i] == ' ') ++i;
            // Only two letters are taken, and nothing after them is checked. "3 ptx" gives sign
            // "", magnitude "3" and unit "pt".
            if (i + 1 < n && is_lower(s[i]) && is_lower(s[i + 1])) {
                return SizeValue{sign, s.substr(number_start, number_end - number_start),
                                 s.substr(i, 2)};
            }
            // Any later start inside the same number reaches the same end and fails the same way.
            p = std::max(p + 1, number_end);
            continue;
        }
        // A position that starts no number is passed by one byte.
        ++p;
    }
    return std::nullopt;
}

}  // namespace morva_parser::argument_patterns

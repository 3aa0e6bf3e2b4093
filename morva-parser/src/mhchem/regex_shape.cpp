#include "morva-parser/src/mhchem/regex_shape.hpp"

#include <cstddef>

namespace morva_parser::mhchem::regex {

namespace {

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A backslash followed by punctuation stands for that character; "\s", "\d", "\w" and their
// negations for one character of a class; "\x{...}" for one character. Other escapes (anchors,
// back-references, "\Q", "\N", ...) are not taken. Returns the escape's length, or 0.
std::size_t one_char_escape(std::string_view p, std::size_t pos) {
    if (pos + 1 >= p.size()) return 0;
    const char c = p[pos + 1];
    if (c == 's' || c == 'S' || c == 'd' || c == 'D' || c == 'w' || c == 'W') return 2;
    if (c == 'x') {
        if (pos + 2 >= p.size() || p[pos + 2] != '{') return 0;
        std::size_t i = pos + 3;
        while (i < p.size() && is_hex_digit(p[i])) ++i;
        if (i == pos + 3 || i >= p.size() || p[i] != '}') return 0;
        return i + 1 - pos;
    }
    if (c > ' ' && c < 0x7F && !is_ascii_alnum(c)) return 2;
    return 0;
}

// A bracketed class always matches one character. Nested brackets (POSIX classes) and escapes
// other than the one-character ones are not taken.
std::size_t bracket_class(std::string_view p, std::size_t pos) {
    std::size_t i = pos + 1;
    if (i < p.size() && p[i] == '^') ++i;
    if (i < p.size() && p[i] == ']') ++i;  // a "]" right after the opening is a member
    while (i < p.size()) {
        const char c = p[i];
        if (c == ']') return i + 1 - pos;
        if (c == '[') return 0;
        if (c == '\\') {
            const std::size_t escape = one_char_escape(p, i);
            if (escape == 0) return 0;
            i += escape;
            continue;
        }
        ++i;
    }
    return 0;
}

// The length of an atom at `pos` that matches exactly one character, or 0.
std::size_t one_char_atom(std::string_view p, std::size_t pos) {
    if (pos >= p.size()) return 0;
    const char c = p[pos];
    if (c == '.') return 1;
    if (c == '\\') return one_char_escape(p, pos);
    if (c == '[') return bracket_class(p, pos);
    constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    if (c >= ' ' && c < 0x7F && kSpecial.find(c) == std::string_view::npos) return 1;
    return 0;
}

// The position just after the ")" that closes the group opened at `open`, or 0 when the text
// holds something the scan does not take (an unfinished escape or class).
std::size_t group_end(std::string_view p, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t i = open; i < p.size();) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size()) return 0;
            i += 2;  // what follows an escape is never a bracket or a parenthesis
        } else if (c == '[') {
            const std::size_t length = bracket_class(p, i);
            if (length == 0) return 0;
            i += length;
        } else if (c == '(') {
            ++depth;
            ++i;
        } else if (c == ')') {
            ++i;
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    return 0;
}

constexpr std::string_view kLoopOpening = "^(?:";

// The length of the class that opens a ClassLoop text, or 0 when the text is no such loop.
std::size_t loop_class_length(std::string_view pattern) {
    if (!pattern.starts_with(kLoopOpening)) return 0;
    const std::size_t start = kLoopOpening.size();
    if (start >= pattern.size() || pattern[start] != '[') return 0;
    const std::size_t length = bracket_class(pattern, start);
    if (length == 0 || start + length >= pattern.size() || pattern[start + length] != '|') {
        return 0;
    }
    // The group of the opening closes right before the final "+".
    const std::size_t end = group_end(pattern, 1);
    if (end == 0 || end + 1 != pattern.size() || pattern[end] != '+') return 0;
    return length;
}

}  // namespace

std::string_view class_loop_class(std::string_view pattern) {
    return pattern.substr(kLoopOpening.size(), loop_class_length(pattern));
}

Shape shape_of(std::string_view pattern) {
    if (pattern == "^$") return Shape::EmptyOnly;
    if (!pattern.starts_with('^')) return Shape::General;
    if (loop_class_length(pattern) > 0) return Shape::ClassLoop;
    const std::size_t atom = one_char_atom(pattern, 1);
    if (atom == 0) return Shape::General;
    const std::string_view rest = pattern.substr(1 + atom);
    if (rest.empty()) return Shape::OneChar;
    if (rest == "+") return Shape::CharRun;
    return Shape::General;
}

bool atom_is_dot(std::string_view pattern) {
    return pattern.size() >= 2 && pattern[1] == '.';
}

}  // namespace morva_parser::mhchem::regex

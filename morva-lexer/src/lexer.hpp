#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-lexer/src/token.hpp"

namespace morva_lexer::lexer {

using token::SourceLocation;
using token::Token;

inline constexpr std::uint8_t kCatcodeComment = 14;
inline constexpr std::uint8_t kCatcodeActive = 13;
inline constexpr std::uint8_t kCatcodeOther = 12;

// One lexing step before a Token is made: the text is a slice of the input or one of the
// fixed texts " ", "\ ", "\", "EOF".
struct Span {
    std::string_view text;
    std::size_t start = 0;
    std::size_t end = 0;
    bool eof = false;

    SourceLocation loc() const { return {start, end}; }
};

// Cuts TeX source into tokens, one per request. Never fails: every text ends in an "EOF"
// token, which is returned again on every later request. The text is borrowed and must outlive
// the lexer.
class Lexer {
  public:
    explicit Lexer(std::string_view input);

    // The next span; advances. Allocates nothing.
    Span next_span();
    // The next span as a token (its text a view of the input) with both flags clear.
    Token lex();

    // The character at the current position, or none at the end; does not move.
    std::optional<char32_t> current_char() const;
    // The character at the current position, or none at the end; moves past it.
    std::optional<char32_t> advance_char();

    // Replaces the catcode of the first pair for `c`, or appends a pair.
    void set_catcode(char32_t c, std::uint8_t code);
    // The catcode of the first pair for `c`, if there is one.
    std::optional<std::uint8_t> catcode(char32_t c) const;
    const std::vector<std::pair<char32_t, std::uint8_t>>& catcodes() const { return catcodes_; }

    std::string_view input() const { return input_; }
    std::size_t pos() const { return pos_; }

  private:
    Span lex_control_sequence(std::size_t start);
    // Finishes a verbatim token after "\verb" that began at `start`.
    Span lex_verb(std::size_t start);
    Span slice(std::size_t start) const {
        return {input_.substr(start, pos_ - start), start, pos_, false};
    }
    bool at_whitespace() const;
    void skip_whitespace();

    std::vector<std::pair<char32_t, std::uint8_t>> catcodes_;
    std::string_view input_;
    std::size_t pos_ = 0;
};

// Space, tab, line feed and carriage return: the only bytes the lexer treats as white space.
inline bool is_tex_whitespace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace morva_lexer::lexer

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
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

// The catcodes a lexer gives characters, set one character at a time. A lexer asks for the
// catcode of every token's first character, so ASCII characters are looked up in a table kept
// in place (no allocation per lexer); others, which are rarely given one, in a short list.
class CatcodeList {
  public:
    using Pair = std::pair<char32_t, std::uint8_t>;

    constexpr CatcodeList(std::initializer_list<Pair> pairs) {
        ascii_.fill(kUnset);
        for (int c = 0; c < 0x80; ++c) plain_[c] = is_plain_byte(static_cast<unsigned char>(c));
        for (const Pair& pair : pairs) set(pair.first, pair.second);
    }

    // How many characters have a catcode.
    std::size_t size() const { return ascii_count_ + others_.size(); }

    constexpr void set(char32_t c, std::uint8_t code) {
        if (c < ascii_.size()) {
            if (ascii_[c] == kUnset) ++ascii_count_;
            ascii_[c] = code;
            plain_[c] = false;
            return;
        }
        for (Pair& pair : others_) {
            if (pair.first == c) {
                pair.second = code;
                return;
            }
        }
        others_.emplace_back(c, code);
    }

    // Whether the ASCII character `c` (below 128) has no catcode: most characters of a formula.
    bool ascii_unset(unsigned char c) const { return ascii_[c] == kUnset; }
    // Whether the byte `c` is a token of its own when no combining mark follows: an ASCII
    // character without a catcode that is no backslash and no white space. Asked of nearly
    // every byte the lexer cuts, so it is one load of a table kept with the catcodes.
    bool plain(unsigned char c) const { return plain_[c]; }

    friend bool operator==(const CatcodeList&, const CatcodeList&) = default;

    std::optional<std::uint8_t> get(char32_t c) const {
        if (c < ascii_.size()) {
            if (ascii_[c] == kUnset) return std::nullopt;
            return ascii_[c];
        }
        for (const Pair& pair : others_) {
            if (pair.first == c) return pair.second;
        }
        return std::nullopt;
    }

  private:
    // Catcodes run from 0 to 15, so this value is free to mean "none".
    static constexpr std::uint8_t kUnset = 0xFF;

    // What plain() answers, given as the bytes' catcodes are (the bytes from 0x80 on are none).
    static constexpr bool is_plain_byte(unsigned char c) {
        return c != '\\' && c != ' ' && c != '\t' && c != '\n' && c != '\r';
    }

    std::array<std::uint8_t, 128> ascii_;
    std::array<bool, 256> plain_{};
    std::size_t ascii_count_ = 0;
    std::vector<Pair> others_;
};

// Space, tab, line feed and carriage return: the only bytes the lexer treats as white space.
inline bool is_tex_whitespace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One lexing step before a Token is made: the text is a slice of the input or one of the
// fixed texts " ", "\ ", "\", "EOF". A lexer holds the offsets of its spans at most
// SourceLocation::kMaxOffset, as a SourceLocation would, so that a token is made of a span
// without clamping them again.
struct Span {
    std::string_view text;
    std::size_t start = 0;
    std::size_t end = 0;
    bool eof = false;

    SourceLocation loc() const { return SourceLocation::of_fitting(start, end); }
};

// Cuts TeX source into tokens, one per request. Never fails: every text ends in an "EOF"
// token, which is returned again on every later request. The text is borrowed and must outlive
// the lexer.
//
// A lexer can be told to end a group of the input at its closing brace (end_group_at): it then
// reads as if the input ended there, cuts an "EOF" token spanning the brace in its place, and
// goes on after it. This is how a command's braced argument is read straight from the input
// instead of as a list of its tokens copied out first.
class Lexer {
  public:
    explicit Lexer(std::string_view input);

    // The next span; advances. Allocates nothing. Most tokens of a formula are one ASCII
    // character without a catcode, not followed by a combining mark: they are cut here inline,
    // every other token by the general reader.
    Span next_span() {
        Span span;
        if (next_plain_byte(span)) return span;
        // The end of the input or of an ended group, met at every group read from the input.
        if (pos_ >= end_) return end_span();
        // A backslash without a catcode of its own, the start of most other tokens, begins a
        // control sequence whatever follows: its reader is called straight away.
        if (input_[pos_] == '\\' && catcodes_->ascii_unset('\\')) return lex_control_sequence(pos_);
        return next_span_general();
    }
    // Cuts the next token into `span` when it is one such plain ASCII character, the case
    // next_span answers inline; false, without moving, for any other.
    bool next_plain_byte(Span& span) {
        if (pos_ >= plain_end_) return false;
        const auto c = static_cast<unsigned char>(input_[pos_]);
        const bool plain = catcodes_->plain(c);
        // A combining mark (U+0300..U+036F) starts with a byte of 0x80 or more.
        if (!plain ||
            (pos_ + 1 != input_.size() && static_cast<unsigned char>(input_[pos_ + 1]) >= 0x80)) {
            return false;
        }
        // Below plain_end_ the span's offsets fit as they are.
        const std::size_t start = pos_++;
        span = {std::string_view(input_.data() + start, 1), start, pos_, false};
        return true;
    }
    // The next span as a token (its text a view of the input) with both flags clear.
    Token lex() {
        const Span span = next_span();
        return Token(span.text, span.loc());
    }
    // Every token up to the end of the input, added to `out` in reading order as that many
    // calls of lex would cut them, for a lexer that ends no group; returns the bytes of their
    // texts. A text cut whole at once spends nothing on a span per token: its single bytes and
    // control words are cut in place.
    std::size_t lex_to_end(std::vector<Token>& out);
    // The same tokens added to `out` in stack order (the last one first), as
    // StackTokens::from_reading would turn them: how the TeX of a chemistry formula is lexed.
    std::size_t lex_to_end_in_stack_order(std::vector<Token>& out);

    // Whether white space starts at the current position: what skip_white_space would move past.
    bool at_white_space() const {
        return pos_ < input_.size() && is_tex_whitespace(static_cast<unsigned char>(input_[pos_]));
    }

    // Moves past the white space at the current position, which the next request would return
    // as one space token: for a reader that drops space tokens, without making one.
    void skip_white_space() {
        while (pos_ < input_.size() &&
               is_tex_whitespace(static_cast<unsigned char>(input_[pos_]))) {
            ++pos_;
        }
    }

    // Moves past `count` bytes of the input, for a reader that found in input() that they are
    // tokens of one byte each; never past the end.
    void skip_bytes(std::size_t count) { pos_ = std::min(pos_ + count, input_.size()); }

    // The character at the current position, or none at the end; does not move.
    std::optional<char32_t> current_char() const;
    // The character at the current position, or none at the end; moves past it.
    std::optional<char32_t> advance_char();

    // Gives `c` a catcode, in place of the one it had.
    void set_catcode(char32_t c, std::uint8_t code);
    // The catcode of `c`, if it has one.
    std::optional<std::uint8_t> catcode(char32_t c) const;
    const CatcodeList& catcodes() const { return *catcodes_; }

    // ---- Groups ended at their closing brace. ----

    // The position of the "}" that closes the group whose "{" was the last token cut, found
    // in the bytes of the input, when the tokens up to it cannot depend on the catcodes in
    // force while they are cut: none while catcodes differ from the standard ones, when the
    // group holds a comment sign, \verb, or a brace or "~" with a mark after it, or when it
    // does not close before the input (or the group it lies in) ends.
    std::optional<std::size_t> closing_brace() const;
    // Ends the input at `close`, a position closing_brace gave, until the "EOF" cut there;
    // false, changing nothing, when too many groups are ended already.
    bool end_group_at(std::size_t close);
    // Whether a group is ended ahead: its tokens up to and with its "EOF" are still to come.
    bool in_ended_group() const { return ended_groups_ > 0; }

    std::string_view input() const { return input_; }
    std::size_t pos() const { return pos_; }

  private:
    // More groups ended at once than the parse's depth limit lets it open.
    static constexpr std::size_t kMaxEndedGroups = 40;

    Span next_span_general();
    template <bool kStackOrder>
    std::size_t cut_to_end(std::vector<Token>& out);
    // Cuts every token up to the end into put(text, start, end); returns the bytes of their
    // texts beyond the first of each.
    template <class Put>
    std::size_t cut_into(const Put& put);
    std::size_t cut_one_by_one(std::vector<Token>& out, bool stack_order);
    // The "EOF" at the end of the input, or at the closing brace of the innermost ended group,
    // after which reading goes on.
    Span end_span();
    Span lex_control_sequence(std::size_t start);
    // A control sequence other than a control word but for \verb, which it reads.
    Span lex_control_symbol(std::size_t start);
    // Finishes a verbatim token after "\verb" that began at `start`.
    Span lex_verb(std::size_t start);
    // `start` is at or before the position, which is inside the input: no bounds check needed.
    Span slice(std::size_t start) const {
        return span_of(std::string_view(input_.data() + start, pos_ - start), start, pos_);
    }
    // A span with its offsets held at most SourceLocation::kMaxOffset: as they are in an input
    // short enough for every offset to fit.
    Span span_of(std::string_view text, std::size_t start, std::size_t end,
                 bool eof = false) const {
        if (offsets_fit_) [[likely]]
            return {text, start, end, eof};
        const std::size_t max = SourceLocation::kMaxOffset;
        return {text, std::min(start, max), std::min(end, max), eof};
    }
    // Sets where the input ends for now, and with it where plain bytes are cut inline.
    void set_end(std::size_t end) {
        end_ = end;
        plain_end_ = std::min<std::size_t>(end, SourceLocation::kMaxOffset);
    }
    bool at_whitespace() const;

    // The standard catcodes, shared by every lexer until one is given a catcode of its own:
    // then its own copy.
    const CatcodeList* catcodes_;
    std::unique_ptr<CatcodeList> own_catcodes_;
    std::string_view input_;
    std::size_t pos_ = 0;
    // Where the input ends for now: the innermost ended group's closing brace, or its size.
    std::size_t end_ = 0;
    // Where next_plain_byte stops: end_, or the largest offset if that comes first, so that the
    // offsets of the spans it cuts need no clamping.
    std::size_t plain_end_ = 0;
    // Whether every offset in the input is at most SourceLocation::kMaxOffset.
    bool offsets_fit_ = true;
    // The closing braces of the ended groups, innermost last. Left uninitialised: most lexers
    // end none.
    std::array<std::size_t, kMaxEndedGroups> group_ends_;
    std::size_t ended_groups_ = 0;
    // Whether the input ends in a byte that cannot be part of a control word's name: then no
    // name runs to the end of the input.
    bool name_stops_ = false;
};

}  // namespace morva_lexer::lexer

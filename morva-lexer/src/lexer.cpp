#include "morva-lexer/src/lexer.hpp"

#include "morva-types/src/utf8.hpp"

namespace morva_lexer::lexer {

namespace utf8 = morva_types::utf8;

namespace {

bool is_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_combining_mark(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

// The standard catcodes, made once and copied into each lexer.
const CatcodeList& standard_catcodes() {
    static const CatcodeList list{{U'%', kCatcodeComment}, {U'~', kCatcodeActive}};
    return list;
}

}  // namespace

Lexer::Lexer(std::string_view input) : catcodes_(standard_catcodes()), input_(input) {}

std::optional<char32_t> Lexer::current_char() const {
    if (pos_ >= input_.size()) return std::nullopt;
    return utf8::decode(input_, pos_).cp;
}

std::optional<char32_t> Lexer::advance_char() {
    if (pos_ >= input_.size()) return std::nullopt;
    const utf8::Decoded d = utf8::decode(input_, pos_);
    pos_ += d.len;
    return d.cp;
}

void Lexer::set_catcode(char32_t c, std::uint8_t code) {
    catcodes_.set(c, code);
}

std::optional<std::uint8_t> Lexer::catcode(char32_t c) const {
    return catcodes_.get(c);
}

bool Lexer::at_whitespace() const {
    return pos_ < input_.size() && is_tex_whitespace(static_cast<unsigned char>(input_[pos_]));
}

Span Lexer::next_span_general() {
    const std::size_t n = input_.size();
    for (;;) {
        if (pos_ >= n) return {"EOF", n, n, true};
        const std::size_t start = pos_;
        if (at_whitespace()) {
            skip_white_space();
            return {" ", start, pos_, false};
        }
        const utf8::Decoded d = utf8::decode(input_, pos_);
        const std::optional<std::uint8_t> code = catcode(d.cp);
        if (code == kCatcodeComment) {
            pos_ += d.len;
            const std::size_t newline = input_.find('\n', pos_);
            if (newline == std::string_view::npos) {
                pos_ = n;
                return {"EOF", n, n, true};
            }
            pos_ = newline + 1;
            continue;
        }
        if (d.cp == U'\\') return lex_control_sequence(start);
        pos_ += d.len;
        if (code == kCatcodeActive) return slice(start);
        while (pos_ < n) {
            const utf8::Decoded mark = utf8::decode(input_, pos_);
            if (!is_combining_mark(mark.cp)) break;
            pos_ += mark.len;
        }
        return slice(start);
    }
}

Span Lexer::lex_control_sequence(std::size_t start) {
    const std::size_t n = input_.size();
    pos_ = start + 1;
    if (pos_ >= n) return {"\\", start, pos_, false};
    const unsigned char next = static_cast<unsigned char>(input_[pos_]);
    if (is_tex_whitespace(next)) {
        skip_white_space();
        return {"\\ ", start, pos_, false};
    }
    if (!is_letter(next) && next != '@') {
        pos_ += utf8::decode(input_, pos_).len;
        return slice(start);
    }
    while (pos_ < n) {
        const unsigned char c = static_cast<unsigned char>(input_[pos_]);
        if (!is_letter(c) && c != '@') break;
        ++pos_;
    }
    const std::size_t word_end = pos_;
    if (token::text_is(input_.substr(start, word_end - start), "\\verb")) return lex_verb(start);
    skip_white_space();
    return {input_.substr(start, word_end - start), start, word_end, false};
}

Span Lexer::lex_verb(std::size_t start) {
    const std::size_t n = input_.size();
    if (pos_ >= n) return slice(start);
    if (input_[pos_] == '*') ++pos_;
    if (pos_ >= n) return slice(start);
    // Delimiters are compared as bytes, not as decoded values: two different invalid bytes
    // both decode to U+FFFD.
    const std::string_view delimiter = input_.substr(pos_, utf8::decode(input_, pos_).len);
    pos_ += delimiter.size();
    while (pos_ < n) {
        const std::size_t len = utf8::decode(input_, pos_).len;
        const bool closes = input_.substr(pos_, len) == delimiter;
        pos_ += len;
        if (closes) break;
    }
    return slice(start);
}

}  // namespace morva_lexer::lexer

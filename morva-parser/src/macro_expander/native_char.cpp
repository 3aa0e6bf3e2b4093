#include <cstdint>
#include <optional>
#include <string_view>

#include "morva-parser/src/macro_expander/native_macros.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::macro_expander::natives {

namespace {

std::optional<int> digit_in_base(char c, int base) {
    int digit = base;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit >= base) return std::nullopt;
    return digit;
}

// A token's text read as a signed 64-bit integer in `base`: an optional sign and at least one
// digit; none for anything else and on overflow.
std::optional<std::int64_t> number_in_base(std::string_view text, int base) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        const std::optional<int> digit = digit_in_base(c, base);
        if (!digit) return std::nullopt;
        if (__builtin_mul_overflow(value, base, &value) ||
            __builtin_add_overflow(value, negative ? -*digit : *digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

// The character a backquote names: the first one of the token, or the one after the backslash
// of a control sequence; 0 for an empty text and for a lone backslash.
std::int64_t character_code(std::string_view text) {
    if (text.starts_with('\\')) text.remove_prefix(1);
    if (text.empty()) return 0;
    return static_cast<std::int64_t>(morva_types::utf8::decode(text, 0).cp);
}

int base_after(const Token& token) {
    if (token.is("\"")) return 16;
    if (token.is("'")) return 8;
    return 10;
}

// The number after \char (or after its base sign), digit token by digit token. Without a
// first digit the number is 0 and the token stays where it is: it is what the user wrote next,
// and the end of the input inside an argument is that argument's end marker.
Result<std::int64_t> read_number(MacroExpander& expander, Token first, int base) {
    const std::optional<std::int64_t> start = number_in_base(first.text, base);
    if (!start) {
        expander.push_token(std::move(first));
        return 0;
    }
    std::int64_t value = *start;
    for (;;) {
        const std::optional<std::int64_t> digits = number_in_base(expander.future().text, base);
        if (!digits) return value;
        expander.pop_token();
        if (__builtin_mul_overflow(value, base, &value) ||
            __builtin_add_overflow(value, *digits, &value)) {
            return error::fail("\\char number out of range");
        }
    }
}

}  // namespace

Result<StackTokens> char_number(MacroExpander& expander) {
    Token sign = expander.pop_token();
    std::int64_t value = 0;
    SourceLocation loc;
    if (sign.is("`")) {
        Token named = expander.pop_token();
        if (named.is_eof()) {
            expander.push_token(std::move(named));
            return error::fail("\\char` missing argument");
        }
        value = character_code(named.text);
        loc = named.loc;
    } else {
        const int base = base_after(sign);
        Token first = base == 10 ? std::move(sign) : expander.pop_token();
        loc = first.loc;
        MORVA_TRY(number, read_number(expander, std::move(first), base));
        value = number;
    }
    auto text = expander.budget.format("\\@char{{{}}}", value);
    if (!text) return std::unexpected(text.error().to_parse_error());
    MORVA_TRY(tokens, expander.lex_generated(std::move(*text)));
    for (Token& token : tokens.raw()) token.loc = loc;
    return std::move(tokens);
}

}  // namespace morva_parser::macro_expander::natives

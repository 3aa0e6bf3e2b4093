/*
 * Text helpers for the mhchem actions. They flatten a match token, which holds one text or a list
 * of texts, into one string; fill buffer fields; strip dollar signs; and replace regex matches.
 * Every piece is appended through the runtime context, so any step can be refused, and a helper
 * stops at the first refusal and returns it. Three built-in patterns are compiled on first use and
 * kept for the rest of the program.
 */
#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::actions {

// A single text is wrapped as it is. A list is joined with no separator, so the texts "a" and "b"
// give "ab".
Result<TokenText> token_string(const RuntimeCtx& ctx, const MatchToken& token) {
    if (const auto* text = token.as_text()) return TokenText(*text);
    std::string out;
    for (const std::string_view text : token.as_list()->texts()) {
        MHCHEM_TRY_STATUS(ctx.append(out, text));
    }
    return TokenText(std::move(out));
}

Result<std::string> owned_token(const RuntimeCtx& ctx, const MatchToken& token) {
    // A single text goes through ctx.text, so the result is always an owned string.
    if (const auto* text = token.as_text()) return ctx.text(text->view());
    MHCHEM_TRY(joined_text, token_string(ctx, token));
    return std::move(joined_text).take();
}

std::optional<std::string_view> first_text(const MatchToken& token) {
    if (const auto* text = token.as_text()) return text->view();
    const auto texts = token.as_list()->texts();
    // An empty list has no first text; callers supply their own default.
    if (texts.empty()) return std::nullopt;
    return texts.front();
}

Status cat(const RuntimeCtx& ctx, Buffer& buffer, Field field, const MatchToken& token) {
    std::optional<std::string>& slot = buffer[field];
    // An absent field starts out empty, so appending to it also creates it.
    if (!slot) slot.emplace();
    if (const auto* text = token.as_text()) return ctx.append(*slot, text->view());
    for (const std::string_view text : token.as_list()->texts()) {
        MHCHEM_TRY_STATUS(ctx.append(*slot, text));
    }
    return {};
}

Result<std::string> remove_dollars(const RuntimeCtx& ctx, std::string_view text) {
    std::string out;
    for (;;) {
        // Each piece before a dollar is kept and the dollar dropped, so "$x$y" gives "xy". When no
        // dollar is left, substr takes the rest of the text.
        const std::size_t dollar = text.find('$');
        MHCHEM_TRY_STATUS(ctx.append(out, text.substr(0, dollar)));
        if (dollar == std::string_view::npos) return out;
        text.remove_prefix(dollar + 1);
    }
}

Result<std::string> replace_regex(const RuntimeCtx& ctx, const regex::Regex& expression,
                                  std::string_view text, std::string_view replacement) {
    std::string out;
    std::size_t copied = 0;
    std::size_t from = 0;
    // from may equal the size so that an empty match at the very end is still found; it goes past
    // the size only after stepping over such a match.
    while (from <= text.size()) {
        const auto m = expression.search(text, from);
        if (!m) break;
        MHCHEM_TRY_STATUS(ctx.append(out, text.substr(copied, m->whole.start - copied)));
        MHCHEM_TRY_STATUS(ctx.append(out, replacement));
        copied = m->whole.end;
        // An empty match moves on by one character, so the search always advances.
        from = m->whole.end > m->whole.start
                   ? m->whole.end
                   : m->whole.end + std::max<std::size_t>(
                                        1, morva_types::utf8::sequence_length(text, m->whole.end));
    }
    // The text after the last match is kept, or the whole text when nothing matched.
    MHCHEM_TRY_STATUS(ctx.append(out, text.substr(copied)));
    return out;
}

Status add_text_value(const RuntimeCtx& ctx, NodeList& out, TokenText text) {
    // An owned text is moved into the node; a borrowed view is copied.
    if (text.owned()) return ctx.add_value_owned(out, std::move(text).take());
    return ctx.add_value_copy(out, text.view());
}

// Each pattern is a function-local static, compiled once on first call and shared by every later
// call.
const regex::Regex& RE_CELSIUS_C() {
    static const regex::Regex compiled =
        regex::Regex::compile_built_in(R"(\x{00B0}C|\^oC|\^\{o\}C)");
    return compiled;
}

const regex::Regex& RE_CELSIUS_F() {
    static const regex::Regex compiled =
        regex::Regex::compile_built_in(R"(\x{00B0}F|\^oF|\^\{o\}F)");
    return compiled;
}

const regex::Regex& RE_DIGITS_ONLY() {
    static const regex::Regex compiled = regex::Regex::compile_built_in(R"(^[0-9]+$)");
    return compiled;
}

}  // namespace morva_parser::mhchem::actions

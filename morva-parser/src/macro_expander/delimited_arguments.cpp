// Arguments of macros whose parameter text holds more than parameters, as TeX reads them:
// \def\pair(#1,#2){...} must be used as \pair(a,b).

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander {

namespace {

constexpr const char* kMismatch = "Use of the macro doesn't match its definition";

bool is_brace(std::string_view text) {
    return text == "{" || text == "}";
}

// Whether the tokens read so far end with the delimiter. A brace never delimits: the tokens
// around it would lose their balance.
bool ends_with(const std::vector<Token>& read, std::span<const std::string_view> delimiter) {
    if (read.size() < delimiter.size()) return false;
    const std::size_t from = read.size() - delimiter.size();
    for (std::size_t i = 0; i < delimiter.size(); ++i) {
        const std::string_view text = read[from + i].text;
        if (is_brace(text) || text != delimiter[i]) return false;
    }
    return true;
}

// Whether the first token opens a group that the last one closes.
bool is_one_group(const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || !tokens.front().is("{") || !tokens.back().is("}")) return false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].is("{")) ++depth;
        if (tokens[i].is("}") && --depth == 0) return false;
    }
    return true;
}

}  // namespace

Result<std::vector<StackTokens>> MacroExpander::consume_delimited_args(const TokensBody& body) {
    for (const std::string_view expected : body.delimiters.front()) {
        const Token token = pop_token();
        if (token.text != expected || is_brace(token.text)) return error::fail(kMismatch);
    }
    std::vector<StackTokens> args;
    for (std::size_t i = 0; i < body.num_args; ++i) {
        const std::vector<std::string_view>& delimiter = body.delimiters[i + 1];
        if (delimiter.empty()) {
            MORVA_TRY(arg, consume_arg());
            args.push_back(std::move(arg.tokens));
            continue;
        }
        // Up to the first place where the delimiter follows outside every group of the
        // argument's own; the end of the input or of the group around the use comes first
        // when the use lacks it.
        std::vector<Token> read;
        std::size_t depth = 0;
        while (depth > 0 || !ends_with(read, delimiter)) {
            Token token = pop_token();
            if (token.is_eof() || (token.is("}") && depth == 0)) return error::fail(kMismatch);
            if (token.is("{")) ++depth;
            if (token.is("}")) --depth;
            read.push_back(std::move(token));
        }
        read.resize(read.size() - delimiter.size());
        // As in TeX, braces around the whole argument are not part of it.
        if (is_one_group(read)) {
            read.pop_back();
            read.erase(read.begin());
        }
        args.push_back(StackTokens::from_reading(ReadingTokens(std::move(read))));
    }
    return args;
}

}  // namespace morva_parser::macro_expander

#include "morva-parser/src/macro_expander/macro_namespace.hpp"

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/number_text.hpp"
#include "morva-types/src/format.hpp"

namespace morva_parser::macro_expander {

TextBody::TextBody(std::string_view replacement)
    : text(replacement), num_args(text_parameter_count(text)) {
    if (num_args > 0) return;
    std::vector<morva_lexer::token::Token> reading;
    morva_lexer::lexer::Lexer lexer(text);
    for (auto span = lexer.next_span(); !span.eof; span = lexer.next_span()) {
        reading.emplace_back(span.text, span.loc());
        literal_cost.bytes += span.text.size();
    }
    literal_cost.tokens = reading.size();
    tokens = StackTokens::from_reading(morva_lexer::token::ReadingTokens(std::move(reading)));
}

std::optional<Cost> body_cost(const MacroBody& body) {
    const auto* tokens = std::get_if<TokensBody>(&body);
    if (!tokens) return Cost{};
    Cost cost{tokens->tokens.size(), 0, 0};
    for (const auto& t : tokens->tokens.raw()) {
        if (__builtin_add_overflow(cost.bytes, t.text.size(), &cost.bytes)) return std::nullopt;
    }
    return cost;
}

SharedMacro make_macro(MacroBody body) {
    std::optional<Cost> cost = body_cost(body);
    return std::make_shared<const StoredMacro>(StoredMacro{cost, std::move(body)});
}

MacroNamespace::MacroNamespace(const MacroMap* builtins) : builtins_(builtins) {
    if (builtins_ && builtins_ == &macro_expander::builtins()) {
        builtin_first_bytes_ = &builtin_first_bytes();
    }
}

SharedMacro MacroNamespace::get_shared(std::string_view name) const {
    // Asked for every token; most parses define nothing, and an empty map still hashes the name.
    if (!current_.empty() &&
        (name.empty() || current_first_bytes_[static_cast<unsigned char>(name.front())])) {
        if (auto it = current_.find(name); it != current_.end()) return it->second;
    }
    if (builtins_ && !builtins_->empty()) {
        if (builtin_first_bytes_ && !name.empty() &&
            !(*builtin_first_bytes_)[static_cast<unsigned char>(name.front())]) {
            return nullptr;
        }
        if (auto it = builtins_->find(name); it != builtins_->end()) return it->second;
    }
    return nullptr;
}

void MacroNamespace::set_shared(std::string_view name, SharedMacro macro) {
    auto it = current_.find(name);
    if (open_groups_ > 0) {
        if (undo_.empty() || undo_.back().level != open_groups_) {
            undo_.push_back({open_groups_, {}});
        }
        UndoMap& innermost = undo_.back().previous;
        if (innermost.find(name) == innermost.end()) {
            innermost.emplace(std::string(name), it == current_.end() ? nullptr : it->second);
        }
    }
    if (it != current_.end()) {
        it->second = std::move(macro);
    } else {
        note_first_byte(name);
        current_.emplace(std::string(name), std::move(macro));
    }
}

void MacroNamespace::set_global(std::string_view name, SharedMacro macro) {
    for (SavedGroup& group : undo_) {
        if (auto it = group.previous.find(name); it != group.previous.end()) {
            group.previous.erase(it);
        }
    }
    if (auto it = current_.find(name); it != current_.end()) {
        it->second = std::move(macro);
    } else {
        note_first_byte(name);
        current_.emplace(std::string(name), std::move(macro));
    }
}

void MacroNamespace::end_group() {
    if (open_groups_ == 0) return;
    const std::size_t level = open_groups_--;
    if (undo_.empty() || undo_.back().level != level) return;
    UndoMap saved = std::move(undo_.back().previous);
    undo_.pop_back();
    for (auto& [name, previous] : saved) {
        if (previous) {
            current_.insert_or_assign(name, std::move(previous));
        } else if (auto it = current_.find(name); it != current_.end()) {
            current_.erase(it);
        }
    }
}

void MacroNamespace::end_all_groups() {
    while (open_groups_ > 0) end_group();
}

error::Result<StackTokens> handle_newcommand(MacroExpander& expander, bool exists_ok,
                                             bool nonexists_ok) {
    MORVA_TRY(name_arg, expander.consume_arg());
    const std::string name =
        name_arg.tokens.empty() ? std::string() : std::string(name_arg.tokens.first().text);

    const bool defined = expander.is_defined(name);
    if (!defined && !nonexists_ok) {
        return error::fail(morva_types::text::format(
            "\\renewcommand{{{}}} when command {} does not yet exist; use \\newcommand", name,
            name));
    }
    if (defined && !exists_ok) {
        return error::fail(morva_types::text::format(
            "\\newcommand{{{}}} attempting to redefine {}; use \\renewcommand", name, name));
    }

    std::size_t num_args = 0;
    expander.consume_spaces();
    if (expander.future().text == "[") {
        expander.pop_token();
        const morva_lexer::token::Token count = expander.pop_token();
        num_args = number_text::parse_unsigned(count.text).value_or(0);
        if (expander.pop_token().text != "]") return error::fail("Expected ] in \\newcommand");
    }

    MORVA_TRY(body, expander.consume_arg());
    expander.macros.set_shared(name, make_macro(TokensBody{std::move(body.tokens), num_args}));
    return StackTokens();
}

}  // namespace morva_parser::macro_expander

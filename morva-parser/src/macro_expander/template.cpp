/*
 * Substitutes macro arguments into a macro body in two passes that read the same body through
 * Items. Items walks the body in reading order, through a lexer over a text body or backwards
 * through a stack-ordered token list, and turns "#k" into an argument reference and "##" into a
 * single "#". expand first counts the uses of each argument and the literal cost, charges the
 * whole expansion to the budget, and only then builds the output. On its last use an argument's
 * tokens are moved; every earlier use copies them.
 */
#include "morva-parser/src/macro_expander/template.hpp"

#include "morva-parser/src/number_text.hpp"

namespace morva_parser::macro_expander::templates {

using expansion_budget::Cost;

Token Item::to_token() const {
    Token t(text, loc);
    t.noexpand = noexpand;
    t.treat_as_relax = treat_as_relax;
    return t;
}

// A text body gets its own lexer. A token body is only pointed to, so the list must outlive this
// reader.
Items::Items(const Template& tmpl) : num_args_(tmpl.num_args) {
    if (const auto* text = std::get_if<std::string_view>(&tmpl.source)) {
        lexer_.emplace(*text);
    } else {
        tokens_ = std::get<const StackTokens*>(tmpl.source);
    }
}

std::optional<Item> Items::read_source() {
    if (lexer_) {
        const morva_lexer::lexer::Span span = lexer_->next_span();
        if (span.eof) return std::nullopt;
        return Item{false, 0, span.text, span.loc()};
    }
    const auto& raw = tokens_->raw();
    if (cursor_ >= raw.size()) return std::nullopt;
    // In stack order the first token to read is at the back, so the cursor counts from the end: a
    // cursor of 0 reads raw[size - 1].
    const Token& t = raw[raw.size() - 1 - cursor_++];
    return Item{false, 0, t.text, t.loc, t.noexpand, t.treat_as_relax};
}

std::optional<Item> Items::next() {
    std::optional<Item> item;
    if (lookahead_) {
        item = std::move(*lookahead_);
        lookahead_.reset();
    } else {
        item = read_source();
    }
    if (!item) return std::nullopt;
    // A body without parameters treats "#" as an ordinary token.
    if (num_args_ == 0 || item->text != "#") return item;

    // One item is read ahead. When it is not consumed here, it stays in lookahead_ and the next
    // call returns it.
    lookahead_ = read_source();
    const std::optional<Item>& following = *lookahead_;
    if (!following) return item;  // a trailing "#"; the end is reported by the next call
    // The second "#" of a pair comes back as a literal and cannot start a reference, so "##1"
    // gives "#" and then "1".
    if (following->text == "#") {
        Item second = *following;
        lookahead_.reset();
        return second;
    }
    // After "#", a "+" or "-" leaves the "#" literal; the sign comes out on the next call.
    if (following->text == "+" || following->text == "-") return item;
    const std::optional<std::uint64_t> k = number_text::parse_unsigned(following->text);
    // Only 1..num_args forms a reference. With two arguments, "#2" gives index 1, while "#3" or
    // "#0" leaves the "#" literal, and the number follows as the next item.
    if (k && *k >= 1 && *k <= num_args_) {
        lookahead_.reset();
        return Item{true, static_cast<std::size_t>(*k - 1), {}, {}};
    }
    return item;
}

error::Result<StackTokens> expand(const Template& tmpl, std::vector<StackTokens> args,
                                  const expansion_budget::ExpansionBudget& budget) {
    // First pass: how often each argument is used and what the literal tokens cost.
    std::vector<std::uint64_t> uses(args.size(), 0);
    Cost literals;
    {
        Items items(tmpl);
        while (std::optional<Item> item = items.next()) {
            if (item->is_parameter) {
                // References beyond the supplied arguments are skipped in both passes, so they
                // expand to nothing.
                if (item->argument >= uses.size()) continue;
                // A count that would wrap is refused by charging an absent cost, which turns it
                // into a budget error.
                if (uses[item->argument] == UINT64_MAX) {
                    return std::unexpected(budget.charge(std::nullopt, "parameter references")
                                               .error()
                                               .to_parse_error());
                }
                ++uses[item->argument];
            } else {
                ++literals.tokens;  // cannot overflow: each literal is a distinct source token
                literals.bytes += item->text.size();
            }
        }
    }

    // The first use of an argument moves its tokens; every further use copies them.
    std::optional<Cost> total = literals;
    for (std::size_t i = 0; i < args.size() && total; ++i) {
        // An argument used once or not at all adds nothing, because its tokens are moved. A
        // 4-token argument used three times adds two copies, that is 8 tokens.
        if (uses[i] < 2) continue;
        Cost one{args[i].size(), 0, 0};
        for (const Token& t : args[i].raw()) {
            if (__builtin_add_overflow(one.bytes, t.text.size(), &one.bytes)) {
                // An overflow empties total. The loop then stops, and budget.charge refuses the
                // empty cost.
                total.reset();
                break;
            }
        }
        if (!total) break;
        const std::optional<Cost> copies = expansion_budget::checked_mul(one, uses[i] - 1);
        total = copies ? expansion_budget::checked_add(*total, *copies) : std::nullopt;
    }
    if (auto charged = budget.charge(total, "macro replacement"); !charged) {
        return std::unexpected(charged.error().to_parse_error());
    }

    // Second pass: build the expansion in reading order.
    std::vector<Token> out;
    // The reserve uses the charged count, which leaves out the first use of each argument, so the
    // vector may still grow.
    out.reserve(total->tokens);
    Items items(tmpl);
    while (std::optional<Item> item = items.next()) {
        if (!item->is_parameter) {
            out.push_back(item->to_token());
            continue;
        }
        if (item->argument >= args.size()) continue;
        // Arguments are in stack order, so they are walked backwards to append in reading order.
        std::vector<Token>& arg = args[item->argument].raw();  // stack order
        // The last use left moves the tokens and clears the argument; every earlier use copies
        // them.
        if (--uses[item->argument] == 0) {
            for (auto it = arg.rbegin(); it != arg.rend(); ++it) out.push_back(std::move(*it));
            arg.clear();
        } else {
            out.insert(out.end(), arg.rbegin(), arg.rend());
        }
    }
    // The result is built in reading order and handed back in stack order.
    return StackTokens::from_reading(morva_lexer::token::ReadingTokens(std::move(out)));
}

}  // namespace morva_parser::macro_expander::templates

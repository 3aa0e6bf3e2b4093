#include "morva-parser/src/mhchem/mhchem.hpp"

#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/runtime_ctx.hpp"
#include "morva-parser/src/mhchem/texify.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::mhchem {

ArgumentText::ArgumentText(const expansion_budget::ExpansionBudget& budget)
    : budget_(budget), used_(budget.used()), room_(budget.limits().bytes - used_.bytes) {}

void ArgumentText::take(const morva_lexer::token::Token& token) {
    if (!started_) {
        position_ = token.loc.start;
        started_ = true;
    }
    if (token.loc.start > position_) {
        add(" ");
        position_ = token.loc.start;
    }
    add(token.text);
    if (__builtin_add_overflow(position_, token.text.size(), &position_)) position_ = SIZE_MAX;
}

void ArgumentText::add(std::string_view text) {
    if (refused_) return;
    if (text.size() > room_ - taken_) {
        // What charging this text alone would have been told; the rest is read past.
        expansion_budget::Cost used = used_;
        used.bytes += taken_;
        refused_ = expansion_budget::ResourceExceeded{expansion_budget::Cost{0, text.size(), 0},
                                                      "text append", used, budget_.limits(),
                                                      budget_.macro_calls()};
        return;
    }
    taken_ += text.size();
    text_ += text;
}

error::Result<std::string> ArgumentText::finish() && {
    if (refused_) return std::unexpected(error::MhchemError(*refused_));
    if (taken_ > 0)
        MHCHEM_TRY_STATUS(budget_.charge(expansion_budget::Cost{0, taken_, 0}, "text append"));
    return std::move(text_);
}

std::optional<std::string_view> argument_bytes_as_text(
    std::string_view bytes, const expansion_budget::ExpansionBudget& budget) {
    if (bytes.ends_with(' ')) return std::nullopt;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\t' || c == '\n' || c == '\r') return std::nullopt;
        if (c == ' ' && i + 1 < bytes.size() && bytes[i + 1] == ' ') return std::nullopt;
    }
    // The texts all fit exactly when their sum fits; a refusal is left to the texts one by one.
    if (bytes.size() > budget.limits().bytes - budget.used().bytes) return std::nullopt;
    if (!bytes.empty() && !budget.charge(expansion_budget::Cost{0, bytes.size(), 0}, "text append"))
        return std::nullopt;
    return bytes;
}

error::Result<std::string> arg_tokens_with_resources(
    const morva_lexer::token::StackTokens& tokens,
    const expansion_budget::ExpansionBudget& budget) {
    ArgumentText text(budget);
    const auto& raw = tokens.raw();
    for (auto it = raw.rbegin(); it != raw.rend(); ++it) text.take(*it);
    return std::move(text).finish();
}

namespace {

error::Result<std::string> convert(const RuntimeCtx& ctx, std::string_view text,
                                   std::string_view mode) {
    MHCHEM_TRY(nodes, engine::go_machine(ctx, text_util::trim_unicode_white_space(text),
                                         mode == "ce" ? NamedMachine::Ce : NamedMachine::Pu));
    return texify::go_whole(nodes, ctx.depth, ctx.charges);
}

}  // namespace

error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget) {
    return chem_parse_str_with_resources(text, mode, depth, budget, Writing::AsMade);
}

error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget, Writing writing) {
    const RuntimeCtx ctx{data::MHCHEM_DATA.get(), depth, budget};
    if (mode != "ce" && mode != "pu") {
        return error::fail("unknown mhchem mode (expected ce|pu): " + std::string(mode));
    }
    // The conversion writes the whole output, so its first run may write nodes as they are made.
    ctx.may_write_now = writing == Writing::AsMade;
    return ctx.charges.on_tally([&]() -> error::Result<std::string> {
        auto tex = convert(ctx, text, mode);
        // A first run that writes nodes as they are made need charge only the right total when
        // it succeeds: when it fails, the second run charges text by text and fails where
        // single charges fail, with the account they leave.
        if (!tex && ctx.writing_now()) ctx.charges.give_up_tally();
        return tex;
    });
}

}  // namespace morva_parser::mhchem

#include "morva-parser/src/mhchem/mhchem.hpp"

#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/runtime_ctx.hpp"
#include "morva-parser/src/mhchem/texify.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::mhchem {

error::Result<std::string> arg_tokens_with_resources(
    const morva_lexer::token::StackTokens& tokens,
    const expansion_budget::ExpansionBudget& budget) {
    if (tokens.empty()) return std::string();
    Charges charges(budget);
    return charges.on_tally([&]() -> error::Result<std::string> {
        std::string text;
        const auto& raw = tokens.raw();
        std::size_t position = raw.back().loc.start;
        for (auto it = raw.rbegin(); it != raw.rend(); ++it) {
            if (it->loc.start > position) {
                MHCHEM_TRY_STATUS(charges.append(text, " "));
                position = it->loc.start;
            }
            MHCHEM_TRY_STATUS(charges.append(text, it->text));
            if (__builtin_add_overflow(position, it->text.size(), &position)) position = SIZE_MAX;
        }
        return text;
    });
}

error::Result<std::string> chem_parse_str_with_resources(
    std::string_view text, std::string_view mode, const stack_safety::DepthHandle& depth,
    const expansion_budget::ExpansionBudget& budget) {
    const RuntimeCtx ctx{data::MHCHEM_DATA.get(), depth, budget};
    if (mode != "ce" && mode != "pu") {
        return error::fail("unknown mhchem mode (expected ce|pu): " + std::string(mode));
    }
    return ctx.charges.on_tally([&]() -> error::Result<std::string> {
        MHCHEM_TRY(nodes, engine::go_machine(ctx, text_util::trim_unicode_white_space(text), mode));
        return texify::go_scoped(nodes, false, ctx.depth, ctx.charges, false);
    });
}

}  // namespace morva_parser::mhchem

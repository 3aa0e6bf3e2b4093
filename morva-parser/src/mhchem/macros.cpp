// The native macros \ce and \pu: they read one argument, convert it with the chemistry engine
// and hand the resulting TeX back to the expander as tokens.

#include <array>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/mhchem/mhchem.hpp"
#include "morva-parser/src/mhchem/tex_tokens.hpp"

namespace morva_parser::macro_expander {

namespace {

error::Result<StackTokens> chemistry_macro(MacroExpander& expander, std::string_view mode,
                                           std::string_view prefix) {
    // The argument's text is built as it is read: a long argument's tokens are never listed.
    mhchem::ArgumentText argument(expander.budget);
    MORVA_TRY_STATUS(expander.consume_arg_each(argument));
    auto text = std::move(argument).finish();
    if (!text) return error::fail(text.error().display());
    auto tex =
        mhchem::chem_parse_str_with_resources(*text, mode, expander.depth_state, expander.budget);
    if (!tex) return error::fail(std::string(prefix) + tex.error().display());
    // Kept in the parse's arena for as long as the tokens that view it.
    return mhchem::lex_tex_in_one_charge(expander.arena.keep(std::move(*tex)), expander.budget);
}

error::Result<StackTokens> ce_macro(MacroExpander& expander) {
    return chemistry_macro(expander, "ce", "\\ce: ");
}

error::Result<StackTokens> pu_macro(MacroExpander& expander) {
    return chemistry_macro(expander, "pu", "\\pu: ");
}

constexpr std::array<NativeMacro, 2> kMhchemMacros{{
    {"\\ce", &ce_macro},
    {"\\pu", &pu_macro},
}};

}  // namespace

const std::span<const NativeMacro> MHCHEM_MACROS(kMhchemMacros);

}  // namespace morva_parser::macro_expander

// The native macros \ce and \pu: they read one argument, convert it with the chemistry engine
// and hand the resulting TeX back to the expander as tokens.

#include <array>
#include <optional>
#include <string>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/mhchem/mhchem.hpp"
#include "morva-parser/src/mhchem/tex_tokens.hpp"

namespace morva_parser::macro_expander {

namespace {

// The text of the argument, as mhchem::ArgumentText builds it from its tokens.
struct ArgumentText {
    std::optional<std::string> built;  // when it had to be built
    std::string_view bytes;            // else the input's bytes
    std::string_view view() const { return built ? std::string_view(*built) : bytes; }
};

error::Result<ArgumentText> argument_text(MacroExpander& expander) {
    // Most arguments are the input's bytes as they are, which need no tokens at all.
    if (const auto bytes = expander.braced_input_argument()) {
        if (const auto text = mhchem::argument_bytes_as_text(*bytes, expander.budget)) {
            expander.skip_braced_input_argument(*bytes);
            return ArgumentText{std::nullopt, *text};
        }
    }
    // Otherwise the text is built as the argument is read: its tokens are never listed.
    mhchem::ArgumentText argument(expander.budget);
    MORVA_TRY_STATUS(expander.consume_arg_each(argument));
    auto text = std::move(argument).finish();
    if (!text) return error::fail(text.error().display());
    return ArgumentText{std::move(*text), {}};
}

error::Result<StackTokens> chemistry_macro(MacroExpander& expander, std::string_view mode,
                                           std::string_view prefix) {
    MORVA_TRY(text, argument_text(expander));
    auto tex = mhchem::chem_parse_str_with_resources(text.view(), mode, expander.depth_state,
                                                     expander.budget);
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

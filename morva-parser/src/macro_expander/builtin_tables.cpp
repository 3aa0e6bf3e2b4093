/*
 * Lists the built-in macros that are not plain replacement texts. Each row pairs a
 * control-sequence name with either a native function or a replacement text. The rows are
 * published as spans that build_builtin_macros in builtins.cpp walks to fill the process-wide
 * macro map.
 */
#include <array>

#include "morva-parser/src/macro_expander/builtins.hpp"
#include "morva-parser/src/macro_expander/native_macros.hpp"

namespace morva_parser::macro_expander {

// The rows of the built-in tables are added here by the command families that own them.
namespace {
// Two of the rows, \operatorname and \tripledash, hold a replacement string instead of a function
// pointer; native_body turns such a row into a text body rather than a function body.
constexpr std::array<NativeMacro, 23> kFunctionMacros{{
    {"\\noexpand", &natives::noexpand},
    {"\\@firstoftwo", &natives::first_of_two},
    {"\\@secondoftwo", &natives::second_of_two},
    {"\\@ifnextchar", &natives::if_next_char},
    {"\\@ifstar", &natives::if_star},
    {"\\TextOrMath", &natives::text_or_math},
    {"\\dots", &natives::dots},
    {"\\dotso", &natives::dotso},
    {"\\dotsc", &natives::dotsc},
    {"\\cdots", &natives::cdots},
    {"\\newcommand", &natives::newcommand},
    {"\\renewcommand", &natives::renewcommand},
    {"\\providecommand", &natives::providecommand},
    {"\\char", &natives::char_number},
    {"\\operatorname", "\\@ifstar\\operatornamewithlimits\\operatorname@"},
    {"\\message", &natives::discard_argument},
    {"\\errmessage", &natives::discard_argument},
    {"\\htmlClass", &natives::keep_content},
    {"\\htmlData", &natives::keep_content},
    {"\\htmlId", &natives::keep_content},
    {"\\bra@ket", &natives::bra_ket},
    {"\\bra@set", &natives::bra_set},
    {"\\tripledash",
     "{\\vphantom{-}\\raisebox{2.56mu}{$\\mkern2mu\\tiny\\text{-}\\mkern1mu\\text{-}"
     "\\mkern1mu\\text{-}\\mkern2mu$}}"},
}};
}  // namespace

// Spans view the row arrays without copying them; build_builtin_macros reads the text rows first
// and then the function rows, so a function row replaces a text row of the same name.
const std::span<const BuiltinTextMacro> BUILTIN_TEXT_MACROS(TEXT_MACRO_ROWS);
const std::span<const NativeMacro> FUNCTION_MACROS(kFunctionMacros);

}  // namespace morva_parser::macro_expander

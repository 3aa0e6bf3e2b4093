#include "morva-parser/src/macro_expander/builtins.hpp"

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander {

namespace {

MacroMap build_builtins() {
    MacroExpander scratch("", ExpansionBudget(), stack_safety::make_depth_state(), nullptr);
    for (const BuiltinTextMacro& row : BUILTIN_TEXT_MACROS) {
        scratch.macros.set_shared(row.name, make_macro(TextBody{std::string(row.text)}));
    }
    for (const auto* natives : {&FUNCTION_MACROS, &MHCHEM_MACROS}) {
        for (const NativeMacro& native : *natives) {
            scratch.macros.set_shared(native.name, make_macro(FunctionBody{native.function}));
        }
    }
    return std::move(scratch.macros).take_current();
}

}  // namespace

const MacroMap& builtins() {
    static const MacroMap map = build_builtins();
    return map;
}

}  // namespace morva_parser::macro_expander

#include "morva-parser/src/macro_expander/builtins.hpp"

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander {

namespace {

MacroBody body_of(const NativeMacro& native) {
    if (const auto* text = std::get_if<std::string_view>(&native.body)) {
        return TextBody{std::string(*text)};
    }
    return FunctionBody{std::get<MacroFunction>(native.body)};
}

MacroMap build_builtins() {
    MacroExpander scratch("", ExpansionBudget(), stack_safety::make_depth_state(), nullptr);
    for (const BuiltinTextMacro& row : BUILTIN_TEXT_MACROS) {
        scratch.macros.set_shared(row.name, make_macro(TextBody{std::string(row.text)}));
    }
    for (const auto* natives : {&FUNCTION_MACROS, &MHCHEM_MACROS}) {
        for (const NativeMacro& native : *natives) {
            scratch.macros.set_shared(native.name, make_macro(body_of(native)));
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

#include "morva-parser/src/macro_expander/builtins.hpp"

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander {

namespace {

MacroBody native_body(const NativeMacro& native) {
    if (const auto* text = std::get_if<std::string_view>(&native.body)) {
        return TextBody{*text};
    }
    return FunctionBody{std::get<MacroFunction>(native.body)};
}

}  // namespace

MacroMap build_builtin_macros() {
    MacroExpander scratch("", ExpansionBudget(), stack_safety::make_depth_state(), nullptr);
    for (const BuiltinTextMacro& row : BUILTIN_TEXT_MACROS) {
        scratch.macros.set_shared(row.name, make_macro(TextBody{row.text}));
    }
    for (const auto* natives : {&FUNCTION_MACROS, &MHCHEM_MACROS}) {
        for (const NativeMacro& native : *natives) {
            scratch.macros.set_shared(native.name, make_macro(native_body(native)));
        }
    }
    return std::move(scratch.macros).take_current();
}

namespace {

struct BuiltinTable {
    MacroMap map;
    FirstBytes first_bytes{};
};

BuiltinTable make_builtin_table() {
    BuiltinTable table{build_builtin_macros()};
    for (const auto& entry : table.map) {
        if (!entry.first.empty())
            table.first_bytes[static_cast<unsigned char>(entry.first[0])] = true;
    }
    return table;
}

const BuiltinTable& builtin_table() {
    static const BuiltinTable table = make_builtin_table();
    return table;
}

}  // namespace

const MacroMap& builtins() {
    return builtin_table().map;
}

const FirstBytes& builtin_first_bytes() {
    return builtin_table().first_bytes;
}

}  // namespace morva_parser::macro_expander

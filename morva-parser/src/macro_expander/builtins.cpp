/*
 * Builds the process-wide map of built-in macros on first use, from the text rows, the function
 * rows and the mhchem rows. Beside the map it keeps a flag per byte marking which bytes start some
 * built-in name. builtins() and builtin_lookups() both reach the same function-local static, so
 * the table is built once and only read afterwards.
 */
#include "morva-parser/src/macro_expander/builtins.hpp"

#include "morva-parser/src/macro_expander.hpp"

namespace morva_parser::macro_expander {

namespace {

// A row holding a string_view becomes a text body; otherwise the row must hold a MacroFunction.
MacroBody native_body(const NativeMacro& native) {
    if (const auto* text = std::get_if<std::string_view>(&native.body)) {
        return TextBody{*text};
    }
    return FunctionBody{std::get<MacroFunction>(native.body)};
}

}  // namespace

MacroMap build_builtin_macros() {
    // Straight into the map: a later row of a name replaces the earlier one, as a definition
    // at the outermost level would.
    MacroMap map;
    // Reserves one slot per row; duplicate names only leave the final size smaller.
    map.reserve(BUILTIN_TEXT_MACROS.size() + FUNCTION_MACROS.size() + MHCHEM_MACROS.size());
    for (const BuiltinTextMacro& row : BUILTIN_TEXT_MACROS) {
        map.insert_or_assign(std::string(row.name), make_macro(TextBody{row.text}));
    }
    // Function rows, then mhchem rows, go in after the text rows, so the last row listed for a
    // name wins.
    for (const auto* natives : {&FUNCTION_MACROS, &MHCHEM_MACROS}) {
        for (const NativeMacro& native : *natives) {
            map.insert_or_assign(std::string(native.name), make_macro(native_body(native)));
        }
    }
    return map;
}

namespace {

struct BuiltinTable {
    MacroMap map;
    FirstBytes first_bytes{};

    // Marks the first byte of every non-empty name, so a name whose first byte is unmarked cannot
    // be a built-in.
    [[gnu::cold]] BuiltinTable() : map(build_builtin_macros()) {
        for (const auto& entry : map) {
            if (!entry.first.empty())
                first_bytes[static_cast<unsigned char>(entry.first[0])] = true;
        }
    }
};

const BuiltinTable& builtin_table() {
    // Initialized on the first call, with the language's one-time guarantee, and read-only
    // afterwards.
    static const BuiltinTable table;
    return table;
}

}  // namespace

const MacroMap& builtins() {
    return builtin_table().map;
}

// Both pointers refer to the static table and stay valid for the rest of the process.
BuiltinLookups builtin_lookups() {
    const BuiltinTable& table = builtin_table();
    return {&table.map, &table.first_bytes};
}

}  // namespace morva_parser::macro_expander

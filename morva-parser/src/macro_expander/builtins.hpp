#pragma once

// The process-wide built-in macros: the text macros of BUILTIN_TEXT_MACROS, then the native
// macros, loaded once into a scratch expander whose definitions become BUILTINS.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <variant>

#include "morva-parser/src/macro_expander/macro_namespace.hpp"

namespace morva_parser::macro_expander {

struct BuiltinTextMacro {
    std::string_view name;  // a control sequence with its backslash, or a single character
    std::string_view text;  // the replacement text
};

// The rows of the generated table (builtin_text_macros_data.cpp), in table order.
inline constexpr std::size_t TEXT_MACRO_COUNT = 262;
extern const std::array<BuiltinTextMacro, TEXT_MACRO_COUNT> TEXT_MACRO_ROWS;

// In table order; a later row of the same name replaces an earlier one.
extern const std::span<const BuiltinTextMacro> BUILTIN_TEXT_MACROS;

// One entry of a registration sequence: mostly a native function, but a few entries of the
// sequence are replacement texts that must replace a text row loaded before them.
struct NativeMacro {
    std::string_view name;
    std::variant<MacroFunction, std::string_view> body;
};

// The native macros in registration order, each replacing a text macro of the same name.
extern const std::span<const NativeMacro> FUNCTION_MACROS;
extern const std::span<const NativeMacro> MHCHEM_MACROS;

// What a parse's namespace reads of BUILTINS, found in one call when the namespace is made.
struct BuiltinLookups {
    const MacroMap* map;
    const FirstBytes* first_bytes;
};
BuiltinLookups builtin_lookups();

// Loads the tables into a fresh map. BUILTINS is made by one call, on first use; the benchmarks
// call it to time the making.
MacroMap build_builtin_macros();

}  // namespace morva_parser::macro_expander

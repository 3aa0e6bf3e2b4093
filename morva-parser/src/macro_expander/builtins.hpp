#pragma once

// The process-wide built-in macros: the text macros of BUILTIN_TEXT_MACROS, then the native
// macros, loaded once into a scratch expander whose definitions become BUILTINS.

#include <span>
#include <string_view>

#include "morva-parser/src/macro_expander/macro_namespace.hpp"

namespace morva_parser::macro_expander {

struct BuiltinTextMacro {
    std::string_view name;  // a control sequence with its backslash, or a single character
    std::string_view text;  // the replacement text
};

// In table order; a later row of the same name replaces an earlier one.
extern const std::span<const BuiltinTextMacro> BUILTIN_TEXT_MACROS;

struct NativeMacro {
    std::string_view name;
    MacroFunction function;
};

// The native macros in registration order, each replacing a text macro of the same name.
extern const std::span<const NativeMacro> FUNCTION_MACROS;
extern const std::span<const NativeMacro> MHCHEM_MACROS;

}  // namespace morva_parser::macro_expander

#include <array>

#include "morva-parser/src/macro_expander/builtins.hpp"

namespace morva_parser::macro_expander {

// The rows of the built-in tables are added here by the command families that own them.
namespace {
constexpr std::array<BuiltinTextMacro, 0> kTextMacros{};
constexpr std::array<NativeMacro, 0> kFunctionMacros{};
}  // namespace

const std::span<const BuiltinTextMacro> BUILTIN_TEXT_MACROS(kTextMacros);
const std::span<const NativeMacro> FUNCTION_MACROS(kFunctionMacros);

}  // namespace morva_parser::macro_expander

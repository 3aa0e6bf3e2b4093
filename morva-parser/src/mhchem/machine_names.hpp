#pragma once

// The machines that the actions and the conversion run by name, found once when the data is
// loaded rather than by their names at every run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morva_parser::mhchem {

enum class NamedMachine : std::uint8_t {
    Ce,
    A,
    Bd,
    Pq,
    O,
    Oxidation,
    Text,
    TexMath,
    TexMathTight,
    Digits,  // "9,9"
    Pu,
    Pu2,
    PuDigits,  // "pu-9,9"
};

inline constexpr std::size_t kNamedMachines = 13;

// Their names, in the order of NamedMachine.
inline constexpr std::array<std::string_view, kNamedMachines> kNamedMachineNames = {
    "ce",  "a",  "bd",   "pq",     "o", "oxidation", "text", "tex-math", "tex-math tight",
    "9,9", "pu", "pu-2", "pu-9,9",
};

constexpr std::string_view name_of(NamedMachine machine) {
    return kNamedMachineNames[static_cast<std::size_t>(machine)];
}

}  // namespace morva_parser::mhchem

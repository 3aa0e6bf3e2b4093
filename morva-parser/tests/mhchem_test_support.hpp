#pragma once

#include <string>
#include <string_view>

#include "morva-parser/src/mhchem/mhchem.hpp"

namespace mhchem_test {

// The TeX of a notation with a fresh budget and depth counter; the error's display on failure.
inline std::string tex(std::string_view mode, std::string_view text) {
    auto result = morva_parser::mhchem::chem_parse_str_with_resources(
        text, mode, morva_parser::stack_safety::make_depth_state(),
        morva_parser::expansion_budget::ExpansionBudget());
    if (!result) return "error: " + result.error().display();
    return *result;
}

inline std::string ce(std::string_view text) {
    return tex("ce", text);
}
inline std::string pu(std::string_view text) {
    return tex("pu", text);
}

}  // namespace mhchem_test

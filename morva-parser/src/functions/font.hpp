#pragma once

// Font commands: \mathrm, \mathbf, \mathbb and their kin, \boldsymbol, \emph, and the old
// switches \rm, \bf, \it ... that set the rest of the group in a font.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::font {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::font

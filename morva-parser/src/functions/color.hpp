#pragma once

// Colour: \textcolor, \color (for the rest of the group), \colorbox and \fcolorbox.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::color {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::color

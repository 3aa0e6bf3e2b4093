#pragma once

// \hbox: a box of text.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::hbox {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::hbox

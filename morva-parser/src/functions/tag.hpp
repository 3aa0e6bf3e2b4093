#pragma once

// \tag: an equation's own label.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::tag {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::tag

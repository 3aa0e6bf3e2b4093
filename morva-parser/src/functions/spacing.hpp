#pragma once

// Fixed spaces (\quad, \qquad, \enspace, \thinspace ... \nobreakspace, \hfill) and \hspace.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::spacing {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::spacing

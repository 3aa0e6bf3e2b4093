#pragma once

// \html@mathml, which keeps its HTML body, and \htmlStyle.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::htmlmathml {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::htmlmathml

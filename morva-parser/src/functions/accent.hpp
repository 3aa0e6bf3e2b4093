#pragma once

// Accents over and under a base: the math accents (\hat, \vec, \widehat, \overrightarrow ...),
// the text accents (\', \`, \^, \c, \v ... and \textcircled) and the under-accents
// (\underleftarrow, \utilde ...).

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::accent {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::accent

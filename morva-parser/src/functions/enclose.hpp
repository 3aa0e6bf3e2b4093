#pragma once

// Enclosures: \fbox, the cancellations \cancel, \bcancel, \xcancel and \sout, \phase, \slashed,
// \centernot and \angl.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::enclose {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

}  // namespace morva_parser::functions::enclose

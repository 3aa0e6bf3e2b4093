#pragma once

// Enclosures: \fbox, the cancellations \cancel, \bcancel, \xcancel and \sout, \phase, \slashed,
// \centernot and \angl.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::enclose {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \fbox{text}: the body in a frame.
HandlerResult handle_fbox(FunctionContext& context, Args args, OptArgs optional_args);
// \angl{text}: the actuarial angle over and right of the body.
HandlerResult handle_angl(FunctionContext& context, Args args, OptArgs optional_args);
// \cancel \bcancel \xcancel \sout \phase \slashed \centernot {body}: the command names what the
// layout draws across or around the body.
HandlerResult handle_cancel(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::enclose

#pragma once

// Accents over and under a base: the math accents (\hat, \vec, \widehat, \overrightarrow ...),
// the text accents (\', \`, \^, \c, \v ... and \textcircled) and the under-accents
// (\underleftarrow, \utilde ...).

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::accent {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \hat{x}, \widehat{xy}, \overrightarrow{AB} ...: an accent over the argument.
HandlerResult handle_accent(FunctionContext& context, Args args, OptArgs optional_args);
// \'{e}, \"{a}, \c{c}, \textcircled{a} ...: an accent set as text, also in math.
HandlerResult handle_text_accent(FunctionContext& context, Args args, OptArgs optional_args);
// \underleftarrow{x}, \utilde{AB} ...: a stretchy mark under the argument.
HandlerResult handle_accent_under(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::accent

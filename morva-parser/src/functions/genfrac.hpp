#pragma once

// Fraction-like commands: \frac and its variants, the six-argument \genfrac, the infix
// operators \over, \choose, \atop, \brace, \brack, \above, and the internal commands that the
// parser calls in place of an infix operator.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::genfrac {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \frac \dfrac \tfrac \cfrac \binom \dbinom \tbinom \\atopfrac \\bracefrac \\brackfrac
HandlerResult handle_genfrac(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \genfrac{left}{right}{bar size}{style}{numerator}{denominator}
HandlerResult handle_genfrac_full(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \over \choose \atop \brace \brack
HandlerResult handle_infix(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \above{bar size}
HandlerResult handle_above_infix(FunctionContext& context, Args&& args, OptArgs&& optional_args);
// \\abovefrac{numerator}{the \above infix node}{denominator}
HandlerResult handle_abovefrac(FunctionContext& context, Args&& args, OptArgs&& optional_args);

}  // namespace morva_parser::functions::genfrac

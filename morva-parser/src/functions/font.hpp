#pragma once

// Font commands: \mathrm, \mathbf, \mathbb and their kin, \boldsymbol, \emph, and the old
// switches \rm, \bf, \it ... that set the rest of the group in a font.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::font {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \mathrm \mathit \mathbf \mathnormal \mathsfit \mathbb \mathcal \mathfrak \mathscr \mathsf
// \mathtt and the aliases \Bbb \bold \frak
HandlerResult handle_font(FunctionContext& context, Args args, OptArgs optional_args);
// \boldsymbol \bm: always an ordinary atom
HandlerResult handle_boldsymbol(FunctionContext& context, Args args, OptArgs optional_args);
// \rm \sf \tt \bf \it \cal: the rest of the group, up to an infix operator
HandlerResult handle_old_font(FunctionContext& context, Args args, OptArgs optional_args);
// \emph{text}
HandlerResult handle_emph(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::font

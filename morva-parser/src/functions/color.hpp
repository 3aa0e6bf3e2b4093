#pragma once

// Colour: \textcolor, \color (for the rest of the group), \colorbox and \fcolorbox.

#include "morva-parser/src/functions/registry.hpp"

namespace morva_parser::functions::color {

// Adds the family's rows to FUNCTIONS.
void register_functions(FunctionMap& map);

// \color[model]{colour}: colours what follows up to the end of the group.
HandlerResult handle_color(FunctionContext& context, Args args, OptArgs optional_args);
// \textcolor[model]{colour}{body}
HandlerResult handle_textcolor(FunctionContext& context, Args args, OptArgs optional_args);
// \colorbox{background}{text}
HandlerResult handle_colorbox(FunctionContext& context, Args args, OptArgs optional_args);
// \fcolorbox{border}{background}{text}
HandlerResult handle_fcolorbox(FunctionContext& context, Args args, OptArgs optional_args);

}  // namespace morva_parser::functions::color

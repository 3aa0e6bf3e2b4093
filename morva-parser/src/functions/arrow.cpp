// Extensible arrows with labels: \xrightarrow, \xleftarrow, \xmapsto, \xlongequal and their kin.

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::arrow {

using namespace parse_node;

namespace {

// \xrightarrow[below]{above} and its kin.
HandlerResult handle_arrow(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    // The braced label, set above the arrow. The row declares one mandatory argument, so index 0
    // is present and take_argument does not end the program.
    ParseNode above = take_argument(args, 0, context.func_name);
    // The bracketed label, set below the arrow. take_optional returns empty when the formula gave
    // no "[...]", so `below` then holds nothing.
    OptNode below(take_optional(optional_args, 0));
    // The command's own name goes into the node, so this one handler serves all twenty-two names.
    // The node takes the parser's current mode.
    return ParseNode(context.parser.mode,
                     XArrow{std::string(context.func_name), std::move(above), std::move(below)});
}

}  // namespace

// Registers the extensible labelled arrows. Every name shares one row: one mandatory label, one
// optional label, math mode only. A new arrow is added by appending its name here, and
// handle_arrow needs no change.
void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::XArrow,
                 .names = {"\\xleftarrow",        "\\xrightarrow",        "\\xLeftarrow",
                           "\\xRightarrow",       "\\xleftrightarrow",    "\\xLeftrightarrow",
                           "\\xhookleftarrow",    "\\xhookrightarrow",    "\\xmapsto",
                           "\\xrightharpoondown", "\\xrightharpoonup",    "\\xleftharpoondown",
                           "\\xleftharpoonup",    "\\xrightleftharpoons", "\\xleftrightharpoons",
                           "\\xlongequal",        "\\xtwoheadrightarrow", "\\xtwoheadleftarrow",
                           "\\xtofrom",           "\\xrightleftarrows",   "\\xrightequilibrium",
                           "\\xleftequilibrium"},
                 .args = 1,
                 .optional_args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_arrow)});
}

}  // namespace morva_parser::functions::arrow

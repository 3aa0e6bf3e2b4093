// Radicals: \sqrt with an optional index.

#include "morva-parser/src/functions/arguments.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::sqrt {

using namespace parse_node;

namespace {

// \sqrt[index]{radicand}
HandlerResult handle_sqrt(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    // The registration below declares one required and one optional argument, so slot 0 of args is
    // the radicand and slot 0 of optional_args is the bracketed index.
    ParseNode radicand = take_argument(args, 0, context.func_name);
    // The index stays optional in the node, so a plain \sqrt{x} and \sqrt[3]{x} produce the same
    // Sqrt kind.
    OptNode index(take_optional(optional_args, 0));
    return ParseNode(context.parser.mode, Sqrt{std::move(radicand), std::move(index)});
}

}  // namespace

void register_functions(FunctionMap& map) {
    // Only kMath is set here, unlike the size, text and spacing commands that also carry kText.
    define(map, {.kind = NodeKind::Sqrt,
                 .names = {"\\sqrt"},
                 .args = 1,
                 .optional_args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_sqrt)});
}

}  // namespace morva_parser::functions::sqrt

#include "morva-parser/src/functions/pmb.hpp"

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::pmb {

using namespace parse_node;

HandlerResult handle_pmb(FunctionContext& context, Args args, OptArgs) {
    std::string mclass = argument_shapes::binrel_class(args.front());
    return ParseNode(context.parser.mode,
                     Pmb{std::move(mclass), argument_shapes::as_list(std::move(args.front()))});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Pmb,
                 .names = {"\\pmb"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_pmb)});
}

}  // namespace morva_parser::functions::pmb

// \pmb: poor man's bold, the content drawn twice a little apart.

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::pmb {

using namespace parse_node;

namespace {

// \pmb{body}: spaced like the body's binary or relation symbol, or as an ordinary.
HandlerResult handle_pmb(FunctionContext& context, Args&& args, OptArgs&&) {
    std::string mclass = argument_shapes::binrel_class(args.front());
    return ParseNode(context.parser.mode,
                     Pmb{std::move(mclass), argument_shapes::as_list(std::move(args.front()))});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Pmb,
                 .names = {"\\pmb"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_pmb)});
}

}  // namespace morva_parser::functions::pmb

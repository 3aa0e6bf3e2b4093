#include "morva-parser/src/functions/vcenter.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::vcenter {

using namespace parse_node;

HandlerResult handle_vcenter(FunctionContext& context, Args args, OptArgs) {
    return ParseNode(context.parser.mode, VCenter{std::move(args.front())});
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::VCenter,
                 .names = {"\\vcenter"},
                 .args = 1,
                 .types = {A::Original},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_vcenter)});
}

}  // namespace morva_parser::functions::vcenter

// \vcenter: content centred on the math axis.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::vcenter {

using namespace parse_node;

namespace {

// \vcenter{body}
HandlerResult handle_vcenter(FunctionContext& context, Args&& args, OptArgs&&) {
    // The first argument is moved out without a check: this depends on the registration's .args =
    // 1 so that args always holds exactly one node.
    return ParseNode(context.parser.mode, VCenter{std::move(args.front())});
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    // Like \sqrt, \vcenter carries only kMath, and its single argument is declared with the
    // A::Original type.
    define(map, {.kind = NodeKind::VCenter,
                 .names = {"\\vcenter"},
                 .args = 1,
                 .types = {A::Original},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_vcenter)});
}

}  // namespace morva_parser::functions::vcenter

// Operator names written out: \operatorname@ and \operatornamewithlimits.

#include "morva-parser/src/functions/node_args.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::operatorname {

using namespace parse_node;

namespace {

// \operatorname@{name} and \operatornamewithlimits{name}, where \operatorname and its star
// form end.
HandlerResult handle_operatorname(FunctionContext& context, Args&& args, OptArgs&&) {
    const bool with_limits = context.func_name == "\\operatornamewithlimits";
    return ParseNode(context.parser.mode,
                     OperatorName{node_args::take_list(args, 0), with_limits, false, false});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::OperatorName,
                 .names = {"\\operatorname@", "\\operatornamewithlimits"},
                 .args = 1,
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_operatorname)});
}

}  // namespace morva_parser::functions::operatorname

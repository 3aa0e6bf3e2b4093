#include "morva-parser/src/functions/enclose.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::enclose {

using namespace parse_node;

namespace {

ParseNode enclosure(const FunctionContext& context, std::string label, ParseNode body) {
    return ParseNode(context.parser.mode,
                     Enclose{std::move(label), std::nullopt, std::nullopt, std::move(body)});
}

}  // namespace

HandlerResult handle_fbox(FunctionContext& context, Args args, OptArgs) {
    return enclosure(context, "\\fbox", std::move(args.front()));
}

HandlerResult handle_angl(FunctionContext& context, Args args, OptArgs) {
    return enclosure(context, "\\angl", std::move(args.front()));
}

HandlerResult handle_cancel(FunctionContext& context, Args args, OptArgs) {
    return enclosure(context, std::string(context.func_name), std::move(args.front()));
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"enclose::handle_fbox", &handle_fbox}, "enclose", 1, 0, types({A::Hbox}),
           kText | kMath, {"\\fbox"});
    define(map, {"enclose::handle_cancel", &handle_cancel}, "enclose", 1, 0, kUntyped, kMath,
           {"\\cancel", "\\bcancel", "\\xcancel", "\\phase", "\\slashed", "\\centernot"});
    define(map, {"enclose::handle_cancel", &handle_cancel}, "enclose", 1, 0, kUntyped,
           kText | kMath, {"\\sout"});
    define(map, {"enclose::handle_angl", &handle_angl}, "enclose", 1, 0, types({A::Hbox}), kMath,
           {"\\angl"});
}

}  // namespace morva_parser::functions::enclose

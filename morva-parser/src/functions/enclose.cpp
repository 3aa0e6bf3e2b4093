// Enclosures: \fbox, the cancellations \cancel, \bcancel, \xcancel and \sout, \phase, \slashed,
// \centernot and \angl.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::enclose {

using namespace parse_node;

namespace {

ParseNode enclosure(const FunctionContext& context, std::string label, ParseNode body) {
    return ParseNode(context.parser.mode,
                     Enclose{std::move(label), std::nullopt, std::nullopt, std::move(body)});
}

// \fbox{text}: the body in a frame.
HandlerResult handle_fbox(FunctionContext& context, Args&& args, OptArgs&&) {
    return enclosure(context, "\\fbox", std::move(args.front()));
}

// \angl{text}: the actuarial angle over and right of the body.
HandlerResult handle_angl(FunctionContext& context, Args&& args, OptArgs&&) {
    return enclosure(context, "\\angl", std::move(args.front()));
}

// \cancel \bcancel \xcancel \sout \phase \slashed \centernot {body}: the command names what the
// layout draws across or around the body.
HandlerResult handle_cancel(FunctionContext& context, Args&& args, OptArgs&&) {
    return enclosure(context, std::string(context.func_name), std::move(args.front()));
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Enclose,
                 .names = {"\\fbox"},
                 .args = 1,
                 .types = {A::Hbox},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_fbox)});
    define(map,
           {.kind = NodeKind::Enclose,
            .names = {"\\cancel", "\\bcancel", "\\xcancel", "\\phase", "\\slashed", "\\centernot"},
            .args = 1,
            .flags = kMath,
            .handler = MORVA_HANDLER(handle_cancel)});
    define(map, {.kind = NodeKind::Enclose,
                 .names = {"\\sout"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_cancel)});
    define(map, {.kind = NodeKind::Enclose,
                 .names = {"\\angl"},
                 .args = 1,
                 .types = {A::Hbox},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_angl)});
}

}  // namespace morva_parser::functions::enclose

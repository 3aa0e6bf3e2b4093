#include "morva-parser/src/functions/kern.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::kern {

using namespace parse_node;

// The unit is not checked against the command (TeX wants mu for \mkern and \mskip only): the
// layout converts whatever was written.
HandlerResult handle_kern(FunctionContext& context, Args&& args, OptArgs&&) {
    Measurement dimension{0.0, "em"};
    if (auto* size = args.front().as<Size>()) dimension = std::move(size->value);
    return ParseNode(context.parser.mode, Kern{std::move(dimension)});
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {.kind = NodeKind::Kern,
                 .names = {"\\kern", "\\mkern", "\\hskip", "\\mskip"},
                 .args = 1,
                 .types = {A::Size},
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_kern)});
}

}  // namespace morva_parser::functions::kern

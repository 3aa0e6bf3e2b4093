#include "morva-parser/src/functions/spacing.hpp"

#include "morva-parser/src/functions/kern.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::spacing {

using namespace parse_node;

HandlerResult handle_spacing(FunctionContext& context, Args, OptArgs) {
    return ParseNode(context.parser.mode, Spacing{context.func_name});
}

HandlerResult handle_hspace(FunctionContext& context, Args args, OptArgs optional_args) {
    return kern::handle_kern(context, std::move(args), std::move(optional_args));
}

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map, {"spacing::handle_spacing", &handle_spacing}, "spacing", 0, 0, kUntyped,
           kArgument | kText | kMath,
           {"\\quad", "\\qquad", "\\enspace", "\\thinspace", "\\medspace", "\\thickspace",
            "\\negthinspace", "\\negmedspace", "\\negthickspace", "\\nobreakspace"});
    define(map, {"spacing::handle_hspace", &handle_hspace}, "kern", 1, 0, types({A::Size}),
           kText | kMath, {"\\hspace"});
    define(map, {"spacing::handle_spacing", &handle_spacing}, "spacing", 0, 0, kUntyped,
           kText | kMath, {"\\hfill"});
}

}  // namespace morva_parser::functions::spacing

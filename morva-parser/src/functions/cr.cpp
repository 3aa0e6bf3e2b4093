#include "morva-parser/src/functions/cr.hpp"

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::cr {

using namespace parse_node;

HandlerResult handle_cr(FunctionContext& context, Args, OptArgs) {
    parser::Parser& parser = context.parser;
    std::optional<Measurement> size;
    if (parser.expander.future().text == "[") {
        MORVA_TRY(group, parser.parse_size_group(true));
        if (group) {
            if (const auto* s = group->as<Size>()) size = s->value;
        }
    }
    return ParseNode(parser.mode, Cr{true, std::move(size)});
}

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Cr,
                 .names = {"\\\\", "\\newline"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_cr)});
}

}  // namespace morva_parser::functions::cr

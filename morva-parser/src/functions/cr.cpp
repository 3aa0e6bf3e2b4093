// Line breaks: \\ and \newline.

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::cr {

using namespace parse_node;

namespace {

// "\\" with an optional "[size]" right after it, reached outside multi-row arrays (whose cells
// stop in front of it): a line break.
HandlerResult handle_cr(FunctionContext& context, Args&&, OptArgs&&) {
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

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Cr,
                 .names = {"\\\\", "\\newline"},
                 .flags = kMath,
                 .handler = MORVA_HANDLER(handle_cr)});
}

}  // namespace morva_parser::functions::cr

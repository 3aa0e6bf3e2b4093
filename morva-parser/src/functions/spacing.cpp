// Fixed spaces (\quad, \qquad, \enspace, \thinspace ... \nobreakspace, \hfill) and \hspace.

#include "morva-parser/src/functions/kern.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::spacing {

using namespace parse_node;

namespace {

// \quad \qquad \enspace \thinspace \medspace \thickspace \negthinspace \negmedspace
// \negthickspace \nobreakspace \hfill: a space named by the command, measured by the layout.
HandlerResult handle_spacing(FunctionContext& context, Args&&, OptArgs&&) {
    return ParseNode(context.parser.mode, Spacing{context.func_name});
}

// \hspace{size}
HandlerResult handle_hspace(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    return kern::handle_kern(context, std::move(args), std::move(optional_args));
}

}  // namespace

void register_functions(FunctionMap& map) {
    using A = ArgType;
    define(map,
           {.kind = NodeKind::Spacing,
            .names = {"\\quad", "\\qquad", "\\enspace", "\\thinspace", "\\medspace", "\\thickspace",
                      "\\negthinspace", "\\negmedspace", "\\negthickspace", "\\nobreakspace"},
            .flags = kArgument | kText | kMath,
            .handler = MORVA_HANDLER(handle_spacing)});
    define(map, {.kind = NodeKind::Kern,
                 .names = {"\\hspace"},
                 .args = 1,
                 .types = {A::Size},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_hspace)});
    define(map, {.kind = NodeKind::Spacing,
                 .names = {"\\hfill"},
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_spacing)});
}

}  // namespace morva_parser::functions::spacing

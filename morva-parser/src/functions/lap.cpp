// Boxes of no width whose content sticks out: \mathllap, \mathrlap and \mathclap.

#include <algorithm>

#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::lap {

using namespace parse_node;

namespace {

// \mathllap \mathrlap \mathclap {body}. The alignment is what follows "\math" in the name:
// "llap", "rlap" or "clap".
HandlerResult handle_lap(FunctionContext& context, Args&& args, OptArgs&&) {
    const std::string_view name = context.func_name;
    std::string alignment(name.substr(std::min<std::size_t>(5, name.size())));
    return ParseNode(context.parser.mode, Lap{std::move(alignment), std::move(args.front())});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Lap,
                 .names = {"\\mathllap", "\\mathrlap", "\\mathclap"},
                 .args = 1,
                 .flags = kText | kMath,
                 .handler = MORVA_HANDLER(handle_lap)});
}

}  // namespace morva_parser::functions::lap

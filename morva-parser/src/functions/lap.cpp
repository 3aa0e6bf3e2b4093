#include "morva-parser/src/functions/lap.hpp"

#include <algorithm>

#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::lap {

using namespace parse_node;

// The alignment is what follows "\math" in the name: "llap", "rlap" or "clap".
HandlerResult handle_lap(FunctionContext& context, Args args, OptArgs) {
    const std::string_view name = context.func_name;
    std::string alignment(name.substr(std::min<std::size_t>(5, name.size())));
    return ParseNode(context.parser.mode, Lap{std::move(alignment), std::move(args.front())});
}

void register_functions(FunctionMap& map) {
    define(map, {"lap::handle_lap", &handle_lap}, "lap", 1, 0, kUntyped, kText | kMath,
           {"\\mathllap", "\\mathrlap", "\\mathclap"});
}

}  // namespace morva_parser::functions::lap

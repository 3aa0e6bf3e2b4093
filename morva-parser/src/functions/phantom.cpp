// Phantoms: \phantom, \vphantom and \smash.

#include "morva-parser/src/functions/argument_shapes.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::functions::phantom {

using namespace parse_node;

namespace {

struct SmashFlags {
    bool height = true;
    bool depth = true;
};

// The letters of \smash's optional argument: "t" smashes the height, "b" the depth; anything
// else in the group smashes neither. Without a group both are smashed.
SmashFlags smash_flags(const std::optional<ParseNode>& letters) {
    const auto* group = letters ? letters->as<OrdGroup>() : nullptr;
    if (!group) return {};
    SmashFlags flags{false, false};
    for (const ParseNode& node : group->body) {
        const std::optional<std::string_view> text = argument_shapes::symbol_text(node);
        if (text == "t") {
            flags.height = true;
        } else if (text == "b") {
            flags.depth = true;
        } else {
            return {false, false};
        }
    }
    return flags;
}

// \phantom{body}: the body's room, nothing drawn.
HandlerResult handle_phantom(FunctionContext& context, Args&& args, OptArgs&&) {
    return ParseNode(context.parser.mode,
                     Phantom{argument_shapes::as_list(std::move(args.front()))});
}

// \vphantom{body}: the body's height and depth, no width.
HandlerResult handle_vphantom(FunctionContext& context, Args&& args, OptArgs&&) {
    return ParseNode(context.parser.mode, VPhantom{std::move(args.front())});
}

// \smash[tb]{body}: the body drawn without its height, its depth or both.
HandlerResult handle_smash(FunctionContext& context, Args&& args, OptArgs&& optional_args) {
    const SmashFlags flags = smash_flags(optional_args.front());
    return ParseNode(context.parser.mode,
                     Smash{std::move(args.front()), flags.height, flags.depth});
}

}  // namespace

void register_functions(FunctionMap& map) {
    define(map, {.kind = NodeKind::Phantom,
                 .names = {"\\phantom"},
                 .args = 1,
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_phantom)});
    define(map, {.kind = NodeKind::VPhantom,
                 .names = {"\\vphantom"},
                 .args = 1,
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_vphantom)});
    define(map, {.kind = NodeKind::Smash,
                 .names = {"\\smash"},
                 .args = 1,
                 .optional_args = 1,
                 .flags = kArgument | kText | kMath,
                 .handler = MORVA_HANDLER(handle_smash)});
}

}  // namespace morva_parser::functions::phantom

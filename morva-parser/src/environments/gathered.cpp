// gathered, gather and gather*: centred rows, numbered in gather.

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::gathered {

using namespace parse_node;

namespace {

// The environment reads no arguments; parse_array reads the body from the parser's current
// position.
Result<ParseNode> handle_gathered(EnvContext& context, NodeList,
                                  std::vector<std::optional<ParseNode>>) {
    ArrayConfig config;
    // A single centred column entry.
    config.cols = std::vector<AlignSpec>{align_entry("c")};
    config.col_separation_type = "gather";
    config.empty_single_row = true;
    // Only "gather" numbers its rows; "gathered" and "gather*" compare unequal, so auto_tag stays
    // false for them.
    config.auto_tag = context.env_name == "gather";
    config.add_jot = true;
    return parse_array(context.parser, std::move(config), StyleStr::Display);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    // All three names share this handler, which tells them apart only through context.env_name.
    define(map, {.names = {"gathered", "gather", "gather*"}, .handler = handle_gathered});
}

}  // namespace morva_parser::environments::gathered

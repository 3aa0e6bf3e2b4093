// equation and equation*: one displayed row, numbered in equation.

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::equation {

using namespace parse_node;

namespace {

Result<ParseNode> handle_equation(EnvContext& context, NodeList,
                                  std::vector<std::optional<ParseNode>>) {
    // Parses a single display-style row with at most one column.
    ArrayConfig config;
    config.max_num_cols = 1;
    config.single_row = true;
    config.empty_single_row = true;
    // Only the unstarred name is numbered automatically; "equation*" compares unequal, so auto_tag
    // stays false.
    config.auto_tag = context.env_name == "equation";
    return parse_array(context.parser, std::move(config), StyleStr::Display);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    // Both names share one handler, which tells them apart only through context.env_name.
    define(map, {.names = {"equation", "equation*"}, .handler = handle_equation});
}

}  // namespace morva_parser::environments::equation

// smallmatrix: a matrix in script size, for use within a line of text.

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::smallmatrix {

using namespace parse_node;

namespace {

Result<ParseNode> handle_smallmatrix(EnvContext& context, NodeList,
                                     std::vector<std::optional<ParseNode>>) {
    ArrayConfig config;
    config.arraystretch = 0.5;
    MORVA_TRY(node, parse_array(context.parser, std::move(config), StyleStr::Script));
    node.as<Array>()->colSeparationType = "small";
    return std::move(node);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"smallmatrix"}, .handler = handle_smallmatrix});
}

}  // namespace morva_parser::environments::smallmatrix

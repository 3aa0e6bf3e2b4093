/*
 * Builds the smallmatrix body as an array in script style with tighter rows, then sets its column
 * separation to "small".
 */
#include "morva-parser/src/environments/register_smallmatrix.hpp"

#include "morva-parser/src/environments/array_body.hpp"

namespace morva_parser::environments::register_smallmatrix {

using namespace parse_node;

std::expected<ParseNode, ParseError> handle_smallmatrix(EnvContext& context, std::vector<ParseNode>,
                                                        std::vector<std::optional<ParseNode>>) {
    ArrayConfig config;
    // Halving the row stretch packs the rows to suit the script-size cells that parse_array is
    // asked for below.
    config.arraystretch = 0.5;
    MORVA_TRY(node, parse_array(context.parser, std::move(config), StyleStr::Script));
    node.as<Array>()->colSeparationType = "small";
    return std::move(node);
}

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"smallmatrix"}, .handler = handle_smallmatrix});
}

}  // namespace morva_parser::environments::register_smallmatrix

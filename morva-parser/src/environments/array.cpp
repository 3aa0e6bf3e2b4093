// \begin{array}{cols} and \begin{darray}{cols}: arrays with a column argument, cells in
// text style (display style for darray).

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::array {

using namespace parse_node;

namespace {

Result<ParseNode> handle_array(EnvContext& context, NodeList args,
                               std::vector<std::optional<ParseNode>>) {
    if (args.empty()) return std::unexpected(ParseError::msg("Invalid column alignment for array"));
    MORVA_TRY(columns, read_columns(args.front(), kArrayColumns));
    ArrayConfig config;
    // A row may hold more cells than the column list has columns: the layout centres the
    // extra ones.
    config.cols = std::move(columns);
    config.hskip_before_and_after = true;
    const StyleStr style = context.env_name == "darray" ? StyleStr::Display : StyleStr::Text;
    return parse_array(context.parser, std::move(config), style);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"array", "darray"}, .args = 1, .handler = handle_array});
}

}  // namespace morva_parser::environments::array

// subarray: one left-aligned or centred column in script size, as under a big operator
// (\substack).

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::subarray {

using namespace parse_node;

namespace {

Result<ParseNode> handle_subarray(EnvContext& context, NodeList args,
                                  std::vector<std::optional<ParseNode>>) {
    if (args.empty()) {
        return std::unexpected(ParseError::msg("Invalid column alignment for subarray"));
    }
    MORVA_TRY(columns, read_columns(args.front(), kSubarrayColumns));
    if (columns.size() > 1) {
        return std::unexpected(ParseError::msg("{subarray} can contain only one column"));
    }
    ArrayConfig config;
    config.arraystretch = 0.5;
    config.cols = std::move(columns);
    config.hskip_before_and_after = false;
    // Cells beyond the one column are laid out as centred columns, as in an array.
    return parse_array(context.parser, std::move(config), StyleStr::Script);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"subarray"}, .args = 1, .handler = handle_subarray});
}

}  // namespace morva_parser::environments::subarray

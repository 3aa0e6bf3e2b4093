// cases, dcases, rcases and drcases: left-aligned rows of a value and its condition, with a
// brace on the left (on the right for the r forms).

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/array_frame.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"

namespace morva_parser::environments::cases {

using namespace parse_node;

namespace {

Result<ParseNode> handle_cases(EnvContext& context, NodeList,
                               std::vector<std::optional<ParseNode>>) {
    const std::string_view name = context.env_name;
    ArrayConfig config;
    config.arraystretch = 1.2;
    // A quad between the value and its condition.
    config.cols = std::vector<AlignSpec>{align_entry("l", 0.0, 1.0), align_entry("l", 0.0, 0.0)};
    const bool display = name.starts_with('d');
    MORVA_TRY(array, parse_array(context.parser, std::move(config),
                                 display ? StyleStr::Display : StyleStr::Text));
    const bool right = name.find('r') != std::string_view::npos;
    return frame_in_delimiters(context.mode, std::move(array), right ? "." : "\\{",
                               right ? "\\}" : ".");
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"cases", "dcases", "rcases", "drcases"}, .handler = handle_cases});
}

}  // namespace morva_parser::environments::cases

#pragma once

// Matrices and cases framed by delimiters, laid out like \left...\right around the array.

#include <string>
#include <utility>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::environments {

// A `leftright` node whose body is the one array node.
inline parse_node::ParseNode frame_in_delimiters(parse_node::Mode mode, parse_node::ParseNode array,
                                                 std::string left, std::string right) {
    parse_node::NodeList body;
    body.push_back(std::move(array));
    return parse_node::ParseNode(mode, parse_node::LeftRight{std::move(body), std::move(left),
                                                             std::move(right), std::nullopt});
}

}  // namespace morva_parser::environments

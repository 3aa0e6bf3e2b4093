#pragma once

// Equation tags of array rows: a trailing \tag or \nonumber taken off a row's last cell, and
// the numbering of rows once the body is read.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::environments {

// The tag a row asks for. A \tag or \nonumber standing last in the row's last cell is removed
// from it and decides: the tag's content, or no number. Without either the row is numbered
// exactly when `auto_tag` is set. Either command anywhere else in that cell, or twice, or both
// together, is an error.
error::Result<parse_node::ArrayTag> extract_trailing_tag_from_last_cell(parse_node::NodeList& row,
                                                                        bool auto_tag);

// The tags the array node stores, from the rows' tags in row order. Under automatic numbering
// every numbered row takes the next value of `equation_number` as the explicit tag "(n)" (the
// layout draws explicit tags only), an explicit tag also takes a number, and the rest are
// unnumbered. Otherwise the rows' tags are kept as they are when one of them is explicit, and
// there are none at all when none is.
std::optional<std::vector<parse_node::ArrayTag>> number_rows(std::vector<parse_node::ArrayTag> rows,
                                                             bool auto_tag,
                                                             std::uint64_t& equation_number);

}  // namespace morva_parser::environments

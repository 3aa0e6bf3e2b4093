#pragma once

// Column entries: read from the argument of \begin{array}{...} and \begin{subarray}{...}, or
// built by the other environments.

#include <optional>
#include <string_view>
#include <vector>

#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::environments {

// An align entry: the letter, with gaps in em when given.
parse_node::AlignSpec align_entry(std::string_view letter,
                                  std::optional<double> pregap = std::nullopt,
                                  std::optional<double> postgap = std::nullopt);

// What a column argument may hold.
struct ColumnRules {
    bool separators = true;     // "|" and ":" as well as letters
    bool right_aligned = true;  // "r" as well as "l" and "c"
    // Message for an argument that is neither a group nor a symbol.
    std::string_view invalid_argument;
};

// The entries of a column argument: a group of symbols, or one symbol. "l", "c" and "r" give
// align entries without gaps, "|" and ":" separator entries, as the rules allow.
error::Result<std::vector<parse_node::AlignSpec>> read_columns(const parse_node::ParseNode& arg,
                                                               const ColumnRules& rules);

// The rules of \begin{array} and \begin{darray}.
inline constexpr ColumnRules kArrayColumns{true, true, "Invalid column alignment for array"};
// The rules of \begin{subarray}: left or centred columns only.
inline constexpr ColumnRules kSubarrayColumns{false, false,
                                              "Invalid column alignment for subarray"};

}  // namespace morva_parser::environments

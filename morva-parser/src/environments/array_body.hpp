#pragma once

// The body reader shared by every array-like environment (arrays, matrices, cases, alignments,
// gathers, equations, subarrays): cells separated by "&", rows ended by "\\" or "\cr", row
// gaps, horizontal rules and per-row equation tags, gathered into one `array` node.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "morva-parser/src/error.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parser {
class Parser;
}

namespace morva_parser::environments {

// What an environment asks of the body reader. The optional fields left absent stay absent in
// the node.
struct ArrayConfig {
    // Row stretch factor; when absent it is read from the macro \arraystretch.
    std::optional<double> arraystretch;
    // The most cells a row may hold.
    std::optional<std::size_t> max_num_cols;
    std::optional<std::vector<parse_node::AlignSpec>> cols;
    std::optional<std::string> col_separation_type;
    // The body is one row: its cell ends at \end, so "\\" inside it is a line break, and \cr
    // keeps its meaning.
    bool single_row = false;
    // A body whose only row is empty keeps that row.
    bool empty_single_row = false;
    // Rows are numbered unless they say otherwise.
    bool auto_tag = false;
    std::optional<bool> hskip_before_and_after;
    std::optional<bool> add_jot;
    std::optional<bool> leqno;
    // The cell after each "&" of a pair (the second, fourth... of a row) starts with an empty
    // group, so that a relation or binary operator there keeps its spacing on the left as it
    // would after an operand. Needs a cell style.
    bool open_right_halves = false;
};

// Reads the body up to (not including) its \end and returns the `array` node. Every cell is a
// `styling` node of `cell_style` around an ordgroup of the cell's nodes (a bare ordgroup when
// no style is given). Rows that are numbered, automatically or by \tag, raise the parser's
// equation counter; automatic numbers are stored as explicit tags "(n)".
error::Result<parse_node::ParseNode> parse_array(parser::Parser& parser, ArrayConfig config,
                                                 std::optional<parse_node::StyleStr> cell_style);

// The rules before a row: one entry per \hline (false) or \hdashline (true), in order. A
// \relax left by the expansion of \cr is skipped first.
error::Result<std::vector<bool>> get_hlines(parser::Parser& parser);

}  // namespace morva_parser::environments

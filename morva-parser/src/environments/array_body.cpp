#include "morva-parser/src/environments/array_body.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "morva-parser/src/environments/array_stretch.hpp"
#include "morva-parser/src/environments/row_tags.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::environments {

using namespace parse_node;
using morva_lexer::token::text_is;
using parser::Parser;
// Literals with their length known, so that a token of another length is told apart at once.
using namespace std::string_view_literals;

namespace {

// The body's \cr: the text macro "\\\relax", which ends a row as "\\" does and leaves a \relax
// that the reader of the next row's rules skips. Made once: a definition is never changed, so
// every array can share it.
const macro_expander::SharedMacro& row_end_macro() {
    static const macro_expander::SharedMacro macro =
        macro_expander::make_macro(macro_expander::TextBody("\\\\\\relax"));
    return macro;
}

constexpr std::size_t kRowsAtFirst = 8;
constexpr std::size_t kCellsAtFirst = 4;

// What the body reader collects, row by row. The row being read is the body's last: cells are
// built where they stay, not gathered elsewhere and moved over when the row ends.
struct Rows {
    std::vector<NodeList> body;
    std::vector<std::optional<Measurement>> gaps;
    // The rows' tags, kept only once there is one to keep: every row's under automatic
    // numbering, otherwise from the first explicit tag on, the rows before it unnumbered. Most
    // bodies number no row, and make no list of tags only to find that none is explicit.
    std::vector<ArrayTag> tags;
    std::vector<std::vector<bool>> hlines;

    // Room for the rows of most bodies (a derivation or matrix of up to eight rows), so that
    // the lists do not each grow a row at a time from empty.
    Rows() {
        body.reserve(kRowsAtFirst);
        gaps.reserve(kRowsAtFirst);
        hlines.reserve(kRowsAtFirst + 1);
    }

    // The tag of the row just read, the body's last.
    void add_tag(ArrayTag tag, bool auto_tag) {
        if (tags.empty() && !auto_tag && !std::holds_alternative<ArrayTag::Explicit>(tag.value)) {
            return;
        }
        if (tags.empty()) {
            tags.reserve(std::max(body.size(), kRowsAtFirst));
            tags.resize(body.size() - 1, ArrayTag{ArrayTag::Auto{false}});
        }
        tags.push_back(std::move(tag));
    }
    void drop_last_row() {
        body.pop_back();
        if (tags.size() > body.size()) tags.pop_back();
    }

    NodeList& row() { return body.back(); }
    // Rows of one array mostly have as many cells as the one before, so a new row takes that
    // much room at once; the first takes room for the cells of most (a pair of alignment
    // halves, a value and its condition, a small matrix's row) rather than growing from none.
    void start_row() {
        const std::size_t expected = body.empty() ? kCellsAtFirst : body.back().size();
        body.emplace_back().reserve(expected);
    }
};

// Where a cell stops: a multi-row cell in front of "\\"; a single-row cell runs to \end, so
// that "\\" in it is read as a line break. Made once per body and passed on as it is: an
// optional built afresh for every cell was stored in halves and read whole, which stalls.
parser::BreakOn cell_end(bool single_row) {
    return single_row ? "\\end"sv : "\\\\"sv;
}

// One cell's nodes, read under a level of the depth guard.
error::Result<NodeList> read_cell(Parser& parser, const parser::BreakOn& end) {
    MORVA_ENTER_DEPTH(guard, parser.depth);
    return parser.parse_expression_impl(false, end);
}

// Puts `front` before the nodes of a list that has room for one more, in place. Each node goes
// one place along by its move constructor, which copies most kinds as bytes, into the place its
// neighbour has just left (a moved node holds a marker whose destruction is nothing to do),
// rather than by the move assignment of an insertion, a visit of both kinds for every node.
void put_in_front(NodeList& nodes, ParseNode front) {
    nodes.emplace_back();
    for (std::size_t i = nodes.size() - 1; i > 0; --i) {
        std::destroy_at(&nodes[i]);
        std::construct_at(&nodes[i], std::move(nodes[i - 1]));
    }
    std::destroy_at(&nodes[0]);
    std::construct_at(&nodes[0], std::move(front));
}

// A right half's nodes behind their empty group. A list with room for one more node (most are:
// the reader grows them by doubling) takes the group in front in place, without an allocation;
// a full one is built again in order, with one allocation and one move of each node, where an
// insertion would allocate and then shift them all.
NodeList opened_right_half(Mode mode, NodeList nodes) {
    if (nodes.size() < nodes.capacity()) {
        put_in_front(nodes, ParseNode(mode, OrdGroup{NodeList(), std::nullopt}));
        return nodes;
    }
    NodeList opened;
    opened.reserve(nodes.size() + 1);
    opened.emplace_back(mode, OrdGroup{NodeList(), std::nullopt});
    for (ParseNode& node : nodes) opened.push_back(std::move(node));
    return opened;
}

// Appends the cell to the row: a styling node of the cell style around an ordgroup of the
// cell's nodes, built in place. Kept out of the body reader: inlined there, its lists' reserve
// and destruction were no longer inlined, and each cell paid for the calls.
[[gnu::noinline]] void add_cell(NodeList& row, Mode mode, NodeList nodes,
                                std::optional<StyleStr> style, bool open_right_halves) {
    if (!style) {
        row.emplace_back(mode, OrdGroup{std::move(nodes), std::nullopt});
        return;
    }
    if (open_right_halves && row.size() % 2 == 1) nodes = opened_right_half(mode, std::move(nodes));
    Styling& styling = *row.emplace_back(mode, Styling{*style, NodeList()}).as<Styling>();
    styling.body.reserve(1);
    styling.body.emplace_back(mode, OrdGroup{std::move(nodes), std::nullopt});
}

// The optional [size] right after "\\": none when a space separates them, or when what is
// there is no size.
error::Result<std::optional<Measurement>> read_row_gap(Parser& parser) {
    // One result object, filled in place: g++ 12 took the copies of a temporary optional
    // through the result for reads of an uninitialised string.
    std::optional<Measurement> gap;
    // White space straight ahead in the input is that space, told without lexing it onto the
    // expander's stack, from where the reader of the rules would have to take it again.
    const macro_expander::MacroExpander& expander = parser.expander;
    if (!parser.next_token && expander.stack.empty() && expander.lexer.at_white_space()) {
        return gap;
    }
    if (parser.expander.future().text == " ") return gap;
    MORVA_TRY(group, parser.parse_size_group(true));
    if (group) {
        if (auto* size = group->as<Size>()) gap.emplace(std::move(size->value));
    }
    return gap;
}

// Ends the row being read: its tag is taken off its last cell.
error::Status end_row(Rows& rows, bool auto_tag) {
    MORVA_TRY(tag, extract_trailing_tag_from_last_cell(rows.row(), auto_tag));
    rows.add_tag(std::move(tag), auto_tag);
    return {};
}

// Whether the cell holds nothing. Script-style cells never count as empty, so a trailing "\\"
// keeps its empty row in small matrices and subarrays.
bool is_empty_cell(const ParseNode& cell, std::optional<StyleStr> style) {
    const ParseNode* group = &cell;
    if (style) {
        if (*style != StyleStr::Display && *style != StyleStr::Text) return false;
        const auto* styling = cell.as<Styling>();
        if (!styling || styling->body.empty()) return false;
        group = &styling->body.front();
    }
    const auto* ordgroup = group->as<OrdGroup>();
    return ordgroup && ordgroup->body.empty();
}

// A "\\" right before \end opens a row that holds one empty cell; that row is dropped, unless
// it is the body's only row and the environment keeps it. A last row with more cells keeps
// them: "c &" before \end is a row whose second cell is empty, not a row to throw away.
void drop_trailing_empty_row(Rows& rows, const ArrayConfig& config, std::optional<StyleStr> style) {
    const NodeList& last = rows.body.back();
    if (last.size() != 1 || !is_empty_cell(last.front(), style)) return;
    if (rows.body.size() == 1 && config.empty_single_row) return;
    rows.drop_last_row();
}

ParseNode make_array_node(Parser& parser, Rows rows, ArrayConfig config, double stretch) {
    Array array;
    array.body = std::move(rows.body);
    array.rowGaps = std::move(rows.gaps);
    array.hLinesBeforeRow = std::move(rows.hlines);
    array.cols = std::move(config.cols);
    array.colSeparationType = std::move(config.col_separation_type);
    array.hskipBeforeAndAfter = config.hskip_before_and_after;
    array.addJot = config.add_jot;
    array.arraystretch = stretch;
    array.tags = number_rows(std::move(rows.tags), config.auto_tag, parser.equation_number);
    array.leqno = config.leqno;
    return ParseNode(parser.mode, std::move(array));
}

}  // namespace

error::Result<std::vector<bool>> get_hlines(Parser& parser) {
    std::vector<bool> lines;
    // A plain byte is no rule and no \relax: the general reading of the lookahead, with its
    // expansion, is not needed to tell.
    if (parser.read_plain_input_byte()) return lines;
    MORVA_TRY_STATUS(parser.consume_spaces());
    MORVA_TRY(first, parser.peek());
    if (text_is(first->text, "\\relax")) {
        parser.consume();
        MORVA_TRY_STATUS(parser.consume_spaces());
    }
    for (;;) {
        MORVA_TRY(next, parser.peek());
        const bool dashed = text_is(next->text, "\\hdashline");
        if (!dashed && !text_is(next->text, "\\hline")) return lines;
        lines.push_back(dashed);
        parser.consume();
        MORVA_TRY_STATUS(parser.consume_spaces());
    }
}

error::Result<ParseNode> parse_array(Parser& parser, ArrayConfig config,
                                     std::optional<StyleStr> cell_style) {
    // The array group holds the body's \cr; the cell group is renewed after every cell, so
    // that what one cell defines does not reach the next.
    Parser::MacroGroup array_group(parser);
    if (!config.single_row) parser.expander.macros.set_shared("\\cr", row_end_macro());
    const double stretch = config.arraystretch.has_value()
                               ? *config.arraystretch
                               : arraystretch_from_macro(parser.expander.macros);
    std::optional<Parser::MacroGroup> cell_group(std::in_place, parser);

    const parser::BreakOn end = cell_end(config.single_row);
    Rows rows;
    MORVA_TRY(first_rules, get_hlines(parser));
    rows.hlines.push_back(std::move(first_rules));
    rows.start_row();
    for (;;) {
        MORVA_TRY(nodes, read_cell(parser, end));
        cell_group.reset();
        cell_group.emplace(parser);
        add_cell(rows.row(), parser.mode, std::move(nodes), cell_style, config.open_right_halves);

        // Read in place: each branch is done with the token before it consumes it.
        MORVA_TRY(next, parser.peek());
        if (text_is(next->text, "&")) {
            if (config.max_num_cols && rows.row().size() >= *config.max_num_cols) {
                return error::fail("Too many tab characters: &");
            }
            parser.consume();
        } else if (text_is(next->text, "\\\\")) {
            parser.consume();
            MORVA_TRY(gap, read_row_gap(parser));
            rows.gaps.push_back(std::move(gap));
            MORVA_TRY_STATUS(end_row(rows, config.auto_tag));
            MORVA_TRY(rules, get_hlines(parser));
            rows.hlines.push_back(std::move(rules));
            rows.start_row();
        } else if (text_is(next->text, "\\end")) {
            MORVA_TRY_STATUS(end_row(rows, config.auto_tag));
            drop_trailing_empty_row(rows, config, cell_style);
            if (rows.hlines.size() <= rows.body.size()) rows.hlines.emplace_back();
            break;
        } else {
            return error::fail(
                fmt::format("Expected & or \\\\ or \\cr or \\end, got '{}'", next->text));
        }
    }
    cell_group.reset();
    return make_array_node(parser, std::move(rows), std::move(config), stretch);
}

}  // namespace morva_parser::environments

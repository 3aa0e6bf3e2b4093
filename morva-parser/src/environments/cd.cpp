// CD: commutative diagrams. Objects and arrows are written in one run of raw tokens per row:
// an arrow is "@" followed by one character ("@>a>b>", "@VVV", "@=" ...), rows end at "\\" or
// "\cr". The body is split by looking at the tokens themselves, and every object and every
// arrow label is parsed on its own.

#include <fmt/core.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::environments::cd {

namespace {

namespace pn = parse_node;
using morva_lexer::token::Token;
// A row views the collected tokens of the body.
using Row = std::span<const Token>;

// What the character after "@" makes.
struct Directive {
    std::string_view text;
    std::string_view direction;
    bool labelled;  // two labels follow, each closed by the directive's own character
};

constexpr Directive DIRECTIVES[] = {
    {">", "right", true},     {"<", "left", true},     {"A", "up", true},    {"V", "down", true},
    {"=", "horiz_eq", false}, {"|", "vert_eq", false}, {".", "none", false},
};

const Directive* find_directive(std::string_view text) {
    for (const Directive& directive : DIRECTIVES) {
        if (directive.text == text) return &directive;
    }
    return nullptr;
}

bool is_space(const Token& token) {
    return token.is(" ");
}

bool ends_row(const Token& token) {
    return token.is("\\\\") || token.is("\\cr");
}

bool ends_body(const Token& token) {
    return token.is("\\end") || token.is_eof();
}

// The bytes of the input left before the next "\end", or up to its end: as many tokens as the
// body can hold when it is lexed from there (every token takes at least one byte), so that its
// list is sized once rather than grown by doubling, each step moving every token read so far.
std::size_t body_bytes(const morva_lexer::lexer::Lexer& lexer) {
    const std::string_view rest = lexer.input().substr(lexer.pos());
    return std::min(rest.find("\\end"), rest.size());
}

// The raw tokens up to the \end of the body (or the end of the input), left where they are.
std::vector<Token> collect_body(parser::Parser& parser) {
    // A lookahead the parser holds is the body's first token: it goes back to be read raw.
    if (parser.next_token) {
        parser.expander.push_token(std::move(*parser.next_token));
        parser.next_token.reset();
    }
    macro_expander::MacroExpander& expander = parser.expander;
    std::vector<Token> tokens;
    tokens.reserve(body_bytes(expander.lexer));
    while (!expander.stack.empty()) {
        if (ends_body(expander.stack.back())) return tokens;
        tokens.push_back(expander.pop_token());
    }
    // Once nothing is pending, the tokens that reading the stack would lex one by one are taken
    // from the lexer straight into the body, without each being pushed and popped; the token
    // that ends the body is left pending, as reading the stack leaves it.
    for (;;) {
        Token next = expander.lexer.lex();
        if (ends_body(next)) {
            expander.push_token(std::move(next));
            return tokens;
        }
        tokens.push_back(std::move(next));
    }
}

// Room for the rows of most diagrams (a square has three, with its row of vertical arrows).
constexpr std::size_t kRowsAtFirst = 8;

// The rows between the separators, as views of the tokens (a long body is not copied row by
// row). A row is kept unless it is the empty remainder after the last separator; rows of
// nothing but spaces are dropped.
std::vector<Row> split_rows(const std::vector<Token>& tokens) {
    std::vector<Row> rows;
    rows.reserve(kRowsAtFirst);
    std::size_t start = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!ends_row(tokens[i])) continue;
        rows.emplace_back(tokens.data() + start, i - start);
        start = i + 1;
    }
    if (start < tokens.size()) rows.emplace_back(tokens.data() + start, tokens.size() - start);
    std::erase_if(rows,
                  [](const Row& row) { return std::all_of(row.begin(), row.end(), is_space); });
    return rows;
}

// The index of the first token at or after `from` with the text, or the row's end.
std::size_t find_text(const Row& row, std::size_t from, std::string_view text) {
    while (from < row.size() && row[from].text != text) ++from;
    return from;
}

// The expression on the expander's stack, read under a level of the depth guard.
error::Result<pn::NodeList> parse_guarded(parser::Parser& parser) {
    MORVA_ENTER_DEPTH(guard, parser.depth);
    return parser.parse_expression_impl(false, std::nullopt);
}

// Parses a run of tokens (in source order) as the contents of a group: an ordgroup of the
// parser's mode, empty for a run of nothing but spaces. The run goes onto the expander's stack
// straight from the body, in reverse, above a "}" that ends it (as a subparse reads a list),
// rather than first into a list of its own that is then copied there.
error::Result<ParseNode> cd_parse_tokens(parser::Parser& parser, std::span<const Token> tokens) {
    pn::NodeList body;
    if (!std::all_of(tokens.begin(), tokens.end(), is_space)) {
        std::optional<Token> saved = std::move(parser.next_token);
        parser.next_token.reset();
        std::vector<Token>& stack = parser.expander.stack;
        stack.emplace_back("}", morva_lexer::token::SourceLocation{0, 0});
        stack.insert(stack.end(), tokens.rbegin(), tokens.rend());
        MORVA_TRY(nodes, parse_guarded(parser));
        MORVA_TRY_STATUS(parser.expect("}", true));
        parser.next_token = std::move(saved);
        body = std::move(nodes);
    }
    return ParseNode(parser.mode, pn::OrdGroup{std::move(body), std::nullopt});
}

// A label: the run up to the next `closing` character, which is consumed; a run that reaches
// the end of the row ends there.
error::Result<ParseNode> read_label(parser::Parser& parser, const Row& row, std::size_t& next,
                                    std::string_view closing) {
    const std::size_t end = find_text(row, next, closing);
    auto label = cd_parse_tokens(parser, row.subspan(next, end - next));
    next = std::min(end + 1, row.size());
    return label;
}

// The arrow whose "@" is at `at`; returns the index of the token after it.
error::Result<std::size_t> read_arrow(parser::Parser& parser, const Row& row, std::size_t at,
                                      pn::NodeList& items) {
    if (at + 1 == row.size()) return error::fail("Unexpected end of CD row after @");
    const std::string_view text = row[at + 1].text;
    const Directive* directive = find_directive(text);
    if (!directive) return error::fail(fmt::format("Unknown CD directive: @{}", text));
    const pn::Mode mode = parser.mode;
    pn::CdArrow arrow{std::string(directive->direction), std::nullopt, std::nullopt};
    std::size_t next = at + 2;
    if (directive->labelled) {
        MORVA_TRY(above, read_label(parser, row, next, directive->text));
        MORVA_TRY(below, read_label(parser, row, next, directive->text));
        arrow.label_above = std::move(above);
        arrow.label_below = std::move(below);
    }
    items.emplace_back(mode, std::move(arrow));
    return next;
}

// Room for the items of most rows (objects and arrows in turn, or a row of vertical arrows).
constexpr std::size_t kItemsAtFirst = 8;

// The arrows and objects of a row, left to right.
error::Result<pn::NodeList> read_row(parser::Parser& parser, const Row& row) {
    pn::NodeList items;
    items.reserve(kItemsAtFirst);
    std::size_t at = 0;
    while (at < row.size()) {
        if (is_space(row[at])) {
            ++at;
        } else if (row[at].is("@")) {
            MORVA_TRY(next, read_arrow(parser, row, at, items));
            at = next;
        } else {
            const std::size_t end = find_text(row, at, "@");
            MORVA_TRY(cell, cd_parse_tokens(parser, row.subspan(at, end - at)));
            items.push_back(std::move(cell));
            at = end;
        }
    }
    return items;
}

bool is_empty_cell(const ParseNode& node) {
    const auto* group = node.as<pn::OrdGroup>();
    return group && group->body.empty();
}

// A row of vertical arrows and empty cells only: the arrows stand in every other column, with
// one empty cell between neighbours, so that they line up under the objects above them.
void shape_arrow_row(pn::NodeList& items, pn::Mode mode) {
    const bool has_arrow = std::any_of(items.begin(), items.end(),
                                       [](const ParseNode& n) { return n.is<pn::CdArrow>(); });
    const bool only_arrows = std::all_of(items.begin(), items.end(), [](const ParseNode& n) {
        return n.is<pn::CdArrow>() || is_empty_cell(n);
    });
    if (!has_arrow || !only_arrows) return;
    pn::NodeList spaced;
    spaced.reserve(2 * items.size());
    for (ParseNode& item : items) {
        if (!item.is<pn::CdArrow>()) continue;
        if (!spaced.empty()) spaced.emplace_back(mode, pn::OrdGroup{{}, std::nullopt});
        spaced.push_back(std::move(item));
    }
    items = std::move(spaced);
}

pn::Array diagram_array() {
    pn::Array array;
    array.hLinesBeforeRow.emplace_back();
    array.colSeparationType = "CD";
    array.arraystretch = 1.0;
    array.hskipBeforeAndAfter = false;
    array.isCD = true;
    return array;
}

// The whole diagram as one array node marked as a diagram, with plain ordgroup cells and
// cdArrow arrows; rows of vertical arrows hold an empty cell between neighbouring arrows.
Result<ParseNode> handle_cd(EnvContext& context, NodeList, std::vector<std::optional<ParseNode>>) {
    parser::Parser& parser = context.parser;
    pn::Array array = diagram_array();
    const std::vector<Token> body = collect_body(parser);
    const std::vector<Row> rows = split_rows(body);
    // Every row that holds an item is a row of the grid: its lists are sized once.
    array.body.reserve(rows.size());
    array.rowGaps.reserve(rows.size());
    array.hLinesBeforeRow.reserve(rows.size() + 1);
    for (const Row& row : rows) {
        MORVA_TRY(items, read_row(parser, row));
        shape_arrow_row(items, parser.mode);
        if (items.empty()) continue;
        // The items are no list the parser built, so they are counted here.
        MORVA_TRY_STATUS(parser.count_listed(items.size()));
        array.body.push_back(std::move(items));
        array.rowGaps.emplace_back();
        array.hLinesBeforeRow.emplace_back();
    }
    if (array.body.empty()) {
        array.body.emplace_back();
        array.hLinesBeforeRow.emplace_back();
    }
    return ParseNode(context.mode, std::move(array));
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"CD"}, .handler = handle_cd});
}

}  // namespace morva_parser::environments::cd

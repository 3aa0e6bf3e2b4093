#include "morva-parser/src/environments/row_tags.hpp"

#include <string>

namespace morva_parser::environments {

using namespace parse_node;

namespace {

// The group whose direct children may end in a \tag or \nonumber: the cell itself when it is
// an ordgroup, or the one ordgroup of a styling cell.
OrdGroup* cell_group(ParseNode& cell) {
    ParseNode* looked_at = &cell;
    if (Styling* styling = cell.as<Styling>(); styling && styling->body.size() == 1) {
        looked_at = &styling->body.front();
    }
    return looked_at->as<OrdGroup>();
}

// How many \tag and \nonumber nodes a cell's list holds and where the first of each stands,
// which is all that the checks of a row need: counted in one pass, with no list of places.
struct TrailingMarks {
    std::size_t tags = 0;
    std::size_t nonumbers = 0;
    std::size_t first_tag = 0;
    std::size_t first_nonumber = 0;
};

TrailingMarks find_marks(const NodeList& nodes) {
    TrailingMarks marks;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].is<Tag>() && marks.tags++ == 0) marks.first_tag = i;
        if (nodes[i].is<NoNumber>() && marks.nonumbers++ == 0) marks.first_nonumber = i;
    }
    return marks;
}

ArrayTag unnumbered() {
    return ArrayTag{ArrayTag::Auto{false}};
}

// "(n)" as one math-mode mathord per character.
NodeList number_tag(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    NodeList body;
    body.reserve(digits.size() + 2);
    body.emplace_back(Mode::Math, MathOrd{"("});
    for (char c : digits) body.emplace_back(Mode::Math, MathOrd{std::string_view(&c, 1)});
    body.emplace_back(Mode::Math, MathOrd{")"});
    return body;
}

bool is_explicit(const ArrayTag& tag) {
    const auto* body = std::get_if<ArrayTag::Explicit>(&tag.value);
    return body && !body->body.empty();
}

}  // namespace

error::Result<ArrayTag> extract_trailing_tag_from_last_cell(NodeList& row, bool auto_tag) {
    const ArrayTag fallback{ArrayTag::Auto{auto_tag}};
    if (row.empty()) return fallback;
    OrdGroup* group = cell_group(row.back());
    if (!group) return fallback;
    NodeList& nodes = group->body;
    const TrailingMarks marks = find_marks(nodes);
    const std::size_t last = nodes.empty() ? 0 : nodes.size() - 1;

    if (marks.nonumbers > 0) {
        if (marks.tags > 0) {
            return error::fail("Cannot use both \\tag and \\nonumber in the same row");
        }
        if (marks.nonumbers > 1) return error::fail("Multiple \\nonumber in a row");
        if (marks.first_nonumber != last) {
            return error::fail("\\nonumber must appear at the end of the row");
        }
        nodes.pop_back();
        return unnumbered();
    }
    if (marks.tags == 0) return fallback;
    if (marks.tags > 1) return error::fail("Multiple \\tag in a row");
    if (marks.first_tag != last) {
        return error::fail("\\tag must appear at the end of the row after the equation body");
    }
    NodeList content = std::move(nodes.back().as<Tag>()->tag);
    nodes.pop_back();
    if (content.empty()) return unnumbered();
    return ArrayTag{ArrayTag::Explicit{std::move(content)}};
}

std::optional<std::vector<ArrayTag>> number_rows(std::vector<ArrayTag> rows, bool auto_tag,
                                                 std::uint64_t& equation_number) {
    if (!auto_tag) {
        for (const ArrayTag& tag : rows) {
            if (is_explicit(tag)) return rows;
        }
        return std::nullopt;
    }
    for (ArrayTag& tag : rows) {
        if (is_explicit(tag)) {
            ++equation_number;
        } else if (const auto* flag = std::get_if<ArrayTag::Auto>(&tag.value);
                   flag && flag->numbered) {
            tag = ArrayTag{ArrayTag::Explicit{number_tag(++equation_number)}};
        } else {
            tag = unnumbered();
        }
    }
    return rows;
}

}  // namespace morva_parser::environments

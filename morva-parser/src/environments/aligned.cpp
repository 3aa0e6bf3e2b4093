// The alignments: align, align*, aligned and split, and alignat, alignat* and alignedat with
// their number of maths. Columns pair up right-aligned and left-aligned, so that the "&" of
// each pair marks the point the rows align at.

#include <fmt/core.h>

#include <algorithm>
#include <string>

#include "morva-parser/src/environments/array_body.hpp"
#include "morva-parser/src/environments/columns.hpp"
#include "morva-parser/src/environments/registry.hpp"
#include "morva-parser/src/environments/symbol_node.hpp"
#include "morva-parser/src/number_text.hpp"
#include "morva-parser/src/parser.hpp"

namespace morva_parser::environments::aligned {

using namespace parse_node;
using parser::Parser;

namespace {

// The number of maths of alignat and alignedat: the argument's symbols read as an unsigned
// decimal number; 0 (no fixed count) when there is no argument or it is no such number.
std::uint64_t maths_count(const NodeList& args) {
    if (args.empty()) return 0;
    const auto* group = args.front().as<OrdGroup>();
    if (!group) return 0;
    std::string digits;
    for (const ParseNode& child : group->body) {
        if (const auto text = symbol_text(child)) digits += *text;
    }
    return number_text::parse_unsigned(digits).value_or(0);
}

// The columns of `maths` maths are built as entries of the node; like every structure the
// input asks for, they are paid for first, so that a count no formula could use fails at once
// instead of exhausting memory.
error::Status charge_columns(const Parser& parser, std::uint64_t maths) {
    const std::optional<expansion_budget::Cost> cost =
        expansion_budget::checked_mul(expansion_budget::Cost{0, 0, 2}, maths);
    if (auto charged = parser.expander.budget.charge(cost, "alignat columns"); !charged) {
        return std::unexpected(charged.error().to_parse_error());
    }
    return {};
}

error::Status check_maths_per_row(const Array& array, std::uint64_t maths) {
    for (const NodeList& row : array.body) {
        const std::uint64_t pairs = row.size() / 2;
        if (maths < pairs) {
            return error::fail(
                fmt::format("Too many math in a row: expected {}, but got {}", maths, pairs));
        }
    }
    return {};
}

// Right-aligned even columns, left-aligned odd ones. Without a fixed count the pairs after the
// first are set a quad apart.
std::vector<AlignSpec> aligned_columns(std::size_t count, bool fixed_count) {
    std::vector<AlignSpec> cols;
    cols.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool even = i % 2 == 0;
        const double pregap = !fixed_count && even && i > 0 ? 1.0 : 0.0;
        cols.push_back(align_entry(even ? "r" : "l", pregap, 0.0));
    }
    return cols;
}

Result<ParseNode> handle_aligned(EnvContext& context, NodeList args,
                                 std::vector<std::optional<ParseNode>>) {
    const std::string_view name = context.env_name;
    const bool alignat = name.find("at") != std::string_view::npos;
    const std::uint64_t maths = maths_count(args);
    MORVA_TRY_STATUS(charge_columns(context.parser, maths));

    ArrayConfig config;
    config.col_separation_type = alignat ? "alignat" : "align";
    if (name == "split") config.max_num_cols = 2;
    config.empty_single_row = true;
    config.auto_tag = name == "align" || name == "alignat";
    config.add_jot = true;
    config.open_right_halves = true;
    MORVA_TRY(node, parse_array(context.parser, std::move(config), StyleStr::Display));
    Array& array = *node.as<Array>();

    std::size_t count = static_cast<std::size_t>(2 * maths);
    if (maths == 0) {
        for (const NodeList& row : array.body) count = std::max(count, row.size());
    } else {
        MORVA_TRY_STATUS(check_maths_per_row(array, maths));
    }
    array.cols = aligned_columns(count, maths != 0);
    array.colSeparationType = maths != 0 ? "alignat" : "align";
    return std::move(node);
}

}  // namespace

void register_environments(EnvironmentMap& map) {
    define(map, {.names = {"align", "align*", "aligned", "split"}, .handler = handle_aligned});
    define(map,
           {.names = {"alignat", "alignat*", "alignedat"}, .args = 1, .handler = handle_aligned});
}

}  // namespace morva_parser::environments::aligned

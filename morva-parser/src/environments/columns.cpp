/*
 * Turns the column argument of an array-like environment into a list of column entries.
 * read_columns takes either a group, whose children are each read, or a single symbol read as a
 * one-item list. column_entry maps each symbol's text to an align or separator entry, as the given
 * ColumnRules allow. The first item that is not a symbol or is not allowed stops reading with an
 * error.
 */
#include "morva-parser/src/environments/columns.hpp"

#include <fmt/core.h>

#include <span>
#include <string>

#include "morva-parser/src/environments/symbol_node.hpp"

namespace morva_parser::environments {

using namespace parse_node;

namespace {

std::optional<AlignSpec> column_entry(std::string_view text, const ColumnRules& rules) {
    // "r" counts only when the rules allow right alignment, so under kSubarrayColumns it falls
    // through and is reported as "Unknown column alignment: r".
    if (text == "l" || text == "c" || (rules.right_aligned && text == "r")) {
        return align_entry(text);
    }
    if (rules.separators && (text == "|" || text == ":")) {
        return AlignSpec{AlignType::Separator, std::string(text), std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace

AlignSpec align_entry(std::string_view letter, std::optional<double> pregap,
                      std::optional<double> postgap) {
    return AlignSpec{AlignType::Align, std::string(letter), pregap, postgap};
}

error::Result<std::vector<AlignSpec>> read_columns(const ParseNode& arg, const ColumnRules& rules) {
    // A lone symbol is viewed as a one-element span over arg, so the loop below reads both
    // argument shapes the same way.
    std::span<const ParseNode> items(&arg, 1);
    if (const auto* group = arg.as<OrdGroup>()) {
        items = group->body;
    } else if (!symbol_text(arg)) {
        // An argument that is neither a group nor a symbol gets the rules' own message rather than
        // the per-item error below.
        return error::fail(std::string(rules.invalid_argument));
    }
    std::vector<AlignSpec> columns;
    columns.reserve(items.size());
    for (const ParseNode& item : items) {
        const std::optional<std::string_view> text = symbol_text(item);
        if (!text) return error::fail("Expected column alignment character");
        std::optional<AlignSpec> entry = column_entry(*text, rules);
        if (!entry) {
            return error::fail(fmt::format("Unknown column alignment: {}", *text));
        }
        columns.push_back(std::move(*entry));
    }
    return columns;
}

}  // namespace morva_parser::environments

#pragma once

// Reading the array node out of a parsed environment, and describing its cells and tags in a
// form that tests compare at a glance.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "morva-parser/src/parser.hpp"

namespace array_test {

namespace pn = morva_parser::parse_node;

// The formula's one node: an array, or a leftright frame around one.
struct ParsedArray {
    pn::NodeList nodes;
    const pn::LeftRight* frame = nullptr;
    const pn::Array* array = nullptr;
};

inline ParsedArray parse_array_formula(std::string_view tex) {
    ParsedArray result;
    auto parsed = morva_parser::parser::parse(tex);
    if (!parsed) {
        ADD_FAILURE() << tex << ": " << parsed.error().message;
        return result;
    }
    result.nodes = std::move(*parsed);
    if (result.nodes.size() != 1) {
        ADD_FAILURE() << tex << ": " << result.nodes.size() << " nodes";
        return result;
    }
    const pn::ParseNode* node = &result.nodes.front();
    if ((result.frame = node->as<pn::LeftRight>()) && result.frame->body.size() == 1) {
        node = &result.frame->body.front();
    }
    result.array = node->as<pn::Array>();
    if (!result.array) ADD_FAILURE() << tex << ": no array but " << node->type_name();
    return result;
}

// The texts of a list's symbol nodes run together, "?" for any other node: "(1)", "a+b".
inline std::string texts(const pn::NodeList& nodes) {
    std::string out;
    for (const pn::ParseNode& node : nodes) {
        if (const auto* m = node.as<pn::MathOrd>()) {
            out += m->text;
        } else if (const auto* t = node.as<pn::TextOrd>()) {
            out += t->text;
        } else if (const auto* a = node.as<pn::Atom>()) {
            out += a->text;
        } else {
            out += '?';
        }
    }
    return out;
}

// The nodes of a cell: the ordgroup inside its styling node.
inline const pn::NodeList& cell_nodes(const pn::ParseNode& cell) {
    static const pn::NodeList none;
    const pn::ParseNode* group = &cell;
    if (const auto* styling = cell.as<pn::Styling>()) {
        if (styling->body.size() != 1) return none;
        group = &styling->body.front();
    }
    const auto* ordgroup = group->as<pn::OrdGroup>();
    return ordgroup ? ordgroup->body : none;
}

// Rows as texts of their cells, "|" between cells and "/" between rows: "a|b/c|d".
inline std::string body_text(const pn::Array& array) {
    std::string out;
    for (std::size_t r = 0; r < array.body.size(); ++r) {
        if (r) out += '/';
        for (std::size_t c = 0; c < array.body[r].size(); ++c) {
            if (c) out += '|';
            out += texts(cell_nodes(array.body[r][c]));
        }
    }
    return out;
}

// The stored tags: an explicit tag as its texts, the numbering flags as "+" and "-"; "none"
// without tags.
inline std::string tag_text(const pn::Array& array) {
    if (!array.tags) return "none";
    std::string out;
    for (const pn::ArrayTag& tag : *array.tags) {
        if (!out.empty()) out += ' ';
        if (const auto* flag = std::get_if<pn::ArrayTag::Auto>(&tag.value)) {
            out += flag->numbered ? "+" : "-";
        } else {
            out += texts(std::get<pn::ArrayTag::Explicit>(tag.value).body);
        }
    }
    return out;
}

}  // namespace array_test

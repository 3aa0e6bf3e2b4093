// The engine's output over the benchmark corpora and a set of faulty inputs, pinned as text in
// data/engine_corpus_golden.txt: one line per formula, whose tab-separated fields are
//
//   name    tree <the parse tree's JSON>  (or: error <message> @<start>-<end>)
//   box     <width> <height> <depth> of the display list, with its body width, breakable segments
//           and tag labels when it has them
//   items   <count>: every item of the display list in painting order, separated by " | "
//
// Every number is written in its shortest exact form, so that a change in the last bit shows.
// A path is written as its fill, origin, command letters (M L C Q Z) and the bounds of its
// points, with a digest of every coordinate of its commands: the stretchy shapes hold hundreds
// of points, which would make the file many times larger. Work that moves code around must
// leave every line as it is; a failure names the formula, the first field and item that
// differ, and prints both lines.
//
// After a deliberate change of output, rewrite the file by running this test with
// QUILLORA_UPDATE_GOLDEN=1 in the environment (--gtest_filter='EngineCorpusGolden.*'), and
// read the file's diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpora.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace engine_corpus_golden {
namespace {

using morva_layout::layout_options::LayoutOptions;
using morva_types::color::Color;
using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::math_style::MathStyle;
using morva_types::path_command::PathCommand;

const std::string kGoldenPath = std::string(QUILLORA_TEST_DATA_DIR) + "/engine_corpus_golden.txt";

// Inputs that end in errors, or reach the rarer paths of the lexer, expander and parser.
const quillora_bench::Formula kFaultyInputs[] = {
    {"faulty", "missing_argument", "\\frac{a}", false},
    {"faulty", "double_superscript", "x^1^2", false},
    {"faulty", "unclosed_left", "\\left( x", false},
    {"faulty", "unknown_command", "\\nosuchcommand x", false},
    {"faulty", "unclosed_group", "{a + {b}", false},
    {"faulty", "extra_close", "a}b", false},
    {"faulty", "recursive_macro", "\\def\\a{\\a}\\a", false},
    {"faulty", "bad_colour", "\\color{nosuch} x", false},
    {"faulty", "bad_environment", "\\begin{nosuch} x \\end{nosuch}", false},
    {"faulty", "mismatched_end", "\\begin{matrix} x \\end{pmatrix}", false},
    {"faulty", "stray_alignment", "a & b", false},
    {"faulty", "bad_chemistry", "\\ce{->[}", false},
    {"edge", "unicode_letters", "\\alpha + α = β_{ü} ≤ ∞", false},
    {"edge", "unicode_scripts", "x² + y₁", false},
    {"edge", "text_accents", "\\text{caf\\'e na\\\"ive}", false},
    {"edge", "verb", "\\verb|a^b| + \\verb*+x y+", false},
    {"edge", "def_with_parameters", "\\def\\p#1#2{#1^{#2}} \\p{x}{n} + \\p ab", false},
    {"edge", "newcommand", "\\newcommand{\\myset}{\\mathbb{R}} x \\in \\myset", false},
    {"edge", "comments_and_space", "a % comment\n + \\ b~c", false},
    {"edge", "dollars", "$$ x $$", true},
    {"edge", "tag", "x = y \\tag{1}", true},
    {"edge", "sizing", "\\Huge x \\tiny y \\scriptstyle z", false},
    {"edge", "empty", "", false},
};

constexpr std::string_view kItemSeparator = " | ";

// A number in its shortest form that reads back as the same value, after a space.
template <class Number>
void put(std::string& out, Number v) {
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out += ' ';
    out.append(buffer, end);
}

// The colour only when it is not the default opaque black, which nearly every item has.
void put_color(std::string& out, const Color& c) {
    if (c == Color{}) return;
    out += " color";
    for (float v : {c.r, c.g, c.b, c.a}) put(out, v);
}

// A printable ASCII character as itself, any other code point as U+XXXX.
void put_codepoint(std::string& out, std::uint32_t codepoint) {
    if (codepoint > ' ' && codepoint < 0x7f && codepoint != '|') {
        out += ' ';
        out += static_cast<char>(codepoint);
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(codepoint));
    out += buffer;
}

// FNV-1a over the bit patterns of every coordinate of every command, unused ones included.
std::uint64_t digest(const std::vector<PathCommand>& commands) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::uint64_t word) {
        for (int shift = 0; shift < 64; shift += 8) {
            hash ^= (word >> shift) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    for (const PathCommand& c : commands) {
        mix(static_cast<std::uint64_t>(c.kind));
        for (double v : {c.x1, c.y1, c.x2, c.y2, c.x, c.y}) mix(std::bit_cast<std::uint64_t>(v));
    }
    return hash;
}

void put_path(std::string& out, const DisplayItem::Path& p) {
    out += p.fill ? "path fill" : "path stroke";
    for (double v : {p.x, p.y}) put(out, v);
    out += ' ';
    double bounds[4] = {
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PathCommand& c : p.commands) {
        out += "MLCQZ"[static_cast<int>(c.kind)];
        c.for_each_point([&](double x, double y) {
            bounds[0] = std::min(bounds[0], x);
            bounds[1] = std::min(bounds[1], y);
            bounds[2] = std::max(bounds[2], x);
            bounds[3] = std::max(bounds[3], y);
        });
    }
    out += " bounds";
    for (double v : bounds) put(out, v);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " digest %016llx",
                  static_cast<unsigned long long>(digest(p.commands)));
    out += buffer;
    put_color(out, p.color);
}

void put_item(std::string& out, const DisplayItem& item) {
    if (const auto* g = item.as<DisplayItem::Glyph>()) {
        out += "glyph ";
        out += g->font.name();
        put_codepoint(out, g->codepoint);
        for (double v : {g->x, g->y}) put(out, v);
        if (g->scale != 1.0) {
            out += " scale";
            put(out, g->scale);
        }
        put_color(out, g->color);
    } else if (const auto* l = item.as<DisplayItem::Line>()) {
        out += l->dashed ? "dashed-line" : "line";
        for (double v : {l->x, l->y, l->width, l->thickness}) put(out, v);
        put_color(out, l->color);
    } else if (const auto* r = item.as<DisplayItem::Rect>()) {
        out += "rect";
        for (double v : {r->x, r->y, r->width, r->height}) put(out, v);
        put_color(out, r->color);
    } else if (const auto* p = item.as<DisplayItem::Path>()) {
        put_path(out, *p);
    }
}

// The extent, then the body width when the tags make the list wider, the segments a line may
// break into ("break": where each starts) and the tags.
std::string box_field(const DisplayList& list) {
    std::string out = "box";
    for (double v : {list.width, list.height, list.depth}) put(out, v);
    if (list.body_width != list.width) {
        out += " body";
        put(out, list.body_width);
    }
    for (const auto& segment : list.segments) {
        out += " break";
        for (double v : {segment.x, segment.height, segment.depth}) put(out, v);
        put(out, segment.first_item);
    }
    for (const auto& tag : list.tags) {
        out += " tag";
        put(out, tag.first_item);
        put(out, tag.item_count);
        for (double v : {tag.x, tag.width, tag.baseline}) put(out, v);
    }
    return out;
}

std::string items_field(const DisplayList& list) {
    std::string out = "items " + std::to_string(list.items.size()) + ":";
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        out += i == 0 ? " " : kItemSeparator;
        put_item(out, list.items[i]);
    }
    return out;
}

// One line per formula: its name, then its parse tree or its error, then its display list.
std::string golden_line(const std::string& label, const quillora_bench::Formula& f) {
    std::string line = label + "\t";
    auto parsed = morva_parser::parser::parse(f.tex, f.display);
    if (!parsed) {
        line += "error " + parsed.error().message;
        if (parsed.error().loc) {
            line += " @" + std::to_string(parsed.error().loc->start) + "-" +
                    std::to_string(parsed.error().loc->end);
        }
        return line;
    }
    line += "tree " + morva_parser::parse_node::to_json(*parsed);
    LayoutOptions options;
    options.style = f.display ? MathStyle::Display : MathStyle::Text;
    const DisplayList list =
        morva_layout::to_display::to_display_list(morva_layout::engine::layout(*parsed, options));
    return line + "\t" + box_field(list) + "\t" + items_field(list);
}

std::vector<std::string> current_lines() {
    std::vector<std::string> lines;
    auto add = [&](const quillora_bench::Corpus& corpus) {
        for (const auto& f : corpus.formulas) lines.push_back(golden_line(label_of(corpus, f), f));
    };
    add(quillora_bench::kFamilyCorpus);
    for (const auto& f : kFaultyInputs) {
        lines.push_back(golden_line(std::string(f.family) + "/" + f.name, f));
    }
    add(quillora_bench::kEverydayNotes);
    add(quillora_bench::kLongNotes);
    return lines;
}

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    std::ifstream in(kGoldenPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string_view label_of_line(std::string_view line) {
    return line.substr(0, line.find('\t'));
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return fields;
        start = end + separator.size();
    }
}

// The text around the first place where two fields part, on each side.
std::string first_difference(std::string_view expected, std::string_view actual) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
        expected.begin());
    const std::size_t from = at < 60 ? 0 : at - 60;
    std::ostringstream out;
    out << "at character " << at << ":\n    expected: ..." << expected.substr(from, 160)
        << "...\n    actual:   ..." << actual.substr(from, 160) << "...";
    return out.str();
}

// The first item two items fields differ in, or the place where their texts part.
std::string first_item_difference(std::string_view expected, std::string_view actual) {
    const std::size_t old_colon = expected.find(": ");
    const std::size_t new_colon = actual.find(": ");
    if (old_colon == std::string_view::npos || new_colon == std::string_view::npos) {
        return first_difference(expected, actual);
    }
    const auto old_items = split(expected.substr(old_colon + 2), kItemSeparator);
    const auto new_items = split(actual.substr(new_colon + 2), kItemSeparator);
    std::size_t i = 0;
    while (i < old_items.size() && i < new_items.size() && old_items[i] == new_items[i]) ++i;
    std::ostringstream out;
    out << "item " << i + 1 << " of " << old_items.size() << " (now " << new_items.size() << "):"
        << "\n    expected: " << (i < old_items.size() ? old_items[i] : "(none)")
        << "\n    actual:   " << (i < new_items.size() ? new_items[i] : "(none)");
    return out.str();
}

// What changed in a formula's line: the first field that differs and where, then both lines
// whole (unless `brief`, when many formulas changed at once).
std::string describe_change(std::string_view expected, std::string_view actual, bool brief) {
    const auto old_fields = split(expected, "\t");
    const auto new_fields = split(actual, "\t");
    std::size_t f = 0;
    while (f < old_fields.size() && f < new_fields.size() && old_fields[f] == new_fields[f]) ++f;
    const std::string_view old_field = f < old_fields.size() ? old_fields[f] : "";
    const std::string_view new_field = f < new_fields.size() ? new_fields[f] : "";
    const std::string_view name = old_field.substr(0, old_field.find(' '));
    std::ostringstream out;
    out << label_of_line(expected) << ": the " << (name.empty() ? "line" : name)
        << " field differs, "
        << (name == "items" ? first_item_difference(old_field, new_field)
                            : first_difference(old_field, new_field));
    if (!brief) out << "\n  expected line: " << expected << "\n  actual line:   " << actual;
    return out.str();
}

TEST(EngineCorpusGolden, EveryFormulaGivesItsPinnedOutput) {
    const std::vector<std::string> current = current_lines();
    if (std::getenv("QUILLORA_UPDATE_GOLDEN")) {
        std::ofstream out(kGoldenPath);
        for (const std::string& line : current) out << line << '\n';
        GTEST_SKIP() << "rewrote " << kGoldenPath;
    }
    const std::vector<std::string> stored = stored_lines();
    ASSERT_FALSE(stored.empty()) << "cannot read " << kGoldenPath;
    std::map<std::string_view, std::string_view> stored_by_label;
    for (const std::string& line : stored) stored_by_label.emplace(label_of_line(line), line);
    // The whole lines of the first few changed formulas; past those only what changed in each.
    constexpr int kWholeLinesShown = 5;
    int changed = 0;
    for (const std::string& line : current) {
        const auto found = stored_by_label.find(label_of_line(line));
        if (found == stored_by_label.end()) {
            ADD_FAILURE() << label_of_line(line) << ": not in " << kGoldenPath << "\n  " << line;
        } else if (found->second != line) {
            ADD_FAILURE() << describe_change(found->second, line, changed++ >= kWholeLinesShown);
        }
        if (found != stored_by_label.end()) stored_by_label.erase(found);
    }
    for (const auto& [label, line] : stored_by_label) {
        ADD_FAILURE() << label << ": in " << kGoldenPath << " but no longer in the corpus";
    }
    EXPECT_EQ(stored.size(), current.size()) << "the corpus and " << kGoldenPath << " differ";
}

}  // namespace
}  // namespace engine_corpus_golden

// The engine's output over the benchmark corpora and a set of faulty inputs, pinned as a digest
// per formula: the parse tree's JSON (or the error message and span), and every number of the
// display list. Work on the engine's speed must leave each line as it is.
//
// After a deliberate change of output, rewrite the file by running this test with
// QUILLORA_UPDATE_GOLDEN=1 in the environment (--gtest_filter='EngineCorpusGolden.*').

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpora.hpp"
#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"

namespace engine_corpus_golden {
namespace {

using morva_layout::layout_options::LayoutOptions;
using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::math_style::MathStyle;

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

// FNV-1a over the bytes of a text: a digest that keeps the golden file short.
std::uint64_t digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Every number in its shortest exact form, so that a change in the last bit shows.
void put(std::ostringstream& out, double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, " %.17g", v);
    out << buffer;
}

void put_color(std::ostringstream& out, const morva_types::color::Color& c) {
    put(out, c.r);
    put(out, c.g);
    put(out, c.b);
    put(out, c.a);
}

void write_item(std::ostringstream& out, const DisplayItem& item) {
    if (const auto* g = item.as<DisplayItem::Glyph>()) {
        out << "glyph " << g->font << ' ' << g->codepoint;
        for (double v : {g->x, g->y, g->scale}) put(out, v);
        put_color(out, g->color);
    } else if (const auto* l = item.as<DisplayItem::Line>()) {
        out << "line " << l->dashed;
        for (double v : {l->x, l->y, l->width, l->thickness}) put(out, v);
        put_color(out, l->color);
    } else if (const auto* r = item.as<DisplayItem::Rect>()) {
        out << "rect";
        for (double v : {r->x, r->y, r->width, r->height}) put(out, v);
        put_color(out, r->color);
    } else if (const auto* p = item.as<DisplayItem::Path>()) {
        out << "path " << p->fill;
        for (double v : {p->x, p->y}) put(out, v);
        put_color(out, p->color);
        for (const auto& c : p->commands) {
            out << " c" << static_cast<int>(c.kind);
            for (double v : {c.x1, c.y1, c.x2, c.y2, c.x, c.y}) put(out, v);
        }
    }
    out << '\n';
}

std::string serialise(const DisplayList& list) {
    std::ostringstream out;
    for (double v : {list.width, list.height, list.depth}) put(out, v);
    out << '\n';
    for (const DisplayItem& item : list.items) write_item(out, item);
    return out.str();
}

std::string hex(std::uint64_t v) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

// One line per formula: its name, then the parse's digest or its error, then the display list's
// item count and digest.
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
    line += "tree " + hex(digest(morva_parser::parse_node::to_json(*parsed)));
    LayoutOptions options;
    options.style = f.display ? MathStyle::Display : MathStyle::Text;
    const DisplayList list =
        morva_layout::to_display::to_display_list(morva_layout::engine::layout(*parsed, options));
    line += "\titems " + std::to_string(list.items.size()) + " " + hex(digest(serialise(list)));
    return line;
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

TEST(EngineCorpusGolden, EveryFormulaGivesItsPinnedOutput) {
    const std::vector<std::string> current = current_lines();
    if (std::getenv("QUILLORA_UPDATE_GOLDEN")) {
        std::ofstream out(kGoldenPath);
        for (const std::string& line : current) out << line << '\n';
        GTEST_SKIP() << "rewrote " << kGoldenPath;
    }
    const std::vector<std::string> stored = stored_lines();
    ASSERT_EQ(stored.size(), current.size()) << "the corpus and " << kGoldenPath << " differ";
    for (std::size_t i = 0; i < current.size(); ++i) EXPECT_EQ(current[i], stored[i]);
}

}  // namespace
}  // namespace engine_corpus_golden

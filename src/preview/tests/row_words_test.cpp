#include "src/preview/row_words.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "src/markdown/blocks.hpp"
#include "src/markdown/tests/markdown_test_support.hpp"

namespace quillora_desk::preview {
namespace {

using markdown::Block;
using markdown::Span;
using markdown::Spans;

std::string describe(const std::vector<Spans>& words) {
    std::string out;
    for (const Spans& word : words) {
        if (!out.empty()) out += " | ";
        out += markdown::testing::describe(word);
    }
    return out;
}

std::string joined_text(const Spans& spans) {
    std::string out;
    for (const Span& span : spans) out += span.text;
    return out;
}

// Nothing of the line is lost or doubled, and no word but the first starts with white space,
// so no line of a wrapped row can start with one.
void expect_sound_cut(const Spans& line, const std::vector<Spans>& words) {
    std::string text;
    std::size_t formulas = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_FALSE(words[i].empty());
        if (i > 0) {
            ASSERT_FALSE(words[i].front().text.empty());
            EXPECT_FALSE(is_break_space(words[i].front().text.front()))
                << "word " << i << " of " << joined_text(line);
        }
        for (const Span& span : words[i]) formulas += span.kind == Span::Math;
        text += joined_text(words[i]);
    }
    EXPECT_EQ(text, joined_text(line));
    std::size_t line_formulas = 0;
    for (const Span& span : line) line_formulas += span.kind == Span::Math;
    EXPECT_EQ(formulas, line_formulas);
}

TEST(RowWords, WordsKeepTheSpacesAfterThemAndWhatTouchesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Long: the sum $a+b$ sits in a paragraph",
         "T[Long: ] | T[the ] | T[sum ] | M[a+b]T[ ] | T[sits ] | T[in ] | T[a ] | T[paragraph]"},
        {"a $x^2$ b", "T[a ] | M[x^2]T[ ] | T[b]"},
        // A word may run across spans.
        {"foo**bar** baz $x$", "T[foo]B[bar]T[ ] | T[baz ] | M[x]"},
        // Punctuation that touches a formula stays on its line.
        {"($x$), then", "T[(]M[x]T[), ] | T[then]"},
        {"$a$ and $b$", "M[a]T[ ] | T[and ] | M[b]"},
        // The line's indentation goes with its first word.
        {"   lead $x$", "T[   lead ] | M[x]"},
        {"a  \tb $x$", "T[a  \t] | T[b ] | M[x]"},
        {"a\u00a0b $x$", "T[a\u00a0b ] | M[x]"},
        {"see ![cat](c.png) here", "T[see ] | G[cat](c.png)T[ ] | T[here]"},
        {"`a b` $x$", "C[a ] | C[b]T[ ] | M[x]"},
        {"well-known $x$", "T[well-] | T[known ] | M[x]"},
        // Chinese and Japanese break between characters, never before closing punctuation nor
        // after opening punctuation; a formula among them is a character of its own.
        {"反应是$x$，放出$y$的热。",
         "T[反] | T[应] | T[是] | M[x]T[，] | T[放] | T[出] | M[y] | "
         "T[的] | T[热。]"},
        {"（$x$）と「か」", "T[（]M[x]T[）] | T[と] | T[「か」]"},
    };
    for (const auto& [source, expected] : cases) {
        const Spans line = markdown::parse_inline(source);
        const std::vector<Spans> words = cut_into_words(line);
        EXPECT_EQ(describe(words), expected) << source;
        expect_sound_cut(line, words);
    }
}

TEST(RowWords, EveryLineOfTheLargeFixtureIsCutSoundly) {
    std::ifstream in(std::string(QUILLORA_SOURCE_DIR) + "/fixtures/large.md");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    std::size_t lines = 0;
    for (const Block& block : markdown::parse_blocks(text.str())) {
        const auto* paragraph = block.as<Block::Paragraph>();
        if (!paragraph) continue;
        for (const Spans& line : paragraph->lines) {
            expect_sound_cut(line, cut_into_words(line));
            ++lines;
        }
    }
    EXPECT_GT(lines, 100u);
}

}  // namespace
}  // namespace quillora_desk::preview

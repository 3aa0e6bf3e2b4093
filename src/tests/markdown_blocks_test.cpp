#include <gtest/gtest.h>

#include "src/markdown.hpp"
#include "src/tests/markdown_test_support.hpp"

namespace quillora_desk::markdown {
namespace {

using testing::describe;

// One row: a name printed on failure, the markdown source, and the expected description.
struct BlockCase {
    const char* name;
    const char* source;
    const char* blocks;
};

TEST(MarkdownBlocks, CutsTheSourceIntoBlocks) {
    // Rows are grouped by the block kind they probe, many pairing a case that opens a block with a
    // near miss that stays a paragraph, such as "# word" against "#word". An unclosed fence keeps
    // every remaining line, so "```\na\n\n" gives the code lines a, empty and empty; "````" opens
    // a fence whose info is the fourth backtick; and a list continuation line is joined to its
    // item with a T[ ] run between them.
    const BlockCase cases[] = {
        {"empty", "", ""},
        {"blank lines only", "\n  \n\t\n", ""},
        // Code fences.
        {"fence with language", "```js\nlet x;\n```", "code js [let x;]"},
        {"fence info trimmed, absent when blank", "```   \nx\n```", "code - [x]"},
        {"four backticks", "````\nx\n```", "code ` [x]"},
        {"unclosed fence takes the rest", "```\na\n\n", "code - [a] [] []"},
        {"raw lines kept", "```\n  a  \r\n\n```", "code - [  a  \r] []"},
        {"indented fences open and close", "  ```py\nx\n   ```", "code py [x]"},
        {"a fence with info closes", "```\nx\n```python\ny", "code - [x] | para {T[y]}"},
        {"fence lines are no headings inside code", "```\n# x\n```", "code - [# x]"},
        // Display math.
        {"math block", "$$\na+b\n= c\n$$\nafter", "math [a+b\n= c] | para {T[after]}"},
        {"math fence with spaces", "  $$  \nx\n$$", "math [x]"},
        {"math fence last", "text\n\n$$", "para {T[text]} | math []"},
        {"unclosed math", "$$\nx\n", "math [x\n]"},
        // Headings.
        {"heading 1", "# word", "heading 1 T[word]"},
        {"heading 6 trimmed", "######   deep  ", "heading 6 T[deep]"},
        {"seven hashes", "####### x", "para {T[####### x]}"},
        {"hash and word", "#word", "para {T[#word]}"},
        {"lone hash", "#", "para {T[#]}"},
        {"hash and tab", "#\tx", "para {T[#\tx]}"},
        {"heading inline", "## a *b*", "heading 2 T[a ]I[b]"},
        // Rules.
        {"rule between paragraphs", "a\n\n---\n\nb", "para {T[a]} | rule | para {T[b]}"},
        {"rule ends a paragraph", "a\n***\nb", "para {T[a]} | rule | para {T[b]}"},
        {"spaced rules", "- - -\n_ _ _\n* * *", "rule | rule | rule"},
        {"two dashes", "-- x", "para {T[-- x]}"},
        {"mixed marks", "-*-", "para {T[-*-]}"},
        // Tables.
        {"table", "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 |\nafter",
         "table {T[a]} {T[b]} / {T[1]} {T[2]} / {T[3]} | para {T[after]}"},
        {"table ends at a blank line", "a|b\n-|-\n\nc|d", "table {T[a]} {T[b]} | para {T[c|d]}"},
        {"header without separator", "a | b\nc | d", "para {T[a | b]} {T[c | d]}"},
        {"separator ends a paragraph", "x\n|-|-|", "para {T[x]} | para {T[|-|-|]}"},
        // Quotes.
        {"quote then paragraph", "> one\n>two\nthree", "quote {T[one]} {T[two]} | para {T[three]}"},
        {"quote keeps trailing space, lone marker", ">  a  \n>", "quote {T[a  ]} {}"},
        {"quote with a list marker", "> - x", "quote {T[- x]}"},
        {"indented quote lines", "  > a\n    > b", "quote {T[a]} {T[b]}"},
        {"blank line ends a quote", "> a\n\n> b", "quote {T[a]} | quote {T[b]}"},
        // Lists.
        {"ordered then unordered", "1. a\n7. b\n- c", "list 1. {T[a]} {T[b]} | list - {T[c]}"},
        {"ordered start", "3. x", "list 3. {T[x]}"},
        {"indented marker is another item", "- a\n  - b", "list - {T[a]} {T[b]}"},
        {"indented other kind ends the list", "1. a\n  - b", "list 1. {T[a]} | list - {T[b]}"},
        {"continuation line", "- a\n  more *b*", "list - {T[a]T[ ]T[more ]I[b]}"},
        {"tab continuation keeps text", "- a\n\t# not heading",
         "list - {T[a]T[ ]T[# not heading]}"},
        {"unindented line ends the list", "- a\nmore", "list - {T[a]} | para {T[more]}"},
        {"blank line ends the list", "- a\n\n- b", "list - {T[a]} | list - {T[b]}"},
        {"item trimmed", "-    x   ", "list - {T[x]}"},
        {"list item starting with a quote mark", "- > x", "list - {T[> x]}"},
        // Paragraphs.
        {"indentation kept", "   indented  ", "para {T[   indented]}"},
        {"two paragraphs", "a\nb\n\nc", "para {T[a]} {T[b]} | para {T[c]}"},
        {"bar in a paragraph line", "a\nb | c", "para {T[a]} {T[b | c]}"},
        {"paragraph ended by heading, quote, list, fence, math",
         "p\n# h\np\n> q\np\n- l\np\n```\nc\n```\np\n$$\nm\n$$",
         "para {T[p]} | heading 1 T[h] | para {T[p]} | quote {T[q]} | para {T[p]} | list - "
         "{T[l]} | para {T[p]} | code - [c] | para {T[p]} | math [m]"},
        {"hash line inside a paragraph starts another", "p\n#tag", "para {T[p]} | para {T[#tag]}"},
        {"carriage returns", "a\r\nb\r\n", "para {T[a]} {T[b]}"},
    };
    // Every case runs even after a failure, and the row's name tags the failure.
    for (const auto& c : cases) EXPECT_EQ(describe(parse_blocks(c.source)), c.blocks) << c.name;
}

TEST(MarkdownBlocks, CopiesAreDeepAndEqual) {
    // Three blocks with the table in the middle, whose single body cell holds bold text.
    const Blocks blocks = parse_blocks("# t\n\n| a |\n|---|\n| **b** |\n\n```\nx\n```");
    Blocks copy = blocks;
    ASSERT_EQ(copy, blocks);
    ASSERT_EQ(copy.size(), 3u);
    // The copied table block still reports the same kind value.
    EXPECT_EQ(copy[1].kind(), 7u);
    // Describing the original after clearing the copy shows that the two share no storage: the
    // original still has all three blocks.
    copy.clear();
    EXPECT_EQ(describe(blocks), "heading 1 T[t] | table {T[a]} / {B[b]} | code - [x]");
}

}  // namespace
}  // namespace quillora_desk::markdown

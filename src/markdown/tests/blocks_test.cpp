#include "src/markdown/blocks.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "src/markdown/tests/markdown_test_support.hpp"

namespace quillora_desk::markdown {
namespace {

using testing::describe;

struct BlockCase {
    const char* name;
    const char* source;
    const char* blocks;
};

TEST(MarkdownBlocks, CutsTheSourceIntoBlocks) {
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
        {"one-line math", "$$\\sum_{i=1}^{n} i$$", "math [\\sum_{i=1}^{n} i]"},
        {"one-line math trimmed, between paragraph lines", "p\n  $$ x $$  \nq",
         "para {T[p]} | math [x] | para {T[q]}"},
        {"four dollars", "$$$$", "math []"},
        {"one-line math in a list item is a display within the item", "- $$x$$", "list - {D[x]}"},
        {"two display formulas on a line are prose around them", "$$a$$ or $$b$$",
         "para {D[a]T[ or ]D[b]}"},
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
    for (const auto& c : cases) EXPECT_EQ(describe(parse_blocks(c.source)), c.blocks) << c.name;
}

// The "KaTeX notes" sample writes its formula on one line; it is the same display formula as the
// fenced form.
TEST(MarkdownBlocks, AOneLineFormulaIsTheFencedOne) {
    const std::string tex = "\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}";
    const Blocks one_line = parse_blocks("# KaTeX notes\n\n$$" + tex + "$$\n");
    const Blocks fenced = parse_blocks("# KaTeX notes\n\n$$\n" + tex + "\n$$\n");
    ASSERT_EQ(one_line.size(), 2u);
    ASSERT_TRUE(one_line[1].is<Block::Math>());
    EXPECT_EQ(one_line[1].as<Block::Math>()->source, tex);
    EXPECT_EQ(one_line, fenced);
}

TEST(MarkdownBlocks, CopiesAreEqualAndOutliveTheirOriginal) {
    const Blocks blocks = parse_blocks("# t\n\n| a |\n|---|\n| **b** |\n\n```\nx\n```");
    Blocks copy = blocks;
    ASSERT_EQ(copy, blocks);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[1].kind(), 7u);
    copy.clear();
    EXPECT_EQ(describe(blocks), "heading 1 T[t] | table {T[a]} / {B[b]} | code - [x]");
    Blocks kept = parse_blocks("# t\n\ntext");
    const Block first = kept[0];
    kept.clear();
    EXPECT_EQ(first.as<Block::Heading>()->spans, parse_inline("t"));
}

// A parse of an edited text that starts from the parse before must equal a parse from
// scratch, whatever the edit does to the blocks around it.
// When told the edit, the reparse reads no text but the new one.
void expect_reparse_equals_parse(const std::string& before, const std::string& after,
                                 const std::optional<text::TextChange>& told = std::nullopt) {
    const ParsedSource from_scratch = parse_source(after);
    const ParsedSource old = parse_source(before);
    const ParsedSource again =
        told ? reparse_source(ParsedSource(old), *told, after) : reparse_source(old, before, after);
    // The edit it records: the earlier blocks around the new ones are the very same.
    ASSERT_TRUE(again.edit);
    const BlockEdit& edit = *again.edit;
    ASSERT_EQ(edit.from, old.id);
    ASSERT_EQ(edit.id, again.id);
    ASSERT_EQ(again.blocks.size(), old.blocks.size() - edit.removed + edit.inserted);
    for (std::size_t i = 0; i < again.blocks.size(); ++i) {
        if (i >= edit.first && i < edit.first + edit.inserted) continue;
        const std::size_t was = i < edit.first ? i : i - edit.inserted + edit.removed;
        ASSERT_EQ(&again.blocks[i].value(), &old.blocks[was].value()) << i;
    }
    ASSERT_EQ(describe(again.blocks), describe(from_scratch.blocks)) << "before:\n"
                                                                     << before << "\nafter:\n"
                                                                     << after;
    ASSERT_EQ(again.blocks, from_scratch.blocks);
    ASSERT_EQ(again.line_count, from_scratch.line_count);
    ASSERT_EQ(again.lines.size(), from_scratch.lines.size());
    for (std::size_t i = 0; i < again.lines.size(); ++i) {
        ASSERT_EQ(again.lines[i].start, from_scratch.lines[i].start) << i;
        ASSERT_EQ(again.lines[i].end, from_scratch.lines[i].end) << i;
        ASSERT_EQ(again.lines[i].from, from_scratch.lines[i].from) << i;
    }
}

// Edit after edit, each on the parse of the one before, the places of all blocks are those of a
// parse from scratch, wherever an edit falls from the ones before it and whatever lines it adds
// or removes.
TEST(MarkdownReparse, PlacesStayExactFromEditToEdit) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "para " + std::to_string(i) + "\n\n";
    text += "| a | b |\n| - | - |\n| 1 | 2 |\n";
    ParsedSource parse = parse_source(text);
    struct Edit {
        const char* at;
        std::size_t removed;
        std::string_view inserted;
    };
    const Edit edits[] = {
        {"para 30", 0, "x"},          {"para 10", 0, "new\n\n"}, {"para 35", 0, "y"},
        {"para 2\n", 7, ""},          {"1 | 2", 0, "3"},         {"para 0", 0, "# "},
        {"para 39", 0, "\n\nlast\n"}, {"para 20", 8, ""},
    };
    for (const Edit& edit : edits) {
        const std::size_t pos = text.find(edit.at);
        ASSERT_NE(pos, std::string::npos) << edit.at;
        const std::string_view removed = std::string_view(text).substr(pos, edit.removed);
        const auto breaks = std::count(edit.inserted.begin(), edit.inserted.end(), '\n') -
                            std::count(removed.begin(), removed.end(), '\n');
        text.replace(pos, edit.removed, edit.inserted);
        parse =
            reparse_source(std::move(parse),
                           text::TextChange{pos, edit.removed, edit.inserted.size(), breaks}, text);
        const ParsedSource fresh = parse_source(text);
        ASSERT_EQ(parse.blocks, fresh.blocks) << edit.at;
        ASSERT_EQ(parse.lines.size(), fresh.lines.size()) << edit.at;
        for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
            ASSERT_EQ(parse.lines[i].start, fresh.lines[i].start) << edit.at << " " << i;
            ASSERT_EQ(parse.lines[i].end, fresh.lines[i].end) << edit.at << " " << i;
            ASSERT_EQ(parse.lines[i].from, fresh.lines[i].from) << edit.at << " " << i;
        }
    }
}

TEST(MarkdownReparse, EditsThatReachAcrossBlocks) {
    const std::pair<const char*, const char*> edits[] = {
        {"a\n\nb\n\nc", "a\n\nbx\n\nc"},  // inside one paragraph
        {"a\n\nb\n\nc", "a\nb\n\nc"},     // a blank line goes: two paragraphs join
        {"a\nb\n\nc", "a\n\nb\n\nc"},     // and comes back
        {"t\n\n```\ncode\n```\n\n# h\n\np", "t\n\n``\ncode\n```\n\n# h\n\np"},    // a fence breaks
        {"x\n\n```\n# not a heading\n\ny", "x\n\n```\n# not a heading\n```\ny"},  // and closes
        {"$$\na\n$$\n\np", "$$\na\n\np"},           // an unclosed formula runs to the end
        {"p\n$$a$$\nq", "p\n$$a$\nq"},              // a one-line formula loses its end
        {"| a |\nb\n\nc", "| a |\n|---|\nb\n\nc"},  // a separator makes a table
        {"- a\n- b\n\n- c", "- a\n- b\n- c"},       // lists join
        {"p\n", "p\n\n"},                           // at the end
        {"", "# new"},
        {"# gone", ""},
        {"a\n\nb", "z\na\n\nb"},  // at the start
    };
    for (const auto& [before, after] : edits) expect_reparse_equals_parse(before, after);
}

TEST(MarkdownReparse, BlocksAwayFromTheEditAreTakenOverNotParsedAgain) {
    std::string before;
    for (int i = 0; i < 100; ++i) before += fmt::format("paragraph {}\n\n", i);
    std::string after = before;
    const std::size_t fiftieth = after.find("paragraph 50");
    ASSERT_NE(fiftieth, std::string::npos);
    after.insert(fiftieth + 9, 1, 's');
    const ParsedSource old_parse = parse_source(before);
    const ParsedSource parse = reparse_source(old_parse, before, after);
    ASSERT_EQ(parse.blocks, parse_source(after).blocks);
    const auto shared = [&](std::size_t i) {
        return &parse.blocks[i].value() == &old_parse.blocks[i].value();
    };
    EXPECT_TRUE(shared(0) && shared(48) && shared(52) && shared(99));
    EXPECT_FALSE(shared(50));
}

// A paragraph of 2,000 lines is parsed in batches, and an edit inside it parses again only the
// batches around it; whatever the edit, the result is that of a parse from scratch.
TEST(MarkdownReparse, ALongParagraphIsParsedAgainOnlyAroundAnEdit) {
    std::string before;
    for (int i = 0; i < 2000; ++i) before += "line " + std::to_string(i * 7919 % 2003) + " of it\n";
    const ParsedSource old_parse = parse_source(before);
    ASSERT_GT(old_parse.blocks.size(), 10u);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < old_parse.blocks.size(); ++i) {
        const auto* p = old_parse.blocks[i].as<Block::Paragraph>();
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->continued, i > 0) << i;
        EXPECT_LE(p->lines.size(), 256u) << i;
        lines += p->lines.size();
    }
    EXPECT_EQ(lines, 2000u);

    std::string after = before;
    after.insert(after.find("line 1000 "), "x");
    const ParsedSource parse = reparse_source(old_parse, before, after);
    ASSERT_EQ(parse.blocks, parse_source(after).blocks);
    std::size_t shared = 0;
    for (std::size_t i = 0; i < parse.blocks.size() && i < old_parse.blocks.size(); ++i) {
        shared += &parse.blocks[i].value() == &old_parse.blocks[i].value();
    }
    EXPECT_GE(shared + 2, parse.blocks.size());

    const std::string middle = "line 1000 ";
    const std::pair<const char*, const char*> edits[] = {
        {"\n", "\n\n"},       // a blank line splits the paragraph
        {"\n", "\n| a |\n"},  // a line that could head a table
        {"\n", "\n|---|\n"},  // a separator, which ends the paragraph
        {"\n", "\n# h\n"},    // a heading
        {"\n", ""},           // two lines join
        {"\n", "\n#tag\n"},   // a line that ends the paragraph and starts another
    };
    for (const auto& [from, to] : edits) {
        for (const std::size_t at : {before.find(middle), before.find("line 1 "), std::size_t{0}}) {
            std::string edited = before;
            const std::size_t pos = edited.find(from, at);
            edited.replace(pos, std::string_view(from).size(), to);
            expect_reparse_equals_parse(before, edited);
            expect_reparse_equals_parse(edited, before);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(MarkdownReparse, ManyRandomEditsOfMixedLines) {
    const char* const snippets[] = {
        "\n",   "\n\n",   "# h", "```", "$$", "| a | b |", "|---|", "- item", "1. one", "> quote",
        "text", "  more", "***", "x",   "|",  "#",         "-",     " ",      "`",      "$",
    };
    std::uint32_t seed = 2024;
    const auto next = [&](std::size_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>((seed >> 8) % below);
    };
    std::string text;
    for (int i = 0; i < 60; ++i) text += std::string(snippets[next(std::size(snippets))]) + "\n";
    for (int step = 0; step < 400; ++step) {
        std::string edited = text;
        const std::size_t from = next(edited.size() + 1);
        const std::size_t to = std::min(edited.size(), from + next(6));
        std::string inserted;
        for (std::size_t k = next(3); k > 0; --k) inserted += snippets[next(std::size(snippets))];
        edited.replace(from, to - from, inserted);
        expect_reparse_equals_parse(text, edited);
        // The editor's edits may replace bytes by the same bytes: the change is then wider than
        // what differs.
        const auto breaks = [](std::string_view t) {
            return static_cast<std::ptrdiff_t>(std::count(t.begin(), t.end(), '\n'));
        };
        expect_reparse_equals_parse(
            text, edited,
            text::TextChange{
                from, to - from, inserted.size(),
                breaks(inserted) - breaks(std::string_view(text).substr(from, to - from))});
        if (HasFatalFailure()) return;
        text = std::move(edited);
    }
}

// A keystroke in a paragraph of one long line cuts again only the slices around it and keeps how
// they were cut; the blocks and their places come out as a parse from scratch gives them.
TEST(MarkdownReparse, AKeystrokeInALongLineCutsAgainOnlyAroundIt) {
    std::string line;
    for (int i = 0; line.size() < 100'000; ++i) {
        line += i % 50 == 7 ? "**strong words** and $x_" + std::to_string(i) + "$ "
                            : "word" + std::to_string(i % 97) + " ";
    }
    std::string text = "# Title\n\n" + line + "\n\nafter it\n";
    ParsedSource parse = parse_source(text);
    ASSERT_EQ(parse.blocks.size(), 3u);
    ASSERT_TRUE(parse.blocks[1].as<Block::Paragraph>()->cuts);
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{5'000}, std::size_t{50'000}, std::size_t{99'000}}) {
        // At the line's start, or after a word.
        const std::size_t where = at == 0 ? text.find("word") : text.find(' ', at) + 1;
        for (int key = 0; key < 3; ++key) {
            text.insert(where, 1, 'k');
            parse = reparse_source(std::move(parse), text::TextChange{where, 0, 1, 0}, text);
            ASSERT_TRUE(parse.edit);
            EXPECT_EQ(parse.edit->first, 1u);
            EXPECT_EQ(parse.edit->removed, 1u);
            const auto* paragraph = parse.blocks[1].as<Block::Paragraph>();
            ASSERT_TRUE(paragraph && paragraph->cuts) << "cut again, not parsed whole";
            const ParsedSource fresh = parse_source(text);
            ASSERT_EQ(parse.blocks, fresh.blocks);
            ASSERT_EQ(parse.lines.back().from, fresh.lines.back().from);
        }
    }
    // Typing markup parses the line whole, and so does an edit that may make the line start a
    // block of another kind; the result is the same.
    const std::size_t start = text.find("\n\n") + 2;  // where the long line begins
    for (const auto& [at, typed] : {std::pair{std::size_t{60'000}, "*"}, std::pair{start, "1. "},
                                    std::pair{start, "# "}, std::pair{start, "  "}}) {
        const std::string edited = text.substr(0, at) + typed + text.substr(at);
        expect_reparse_equals_parse(text, edited,
                                    text::TextChange{at, 0, std::string_view(typed).size(), 0});
    }
}

// A keystroke in a row of a table parses that row again and shares the others with the parse
// before; any edit comes out as a parse from scratch gives it, also those that may change what
// the row's line is.
TEST(MarkdownReparse, AKeystrokeInATableRowParsesThatRowAgain) {
    const std::string text =
        "intro\n\n| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n\nafter\n";
    const ParsedSource old = parse_source(text);
    ASSERT_TRUE(old.blocks[1].is<Block::Table>());
    std::string edited = text;
    const std::size_t in_row = text.find("2 |");
    edited.insert(in_row, "*x*");
    const ParsedSource parse =
        reparse_source(ParsedSource(old), text::TextChange{in_row, 0, 3, 0}, edited);
    ASSERT_EQ(parse.blocks, parse_source(edited).blocks);
    const auto& was = *old.blocks[1].as<Block::Table>();
    const auto& now = *parse.blocks[1].as<Block::Table>();
    EXPECT_EQ(&now.header[0], &was.header[0]);
    EXPECT_NE(&now.rows[0][0], &was.rows[0][0]);
    EXPECT_EQ(&now.rows[1][0], &was.rows[1][0]);

    const std::pair<std::string, std::string> edits[] = {
        {"b |", "bb"},               // in the header
        {"6 |", "6 | 7"},            // a cell more
        {"| 4", "4"},                // the row's first bar goes: it ends the table
        {"| 4 ", "| 4 |"},           // a bar typed at a row's start
        {"|---|---|", "|---|-x-|"},  // the separator is no more
        {"| 1 ", "| 1\n"},           // a line break
        {"3 |", "3 |\n"},            // after the row's last bar
        {"| a ", "  | a "},          // white space before the header's first bar
    };
    for (const auto& [from, to] : edits) {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        changed.replace(at, from.size(), to);
        const auto breaks = static_cast<std::ptrdiff_t>(std::count(to.begin(), to.end(), '\n'));
        expect_reparse_equals_parse(text, changed,
                                    text::TextChange{at, from.size(), to.size(), breaks});
        if (HasFatalFailure()) return;
    }
    // A header right under a paragraph, which it ends as a one-line display formula: an edit of
    // its end makes it part of the paragraph.
    const std::string under = "p\n$$a|b$$\n|---|\n| 1 |\n";
    ASSERT_TRUE(parse_source(under).blocks[1].is<Block::Table>());
    const std::size_t end = under.find("$$\n|");
    expect_reparse_equals_parse(under, under.substr(0, end) + "$" + under.substr(end + 2),
                                text::TextChange{end, 2, 1, 0});
}

}  // namespace
}  // namespace quillora_desk::markdown

#include "src/markdown/inline_spans.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "src/markdown/list_marker.hpp"
#include "src/markdown/tests/markdown_test_support.hpp"

namespace quillora_desk::markdown {
namespace {

using testing::describe;

struct InlineCase {
    const char* line;
    const char* spans;
};

TEST(MarkdownInline, ParsesEveryKindAndLeavesUnclosedOpenersAsText) {
    const InlineCase cases[] = {
        {"", ""},
        {"abc", "T[abc]"},
        {"a **b** c", "T[a ]B[b]T[ c]"},
        {"*i* _j_ `c` ~~s~~ $x$", "I[i]T[ ]I[j]T[ ]C[c]T[ ]S[s]T[ ]M[x]"},
        {"[text](url) ![alt](pic.png)", "L[text](url)T[ ]G[alt](pic.png)"},
        // Empty bodies: allowed for code, bold, strike, links and images.
        {"``", "C[]"},
        {"****", "B[]"},
        {"~~~~", "S[]"},
        {"[](x)", "L[](x)"},
        {"[a]()", "L[a]()"},
        // Unclosed openers stay text, and a later construct is still found.
        {"**", "T[**]"},
        {"*", "T[*]"},
        {"__", "T[__]"},
        {"$", "T[$]"},
        {"`", "T[`]"},
        {"**bold", "T[**bold]"},
        {"[text]", "T[[text]]"},
        {"![alt](url", "T[![alt](url]"},
        {"$5 is *cheap*", "T[$5 is ]I[cheap]"},
        {"~x~", "T[~x~]"},
        // No nesting, no balancing: the first closer after the opener ends the span.
        {"__a__", "T[_]I[a]T[_]"},
        {"*a **b** c*", "I[a ]I[b]I[ c]"},
        {"**a*", "T[*]I[a]"},
        {"a $x [b](c) y$", "T[a ]M[x [b](c) y]"},
        {"price $5 and $6", "T[price ]M[5 and ]T[6]"},
        {"[a](b(c))", "L[a](b(c)T[)]"},
        {"[a] b [c](d)", "L[a] b [c](d)"},
        {"**$x$**", "B[$x$]"},
        {"`*x*`", "C[*x*]"},
        {"a*b*c", "T[a]I[b]T[c]"},
        // Closers found once serve every opener before them, and only those.
        {"[a [b [c](d) [e", "L[a [b [c](d)T[ [e]"},
        {"$a$ $b$ $c", "M[a]T[ ]M[b]T[ $c]"},
        {"**a** **b** **", "B[a]T[ ]B[b]T[ **]"},
        {"[[[[](x ![y](z)", "L[[[[](x ![y](z)"},
        {"[[[[](x", "T[[[[[](x]"},
        // Multi-byte text passes through whole.
        {"é *ü* 数", "T[é ]I[ü]T[ 数]"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(parse_inline(c.line)), c.spans) << c.line;
}

// A "$$" inside a line opens a display formula that the next "$$" of the line closes; the prose
// between two of them stays text, and an unclosed "$$" is text that no single "$" pairs with.
TEST(MarkdownInline, DoubleDollarsPairOnlyWithDoubleDollars) {
    const InlineCase cases[] = {
        {"with observed $$x \\in \\mathcal{X}$$, where $$x$$ is given.",
         "T[with observed ]D[x \\in \\mathcal{X}]T[, where ]D[x]T[ is given.]"},
        {"$$a$$", "D[a]"},
        {"a $$b", "T[a $$b]"},
        {"$$a $b$ c", "T[$$a ]M[b]T[ c]"},
        {"cost $$5 and $6", "T[cost $$5 and $6]"},
        {"$$$$", "T[$$$$]"},
        {"$$x$", "T[$$x$]"},
        {"$a$ $$b$$ $c$", "M[a]T[ ]D[b]T[ ]M[c]"},
        {"$$a$$$b$", "D[a]M[b]"},
        {"**$$a$$**", "B[$$a$$]"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(parse_inline(c.line)), c.spans) << c.line;
}

// As in CommonMark, an underscore with a letter or digit on both sides is part of a word: it
// neither opens nor closes emphasis. Asterisks have no such rule.
TEST(MarkdownInline, UnderscoresInsideWordsAreNoEmphasis) {
    const InlineCase cases[] = {
        {"snake_case_name", "T[snake_case_name]"},
        {"2_000_000 and x_1", "T[2_000_000 and x_1]"},
        {"_snake_case_", "I[snake_case]"},
        {"a _b_c_ d", "T[a ]I[b_c]T[ d]"},
        {"foo_bar_ *x*", "T[foo_bar_ ]I[x]"},
        {"_a_b", "T[_a_b]"},
        {"(_x_)", "T[(]I[x]T[)]"},
        {"\xC3\xA9_\xC3\xA9_ \xE6\x95\xB0_\xE6\x8D\xAE",
         "T[\xC3\xA9_\xC3\xA9_ \xE6\x95\xB0_\xE6\x8D\xAE]"},
        {"a*b*c", "T[a]I[b]T[c]"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(parse_inline(c.line)), c.spans) << c.line;
}

TEST(MarkdownInline, ListMarkers) {
    struct Case {
        const char* line;
        std::optional<ListMarker> marker;
    };
    const Case cases[] = {
        {"- x", ListMarker{false, 1, 2}},
        {"* x", ListMarker{false, 1, 2}},
        {"+ ", ListMarker{false, 1, 2}},
        {"-x", std::nullopt},
        {"-", std::nullopt},
        {" - x", std::nullopt},
        {"12. x", ListMarker{true, 12, 4}},
        {"007. x", ListMarker{true, 7, 5}},
        {"12.x", std::nullopt},
        {"1.", std::nullopt},
        {"1) x", std::nullopt},
        {"18446744073709551615. x", ListMarker{true, 18446744073709551615ull, 22}},
        {"99999999999999999999. x", ListMarker{true, 1, 22}},
    };
    for (const auto& c : cases) EXPECT_EQ(list_marker(c.line), c.marker) << c.line;
}

TEST(MarkdownInline, TableSeparators) {
    EXPECT_TRUE(is_table_separator("| --- | :-: |"));
    EXPECT_TRUE(is_table_separator("- | -"));
    EXPECT_TRUE(is_table_separator("  |---|\t\r"));
    EXPECT_FALSE(is_table_separator("---"));
    EXPECT_FALSE(is_table_separator("|"));
    EXPECT_FALSE(is_table_separator(""));
    EXPECT_FALSE(is_table_separator("|---|x"));
}

// What a paragraph not yet parsed is estimated by: the exact kinds, or the bounds when they give
// the same estimate.
TEST(MarkdownInline, TheByteKindsReadFromALineEqualThoseOfItsParsedSpansAndLieInItsBounds) {
    const char* const lines[] = {
        "",
        "plain words",
        "a **b** c *i* _j_ `c` ~~s~~ $x$",
        "[text](https://example.org/a/long/target) and ![alt](pic.png)",
        "$$\\int_0^1 f$$ within a line, and $$ alone",
        "unclosed ** and * and ` and $ and [ and ![",
        "snake_case_words _but this_ is_italic",
        "中文的段落，$\\alpha$ 和 **粗体** 以及 `代码`",
        "émigré ~~naïve~~ [链接](目标)",
        "$$$$ $$ $ $x$$y$",
    };
    for (const char* line : lines) {
        const ByteKinds read = inline_byte_kinds(line);
        const ByteKinds parsed = byte_kinds_of(parse_inline(line));
        EXPECT_EQ(read.ascii, parsed.ascii) << line;
        EXPECT_EQ(read.wide, parsed.wide) << line;
        // Without a link or image, the bounds are the line's bytes with and without markup.
        const ByteKindBounds bounds = inline_byte_kind_bounds(line);
        EXPECT_LE(bounds.least.ascii, parsed.ascii) << line;
        EXPECT_LE(bounds.least.wide, parsed.wide) << line;
        EXPECT_GE(bounds.most.ascii, parsed.ascii) << line;
        EXPECT_GE(bounds.most.wide, parsed.wide) << line;
        if (std::string_view(line).find("](") == std::string_view::npos) {
            EXPECT_EQ(bounds.least.wide, parsed.wide) << line;
        }
    }
}

}  // namespace
}  // namespace quillora_desk::markdown

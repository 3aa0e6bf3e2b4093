/*
 * Tests editor_line_spans, which splits one line into styled spans according to whether it lies in
 * prose, a code fence or a display formula. It also tests context_after, which carries that
 * context from one line to the next. describe renders the spans as each style with its byte
 * length, so every case states its expected split as one string. expect_spans also checks that the
 * lengths cover the whole line.
 */
#include "src/markdown/editor_spans.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillora_desk::markdown {
namespace {

std::string style_name(const EditorSpan& span) {
    // A heading's name carries its level, so "Heading2" is distinguishable from other levels.
    switch (span.style) {
        case EditorStyle::Plain:
            return "Plain";
        case EditorStyle::Heading:
            return "Heading" + std::to_string(span.level);
        case EditorStyle::Bold:
            return "Bold";
        case EditorStyle::Italic:
            return "Italic";
        case EditorStyle::Code:
            return "Code";
        case EditorStyle::LinkText:
            return "LinkText";
        case EditorStyle::LinkUrl:
            return "LinkUrl";
        case EditorStyle::Quote:
            return "Quote";
        case EditorStyle::Mark:
            return "Mark";
        case EditorStyle::Marker:
            return "Marker";
        case EditorStyle::Fence:
            return "Fence";
    }
    // Reached only for a value outside the listed styles, which then shows as "?" in a failing
    // description.
    return "?";
}

// "Marker 2, Mark 1, Heading2 6": each span's style and byte length.
std::string describe(const std::vector<EditorSpan>& spans) {
    // A line with no spans describes as the empty string, as the empty-line cases expect.
    std::string out;
    for (const EditorSpan& span : spans) {
        if (!out.empty()) out += ", ";
        out += style_name(span) + " " + std::to_string(span.len);
    }
    return out;
}

void expect_spans(const std::string& line, LineContext context, const std::string& expected) {
    const std::vector<EditorSpan> spans = editor_line_spans(line, context);
    EXPECT_EQ(describe(spans), expected) << line;
    std::size_t total = 0;
    for (const EditorSpan& span : spans) total += span.len;
    // Spans carry lengths only, so checking that they sum to the line's bytes shows no byte is
    // left out. A multibyte character counts as all its bytes.
    EXPECT_EQ(total, line.size()) << line;
}

TEST(EditorSyntax, ClassifiesEachKindOfLine) {
    struct Case {
        std::string line;
        std::string spans;
    };
    // Lengths are bytes. In "## Title **x**" the Heading2 span is the six bytes "Title ", and all
    // six lengths add up to the line's 14 bytes.
    const Case cases[] = {
        {"## Title **x**", "Marker 2, Mark 1, Heading2 6, Mark 2, Bold 1, Mark 2"},
        {"> quote *it*", "Quote 8, Mark 1, Italic 2, Mark 1"},
        {">", "Quote 1"},
        {">\xC3\xA9", "Quote 3"},
        {"```rust", "Fence 7"},
        {"  ```", "Plain 2, Fence 3"},
        {"- [a](b)", "Marker 2, Mark 1, LinkText 1, Mark 2, LinkUrl 1, Mark 1"},
        {"[a] and [b](c)", "Mark 1, LinkText 9, Mark 2, LinkUrl 1, Mark 1"},
        {"![alt](u)", "Plain 1, Mark 1, LinkText 3, Mark 2, LinkUrl 1, Mark 1"},
        {"a**b", "Plain 4"},
        {"**", "Plain 2"},
        {"****", "Mark 4"},
        {"`x", "Plain 2"},
        {"``", "Mark 2"},
        {"use `a*b*` here", "Plain 4, Mark 1, Code 4, Mark 1, Plain 5"},
        {"__x__", "Plain 1, Mark 1, Italic 1, Mark 1, Plain 1"},
        {"**a*", "Plain 1, Mark 1, Italic 1, Mark 1"},
        {"1. item", "Marker 3, Plain 4"},
        {"1.item", "Plain 6"},
        {"    ", "Plain 4"},
        {"", ""},
        {"___", "Mark 3"},
        {"* * *", "Marker 2, Mark 1, Italic 1, Mark 1"},
        {"- - -", "Marker 2, Plain 3"},
        {"***", "Mark 3"},
        {"-- ", "Plain 3"},
        {"#tag", "Plain 4"},
        {"####### seven", "Plain 13"},
        {"# ", "Marker 1, Mark 1"},
        {"\xE3\x80\x80# Title $x$", "Plain 3, Marker 1, Mark 1, Heading1 9"},
        // Closers found once serve every opener before them, and only those.
        {"*a* *b* *c", "Mark 1, Italic 1, Mark 1, Plain 1, Mark 1, Italic 1, Mark 1, Plain 3"},
        {"**a** **b** **", "Mark 2, Bold 1, Mark 2, Plain 1, Mark 2, Bold 1, Mark 2, Plain 3"},
        {"`a` `b` `", "Mark 1, Code 1, Mark 1, Plain 1, Mark 1, Code 1, Mark 1, Plain 2"},
        {"[a](b) [c](d)",
         "Mark 1, LinkText 1, Mark 2, LinkUrl 1, Mark 1, Plain 1, Mark 1, LinkText 1, Mark 2, "
         "LinkUrl 1, Mark 1"},
        {"[a [b](c) [d", "Mark 1, LinkText 4, Mark 2, LinkUrl 1, Mark 1, Plain 3"},
        {"[[[[](x", "Plain 7"},
        {"_ _ _a_", "Mark 1, Italic 1, Mark 1, Plain 1, Mark 1, Italic 1, Mark 1"},
    };
    // Every case runs in prose. An opener with no closer on the line, as in "a**b" or "`x", stays
    // plain text.
    for (const Case& c : cases) expect_spans(c.line, LineContext::Prose, c.spans);
}

// Formulas are TeX, not Markdown; an underscore inside a word is no emphasis (CommonMark).
TEST(EditorSyntax, LeavesFormulasAndUnderscoresInsideWordsAlone) {
    struct Case {
        std::string line;
        std::string spans;
    };
    // In "_snake_case_ a_b_" the underscore inside the word is passed over, so the opener at byte
    // 0 closes at byte 11 (Italic 10), and " a_b_" stays plain.
    const Case cases[] = {
        {"$\\sum_{i} x_i$ and $\\int_0^1 f$", "Plain 31"},
        {"$a*b*c$ _b_", "Plain 8, Mark 1, Italic 1, Mark 1"},
        {"# Title $x_1$ and _y_", "Marker 1, Mark 1, Heading1 16, Mark 1, Italic 1, Mark 1"},
        // "$$" within a line pairs with the next "$$" alone, an unclosed "$$" or "$" is plain,
        // and bold that starts first takes the formula in.
        {"$$x_1$ _y_", "Plain 7, Mark 1, Italic 1, Mark 1"},
        {"$$a$$ **b** $$c$$", "Plain 6, Mark 2, Bold 1, Mark 2, Plain 6"},
        {"$$x$$ _y_ $z$", "Plain 6, Mark 1, Italic 1, Mark 1, Plain 4"},
        {"$5 and _x_", "Plain 7, Mark 1, Italic 1, Mark 1"},
        {"**$a_b$**", "Mark 2, Bold 5, Mark 2"},
        {"snake_case_name", "Plain 15"},
        {"_snake_case_ a_b_", "Mark 1, Italic 10, Mark 1, Plain 5"},
        {"\xE6\x95\xB0_\xE6\x8D\xAE_", "Plain 8"},
    };
    // A formula is plain text whatever it holds: "$a*b*c$" and the space after it count as Plain
    // 8.
    for (const Case& c : cases) expect_spans(c.line, LineContext::Prose, c.spans);
}

// A line inside a fenced code block is code, whatever it holds, up to the fence that closes it.
TEST(EditorSyntax, ColoursLinesInsideAFenceAsCode) {
    // A fence line holds three backticks after nothing but indentation. "``" is too short, and "a
    // ```" has text before them.
    EXPECT_TRUE(is_fence_line("```py"));
    EXPECT_TRUE(is_fence_line("  ```"));
    EXPECT_FALSE(is_fence_line("``"));
    EXPECT_FALSE(is_fence_line("a ```"));
    struct Case {
        std::string line;
        std::string spans;
    };
    const Case cases[] = {
        {"# comment", "Code 9"}, {"  - **x** _y_ $z$", "Code 17"}, {"> quote", "Code 7"}, {"", ""},
        {"```", "Fence 3"},      {"  ```", "Plain 2, Fence 3"},
    };
    // In code every line is one Code span, except a fence line, whose indentation stays Plain as
    // it does in prose.
    for (const Case& c : cases) expect_spans(c.line, LineContext::Code, c.spans);
}

// Between two "$$" lines is TeX: its underscores and asterisks start no emphasis, and a "#"
// there is no heading.
TEST(EditorSyntax, LeavesLinesInsideADisplayFormulaPlain) {
    const std::pair<std::string, std::string> cases[] = {
        {"\\sum_{j=1}^{q} y_j \\log \\hat{y}_j", "Plain 33"},
        {"a * b * c", "Plain 9"},
        {"# x", "Plain 3"},
    };
    // In a formula each line is a single Plain span, with no markup read from it.
    for (const auto& [line, spans] : cases) expect_spans(line, LineContext::Math, spans);
}

TEST(EditorSyntax, FenceAndFormulaLinesOpenAndCloseTheirContext) {
    using C = LineContext;
    struct Case {
        C before;
        std::string line;
        C after;
    };
    const Case cases[] = {
        {C::Prose, "```py", C::Code},  {C::Code, "```", C::Prose},      {C::Prose, " $$ ", C::Math},
        {C::Math, "$$", C::Prose},     {C::Code, "$$", C::Code},        {C::Math, "```", C::Math},
        {C::Prose, "$$x$$", C::Prose}, {C::Prose, "text $$", C::Prose}, {C::Math, "x", C::Math},
    };
    // "```" toggles Code and a lone "$$", spaces allowed, toggles Math. Each context ignores the
    // other's fence, and "$$x$$" or text before "$$" leaves prose unchanged.
    for (const Case& c : cases) EXPECT_EQ(context_after(c.before, c.line), c.after) << c.line;
}

}  // namespace
}  // namespace quillora_desk::markdown

// Paragraphs of short lines keep their source until their spans are read: what is read from them
// before and after must be what parsing every line at once gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "src/base/text.hpp"
#include "src/markdown/blocks.hpp"
#include "src/markdown/long_lines.hpp"
#include "src/markdown/tests/markdown_test_support.hpp"

namespace quillora_desk::markdown {
namespace {

using testing::describe;

// Each line as parsing the paragraph's lines one by one, at once, gives them: the lines of the
// source the block came from, cut where they are long.
std::vector<Spans> eager_lines(std::string_view source, const BlockLines& place) {
    std::vector<Spans> out;
    std::size_t at = place.from;
    for (std::size_t line = place.start; line < place.end; ++line) {
        const std::size_t end = text::line_end(source, at);
        for (Spans& slice : cut_line(text::trim_end(source.substr(at, end - at))).slices) {
            out.push_back(std::move(slice));
        }
        at = end + 1;
    }
    return out;
}

bool has_long_line(std::string_view source, const BlockLines& place) {
    std::size_t at = place.from;
    for (std::size_t line = place.start; line < place.end; ++line) {
        const std::size_t end = text::line_end(source, at);
        if (text::trim_end(source.substr(at, end - at)).size() > LONG_LINE_BYTES) return true;
        at = end + 1;
    }
    return false;
}

// Every paragraph of `parse` holds what the eager parse of its lines gives, and estimates by
// the same bytes before its spans are read as after.
void expect_paragraphs_as_parsed_eagerly(const ParsedSource& parse, std::string_view source) {
    for (std::size_t i = 0; i < parse.blocks.size(); ++i) {
        const auto* p = parse.blocks[i].as<Block::Paragraph>();
        if (!p) continue;
        const std::vector<Spans> expected = eager_lines(source, parse.lines[i]);
        ASSERT_EQ(p->lines.size(), expected.size()) << i;
        for (std::size_t k = 0; k < expected.size() && !p->cuts; ++k) {
            const ByteKinds read = p->lines.byte_kinds(k), parsed = byte_kinds_of(expected[k]);
            ASSERT_EQ(read.ascii, parsed.ascii) << i << " " << k;
            ASSERT_EQ(read.wide, parsed.wide) << i << " " << k;
        }
        ASSERT_EQ(p->lines.spans(), expected) << i;
        ASSERT_TRUE(p->lines.parsed());
    }
}

TEST(MarkdownParagraphLines, ParagraphsOfShortLinesAreParsedOnlyWhenRead) {
    const std::string long_line(LONG_LINE_BYTES + 100, 'w');
    std::string many;
    for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + " with $x_" + "{i}$\n";
    const std::string sources[] = {
        "one *line*\n\ntwo\nlines $a$  \n\n# heading\nafter it",
        "- item\n\nparagraph\n> quote\n\n![alt](pic.png)",
        "short\n" + long_line + " $x$\nshort again",
        many,
        "中文 **粗** 体\n第二行 `代码`",
    };
    for (const std::string& source : sources) {
        const ParsedSource parse = parse_source(source);
        // A paragraph with a long line is cut at once; the others wait.
        for (std::size_t i = 0; i < parse.blocks.size(); ++i) {
            if (const auto* p = parse.blocks[i].as<Block::Paragraph>()) {
                EXPECT_EQ(p->lines.parsed(), has_long_line(source, parse.lines[i])) << i;
            }
        }
        expect_paragraphs_as_parsed_eagerly(parse, source);
        if (HasFatalFailure()) return;
        // Copies share the parse; a paragraph equals the one parsed from the same source.
        const ParsedSource again = parse_source(source);
        EXPECT_EQ(again.blocks, parse.blocks);
        EXPECT_EQ(describe(again.blocks), describe(parse.blocks));
    }
}

// Edits of a document whose paragraphs were never read parse only what they touch, and what
// they leave is the eager parse of the edited text.
TEST(MarkdownParagraphLines, EditsThroughParagraphsNotYetParsed) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += i % 7 == 0 ? "## title " + std::to_string(i) + "\n\n"
                           : "para " + std::to_string(i) + " sets $x^" + std::to_string(i) +
                                 "$ in *words*\n\n";
    }
    const char* const inserts[] = {"a", "\n", "\n\n", "# ", "$", "**", "", "- "};
    std::uint32_t seed = 7;
    const auto next = [&](std::size_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>((seed >> 8) % below);
    };
    ParsedSource parse = parse_source(text);
    for (int step = 0; step < 200; ++step) {
        const std::size_t at = next(text.size() + 1);
        const std::size_t removed = std::min(text.size() - at, next(4));
        const std::string inserted = inserts[next(std::size(inserts))];
        const auto breaks = [](std::string_view t) {
            return static_cast<std::ptrdiff_t>(std::count(t.begin(), t.end(), '\n'));
        };
        const text::TextChange change{
            at, removed, inserted.size(),
            breaks(inserted) - breaks(std::string_view(text).substr(at, removed))};
        text.replace(at, removed, inserted);
        parse = reparse_source(std::move(parse), change, text);
    }
    std::size_t waiting = 0;
    for (const Block& block : parse.blocks) {
        if (const auto* p = block.as<Block::Paragraph>()) waiting += !p->lines.parsed();
    }
    EXPECT_GT(waiting, 300u);
    expect_paragraphs_as_parsed_eagerly(parse, text);
    EXPECT_EQ(describe(parse.blocks), describe(parse_source(text).blocks));
}

}  // namespace
}  // namespace quillora_desk::markdown

#include "src/preview/placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillora_desk::preview {
namespace {

using markdown::Block;
using markdown::Blocks;
using markdown::SharedBlocks;
using markdown::Span;

Block paragraph(std::string text) {
    return Block::Paragraph{{{Span{Span::Text, std::move(text), {}}}}};
}

TEST(PreviewLayout, EstimatesBlockHeightsFromTheirText) {
    const std::string long_ascii(100, 'a');  // 750 px wide: two lines
    const Block heading2 = Block::Heading{2, {Span{Span::Text, "Title", {}}}};
    const Block heading5 = Block::Heading{5, {Span{Span::Bold, long_ascii, {}}}};
    std::string wide;
    for (int i = 0; i < 41; ++i) wide += "数";  // 615 px wide: two lines
    const Block cjk = paragraph(wide);
    // 9,004 bytes, counted in many rounds of sixteen: 3,002 ASCII and 3,001 two-byte
    // characters, 67,530 px wide: 113 lines.
    std::string mixed;
    for (int i = 0; i < 3001; ++i) mixed += "aé";
    mixed += "x";
    struct Case {
        const char* name;
        Block block;
        float height;
    };
    const Case cases[] = {
        {"heading 2", heading2, 19.5f + 39 + 19.5f * 1.2f + 19.5f},
        {"heading 5, two lines", heading5, 9.75f + 31.2f + 18 + 30},
        {"paragraph of two lines", paragraph(long_ascii), 18.75f + 54 + 18.75f},
        {"wide characters count whole", cjk, 18.75f + 54 + 18.75f},
        {"a long line of mixed characters", paragraph(mixed), 18.75f + 27 * 113 + 18.75f},
        {"empty paragraph", Block::Paragraph{}, 37.5f},
        {"empty list", Block::List{}, 37.5f},
        {"quote of one line", Block::Quote{{{Span{Span::Text, "q", {}}}}}, 75},
        {"code of three lines", Block::Code{std::nullopt, {"a", "b", "c"}},
         3 * 20.8286f + 27 + 23.1429f},
        {"math", Block::Math{"x"}, 73.275f},
        {"rule", Block::Rule{}, 91},
        {"table of two rows", Block::Table{{}, {markdown::TableRow{}, markdown::TableRow{}}},
         25.5f + 81 + 25.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(estimate_height(c.block), c.height, 1e-3) << c.name;
}

TEST(PreviewLayout, MarginsCollapseToTheLargerOne) {
    const Block h1 = Block::Heading{1, {}};
    const Block h2 = Block::Heading{2, {}};
    const Block p = paragraph("p");
    const Block q = Block::Quote{};
    EXPECT_FLOAT_EQ(block_gap(q, &p), 24);
    EXPECT_FLOAT_EQ(block_gap(p, &h1), 21.3336f);
    EXPECT_FLOAT_EQ(block_gap(h2, &p), 39);
    EXPECT_FLOAT_EQ(block_gap(Block::Code{}, &h2), 19.5f);
    // The first block of a window keeps its own top margin.
    EXPECT_FLOAT_EQ(block_gap(h2, nullptr), 39);
}

TEST(PreviewLayout, LongDocumentsRenderOnlyTheBlocksNearTheView) {
    // Rules are estimated 91 px each.
    const Blocks four_hundred(400, Block::Rule{});
    const WindowRange whole = window_range(four_hundred, Windowing{20000, 730});
    EXPECT_EQ(whole.first, 0u);
    EXPECT_EQ(whole.last, 400u);
    EXPECT_EQ(whole.top_spacer, 0);
    EXPECT_EQ(whole.bottom_spacer, 0);

    const Blocks blocks(1000, Block::Rule{});
    const float total = 91000;
    // Without the windowing input every block is built.
    EXPECT_EQ(window_range(blocks, std::nullopt).last, 1000u);

    // Built, rules share the 45 px between them: the first takes its 91, every further one 46.
    const auto built_end = [](const WindowRange& r, std::size_t last) {
        return r.top_spacer + 91 + 46 * static_cast<float>(last - r.first - 1);
    };
    const WindowRange top = window_range(blocks, Windowing{0, 730});
    EXPECT_EQ(top.first, 0u);
    // The blocks built until they reach 730 + 300 px: 0..21 (block 21 ends at 1057).
    EXPECT_EQ(top.last, 22u);
    EXPECT_EQ(top.top_spacer, 0);
    EXPECT_FLOAT_EQ(top.bottom_spacer, total - 22 * 91);

    const float offset = 0.5f * (total - 730);
    const WindowRange middle = window_range(blocks, Windowing{offset, 730});
    // The first block whose end reaches offset − 300, and the last one needed to reach past
    // the view and its overscan.
    const auto first = static_cast<std::size_t>((offset - 300) / 91);
    EXPECT_EQ(middle.first, first);
    EXPECT_FLOAT_EQ(middle.top_spacer, static_cast<float>(first) * 91);
    EXPECT_GT(built_end(middle, middle.last), offset + 730 + 300);
    EXPECT_LE(built_end(middle, middle.last - 1), offset + 730 + 300);
    EXPECT_NEAR(middle.top_spacer + static_cast<float>(middle.last - middle.first) * 91 +
                    middle.bottom_spacer,
                total, 0.5f);

    const WindowRange bottom = window_range(blocks, Windowing{total - 730, 730});
    EXPECT_EQ(bottom.last, 1000u);
    EXPECT_EQ(bottom.bottom_spacer, 0);
    // Scrolled past the estimated end (the blocks laid out ran longer than their estimates):
    // the last blocks are built, not none.
    const WindowRange past = window_range(blocks, Windowing{total * 2, 730});
    EXPECT_EQ(past.first, bottom.first);
    EXPECT_EQ(past.last, 1000u);
}

// A paragraph of 3,000 one-line lines (27 px each) between two rules: windowed though the
// document has three blocks, and cut to the lines near the view.
TEST(PreviewLayout, ALongParagraphIsBuiltOnlyFromItsLinesNearTheView) {
    std::vector<markdown::Spans> lines(3000, markdown::Spans{Span{Span::Text, "line", {}}});
    Block::Paragraph long_paragraph;
    long_paragraph.lines = std::move(lines);
    const Blocks blocks{Block::Rule{}, Block{long_paragraph}, Block::Rule{}};
    const float paragraph_height = 18.75f + 3000 * 27 + 18.75f;
    const float total = 91 + paragraph_height + 91;
    ASSERT_TRUE(long_block_lines(blocks[1]));
    EXPECT_EQ(long_block_lines(blocks[1])->size(), 3000u);
    EXPECT_FALSE(long_block_lines(paragraph("short")));

    struct Case {
        const char* name;
        float offset;
        std::size_t first, last, first_line, end_line;
    };
    // At the top: the rule and the paragraph's first lines, to 730 + 300 px (the paragraph's
    // lines begin at 91 − 45 + 45 = 91 when built after the rule, sharing 18.75 px: 91 + 0).
    // In the middle: lines from offset − 300 to offset + 1030, counted in estimates.
    const float middle = 40000;
    const auto line_at = [](float y) { return static_cast<std::size_t>((y - 91 - 18.75f) / 27); };
    const Case cases[] = {
        {"top", 0, 0, 2, 0, 0},
        {"middle", middle, 1, 2, line_at(middle - 300), 0},
        {"bottom", total - 730, 1, 3, line_at(total - 730 - 300), WindowRange::ALL_LINES},
    };
    for (const Case& c : cases) {
        const WindowRange r = window_range(blocks, Windowing{c.offset, 730});
        EXPECT_EQ(r.first, c.first) << c.name;
        EXPECT_EQ(r.last, c.last) << c.name;
        EXPECT_EQ(r.first_line, c.first_line) << c.name;
        if (c.end_line == WindowRange::ALL_LINES) {
            EXPECT_EQ(r.end_line, WindowRange::ALL_LINES) << c.name;
            continue;
        }
        // The built lines reach past the view and its overscan, and no further than a line.
        const float lines_top = c.first_line > 0 ? r.top_spacer : 91 + 18.75f;
        const float built_end = lines_top + 27 * static_cast<float>(r.end_line - r.first_line);
        EXPECT_GT(built_end, c.offset + 730 + 300) << c.name;
        EXPECT_LE(built_end - 27, c.offset + 730 + 300) << c.name;
        // Spacers and built lines add up to the whole column.
        EXPECT_NEAR(r.top_spacer + 27 * static_cast<float>(r.end_line - r.first_line) +
                        r.bottom_spacer + (c.first_line > 0 ? 0 : 91 + 18.75f),
                    total, 0.5f)
            << c.name;
        EXPECT_EQ(r.lines_of(1), std::make_pair(r.first_line, r.end_line)) << c.name;
    }
}

TEST(PreviewLayout, ASharedListIsEstimatedOnceAndANewListAfresh) {
    BlockEstimates estimates;
    auto rules = std::make_shared<const Blocks>(1000, Block::Rule{});
    const WindowRange first = estimates.window_range(SharedBlocks(rules), Windowing{20000, 730});
    EXPECT_EQ(first.first, window_range(*rules, Windowing{20000, 730}).first);
    EXPECT_EQ(estimates.window_range(SharedBlocks(rules), Windowing{20000, 730}).first,
              first.first);
    // A different list, quite possibly at the freed list's address: estimated on its own.
    rules.reset();
    auto code = std::make_shared<const Blocks>(2000, Block::Code{std::nullopt, {"a", "b"}});
    EXPECT_EQ(estimates.window_range(SharedBlocks(code), Windowing{20000, 730}).first,
              window_range(*code, Windowing{20000, 730}).first);
    EXPECT_NE(estimates.window_range(SharedBlocks(code), Windowing{20000, 730}).first, first.first);
}

// The parse after an edit shares most blocks with the one before; those keep their
// estimates, the edited ones are estimated again, and the result is that of a fresh estimate.
TEST(PreviewLayout, AListParsedAfterAnEditEstimatesLikeAFreshOne) {
    BlockEstimates estimates;
    std::string before;
    for (int i = 0; i < 600; ++i) before += "paragraph " + std::to_string(i) + "\n\n";
    std::string after = before;
    after.insert(after.find("paragraph 300"), std::string(4000, 'w') + "\n\n# heading\n\n");
    after.erase(after.find("paragraph 500"), 30);
    const markdown::ParsedSource old_parse = markdown::parse_source(before);
    auto old_blocks = std::make_shared<const Blocks>(old_parse.blocks);
    (void)estimates.window_range(SharedBlocks(old_blocks), Windowing{20000, 730});
    auto new_blocks =
        std::make_shared<const Blocks>(markdown::reparse_source(old_parse, before, after).blocks);
    for (const float offset : {0.0f, 10000.0f, 20000.0f, 30000.0f, 40000.0f}) {
        const WindowRange shared =
            estimates.window_range(SharedBlocks(new_blocks), Windowing{offset, 730});
        const WindowRange fresh = window_range(*new_blocks, Windowing{offset, 730});
        EXPECT_EQ(shared.first, fresh.first) << offset;
        EXPECT_EQ(shared.last, fresh.last) << offset;
        EXPECT_FLOAT_EQ(shared.top_spacer, fresh.top_spacer) << offset;
        EXPECT_FLOAT_EQ(shared.bottom_spacer, fresh.bottom_spacer) << offset;
    }
}

// Told how each parse came from the one before, the estimates are carried over edit after edit,
// and every window is that of a fresh estimate.
TEST(PreviewLayout, EstimatesCarriedOverFromEditToEditMatchAFreshEstimate) {
    BlockEstimates estimates;
    std::string text;
    for (int i = 0; i < 600; ++i) text += "paragraph " + std::to_string(i) + "\n\n";
    markdown::ParsedSource parse = markdown::parse_source(text);
    const auto edit_of = [](const markdown::ParsedSource& p) {
        return p.edit.value_or(markdown::BlockEdit{0, p.id, 0, 0, p.blocks.size()});
    };
    const std::pair<std::string, std::string> edits[] = {
        {"paragraph 300", std::string(30'000, 'w') + " x\n\n# heading\n\n"},  // a long block
        {"paragraph 500", "- a\n- b\n"},
        {"paragraph 10\n", ""},
        {"paragraph 599", "tail "},
    };
    for (std::size_t round = 0; round <= std::size(edits); ++round) {
        auto blocks = std::make_shared<const Blocks>(parse.blocks);
        for (const float offset : {0.0f, 10000.0f, 20000.0f, 40000.0f}) {
            const WindowRange carried = estimates.window_range(
                SharedBlocks(blocks), Windowing{offset, 730}, edit_of(parse));
            const WindowRange fresh = window_range(*blocks, Windowing{offset, 730});
            EXPECT_EQ(carried.first, fresh.first) << round << " " << offset;
            EXPECT_EQ(carried.last, fresh.last) << round << " " << offset;
            EXPECT_EQ(carried.first_line, fresh.first_line) << round << " " << offset;
            EXPECT_FLOAT_EQ(carried.top_spacer, fresh.top_spacer) << round << " " << offset;
            EXPECT_FLOAT_EQ(carried.bottom_spacer, fresh.bottom_spacer) << round << " " << offset;
        }
        if (round == std::size(edits)) break;
        const auto& [at, inserted] = edits[round];
        const std::size_t pos = text.find(at);
        text.insert(pos, inserted);
        const auto breaks = std::count(inserted.begin(), inserted.end(), '\n');
        parse = markdown::reparse_source(std::move(parse),
                                         text::TextChange{pos, 0, inserted.size(), breaks}, text);
        ASSERT_EQ(parse.blocks, markdown::parse_source(text).blocks) << round;
    }
}

// Far from the view, an edit that keeps the number of blocks and a height measured for a built
// block still change the column's height below the window, as a fresh estimate does and by what
// was measured.
TEST(PreviewLayout, AnEditOrAMeasuredHeightFarBelowTheWindowChangesTheSpacerUnderIt) {
    BlockEstimates estimates;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "paragraph " + std::to_string(i) + "\n\n";
    markdown::ParsedSource parse = markdown::parse_source(text);
    (void)estimates.window_range(std::make_shared<const Blocks>(parse.blocks), Windowing{0, 730},
                                 markdown::BlockEdit{0, parse.id, 0, 0, parse.blocks.size()});
    const std::size_t pos = text.find("paragraph 900");
    const std::string inserted(3000, 'w');
    text.insert(pos, inserted);
    parse = markdown::reparse_source(std::move(parse), text::TextChange{pos, 0, inserted.size(), 0},
                                     text);
    ASSERT_EQ(parse.edit->removed, parse.edit->inserted);
    const auto blocks = std::make_shared<const Blocks>(parse.blocks);
    const WindowRange edited = estimates.window_range(blocks, Windowing{0, 730}, parse.edit);
    EXPECT_FLOAT_EQ(edited.bottom_spacer, window_range(*blocks, Windowing{0, 730}).bottom_spacer);

    const std::size_t index = parse.edit->first;
    const auto spacer_with = [&](float height) {
        estimates.note_built_height(estimates.generation(), index, (*blocks)[index], height);
        return estimates.window_range(blocks, Windowing{0, 730}, parse.edit).bottom_spacer;
    };
    EXPECT_FLOAT_EQ(spacer_with(5000) - spacer_with(1000), 4000);
}

// A list short enough to go unwindowed is windowed while it holds a long block: carried over
// from edit to edit, a long block coming and going windows it as a fresh estimate does.
TEST(PreviewLayout, AShortListIsWindowedWhileItHoldsALongBlock) {
    BlockEstimates estimates;
    std::string text;
    for (int i = 0; i < 100; ++i) text += "paragraph " + std::to_string(i) + "\n\n";
    markdown::ParsedSource parse = markdown::parse_source(text);
    const std::string long_line = std::string(50'000, 'w') + " x\n\n";
    for (const bool adding : {false, true, false}) {
        if (adding) {
            const std::size_t pos = text.find("paragraph 50");
            text.insert(pos, long_line);
            parse = markdown::reparse_source(std::move(parse),
                                             text::TextChange{pos, 0, long_line.size(), 2}, text);
        } else if (const std::size_t pos = text.find(long_line); pos != std::string::npos) {
            text.erase(pos, long_line.size());
            parse = markdown::reparse_source(std::move(parse),
                                             text::TextChange{pos, long_line.size(), 0, -2}, text);
        }
        auto blocks = std::make_shared<const Blocks>(parse.blocks);
        const markdown::BlockEdit edit =
            parse.edit.value_or(markdown::BlockEdit{0, parse.id, 0, 0, parse.blocks.size()});
        const WindowRange carried =
            estimates.window_range(SharedBlocks(blocks), Windowing{0, 730}, edit);
        const WindowRange fresh = window_range(*blocks, Windowing{0, 730});
        EXPECT_EQ(carried.last, fresh.last) << adding;
        EXPECT_EQ(carried.end_line, fresh.end_line) << adding;
        EXPECT_EQ(carried.last < blocks->size(), adding) << "windowed only with the long block";
    }
}

// A paragraph not yet parsed is estimated by the bytes its spans will hold, without parsing it:
// the estimates and the lines of a long one are those of the same paragraph parsed.
TEST(PreviewLayout, ParagraphsNotYetParsedEstimateAsTheParsedOnes) {
    // A line of 77 characters shown, within a line of the column, and 130 in the source.
    std::string source = std::string(70, 'a') +
                         " [link](https://example.org/a/long/target/not/shown/at/all) $x$\n\n";
    source += std::string(120, 'b') + " **bold** 中文 `code`\n\n";
    // 79 characters shown, 81 in the source: one line, or two by the source's bytes.
    source += std::string(76, 'c') + " *it*\n\n";
    for (int i = 0; i < 600; ++i) source += "line " + std::to_string(i) + " of $y_i$ many\n";
    const Blocks blocks = markdown::parse_blocks(source);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* p = blocks[i].as<Block::Paragraph>();
        ASSERT_TRUE(p);
        ASSERT_FALSE(p->lines.parsed());
        const float estimate = estimate_height(blocks[i]);
        const auto lines = long_block_lines(blocks[i]);
        EXPECT_FALSE(p->lines.parsed()) << i;
        const Block parsed =
            Block::Paragraph{std::vector<markdown::Spans>(p->lines.spans()), p->continued};
        EXPECT_EQ(estimate_height(parsed), estimate) << i;
        EXPECT_EQ(long_block_lines(parsed), lines) << i;
        EXPECT_EQ(estimate_height(blocks[i]), estimate) << i;
    }
}

}  // namespace
}  // namespace quillora_desk::preview

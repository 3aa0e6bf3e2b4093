// What frames of a long document keep and prepare between them: the plans of lines with
// formulas, the blocks a scroll step brings into view, and a block that stays in view as the
// window of built blocks moves.

#include "src/preview/look_ahead.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "src/markdown/inline_spans.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/preview_state.hpp"
#include "src/preview/tests/preview_host.hpp"
#include "src/preview/work_deadline.hpp"
#include "ui/src/detail/text_layout.hpp"

namespace quillora_desk::preview {
namespace {

using preview_testing::PreviewHost;
using preview_testing::PreviewRender;

// Sections of a long note, each different from the others: a heading, a paragraph, a line with
// formulas, a list and a display formula.
std::string notes(int sections) {
    std::string text;
    for (int i = 0; i < sections; ++i) {
        const std::string n = std::to_string(i);
        text += "## Section " + n + "\n\nPlain words of section " + n + " wrap as prose does.\n\n";
        text += "Where $x_{" + n + "}^2$ meets $\\frac{a}{" + n + "}$ in note" + n + ".\n\n";
        text += "- item " + n + "\n- another " + n + "\n\n$$\n\\sum_{k=" + n + "}^{n} k\n$$\n\n";
    }
    return text;
}

// Chinese paragraphs whose formulas make each a row of single characters to plan, long enough
// that a short turn of preparing ends inside one.
std::string chinese_notes(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i) {
        const std::string n = std::to_string(i);
        text += "第" + n + "段：";
        for (int k = 0; k < 12; ++k) {
            text += "模型在训练集上的误差记作 $L_{" + n + "," + std::to_string(k) +
                    "}$，它随批量大小变化。";
        }
        text += "\n\n";
    }
    return text;
}

void prepare_ahead(ui::testing::Harness& h, const ui::Entity<PreviewHost>& host,
                   ui::TextSystem& text,
                   std::chrono::microseconds turn_length = std::chrono::milliseconds(50)) {
    PreviewState& state = *host.read(h.app()).state;
    LookAhead& ahead = state.look_ahead;
    for (int turn = 0; turn < 100000 && ahead.pending(); ++turn) {
        ahead.prepare(state, text, LookAhead::Clock::now() + turn_length);
    }
}

void scroll_by(ui::testing::Harness& h, ui::Entity<PreviewHost>& host, float dy) {
    host.update(h.app(), [&](PreviewHost& p, ui::Context<PreviewHost>& cx) {
        p.scroll.set_offset({0, p.scroll.offset().y - dy});
        cx.notify();
    });
    h.draw(true);
}

TEST(LinePlans, ALineIsPlannedOnceWhileFramesShowIt) {
    const auto state = std::make_shared<PreviewState>();
    LinePlans& plans = state->plans;
    const markdown::Spans spans = markdown::parse_inline("a **b** $x^2$ c");
    LineStyle style;
    const theme::Theme theme = theme::Theme::light();
    SharedLinePlan first = plans.get(*state, spans, style, theme, {});
    ASSERT_EQ(first->words.size(), 4u) << "a, **b**, $x^2$ with the space after it, c";
    plans.next_frame();
    EXPECT_EQ(plans.get(*state, spans, style, theme, {}), first) << "shown in the previous frame";
    style.weight = 500;
    EXPECT_NE(plans.get(*state, spans, style, theme, {}), first) << "the style is part of the key";
    // A frame without it lets it go: once nothing else holds it, it is gone.
    const std::weak_ptr<const LinePlan> weak = first;
    first.reset();
    plans.next_frame();
    plans.next_frame();
    EXPECT_TRUE(weak.expired()) << "a frame without it lets it go";
}

// A plan cut short is not shown, and planning the line again goes on from its last word,
// however late the deadline already is.
TEST(LinePlans, APlanCutShortByItsDeadlineIsNotKept) {
    const auto state = std::make_shared<PreviewState>();
    LinePlans& plans = state->plans;
    const markdown::Spans spans = markdown::parse_inline("a **b** $x^2$ c");
    const LineStyle style;
    const theme::Theme theme = theme::Theme::light();
    for (const std::size_t words : {1u, 2u, 3u}) {
        const WorkDeadline passed(*state, WorkDeadline::Clock::now());
        const SharedLinePlan begun = plans.get(*state, spans, style, theme, {});
        EXPECT_FALSE(begun->complete);
        EXPECT_EQ(begun->words.size(), words) << "a word further each time";
        EXPECT_TRUE(passed.cut_short());
    }
    const SharedLinePlan whole = plans.get(*state, spans, style, theme, {});
    EXPECT_TRUE(whole->complete);
    EXPECT_EQ(whole->words.size(), 4u);
    EXPECT_EQ(plans.get(*state, spans, style, theme, {}), whole) << "the whole plan is kept";
}

TEST_F(PreviewRender, AScrollStepFindsWhatItShowsAlreadyShaped) {
    auto host = open(notes(120), 700.f, {800, 800});
    ui::TextSystem& text = h().app().text_system();
    for (const float step : {700.f, 700.f, -1400.f}) {
        prepare_ahead(h(), host, text);
        const auto shaped = text.impl().shaped_count();
        scroll_by(h(), host, step);
        EXPECT_EQ(text.impl().shaped_count(), shaped) << "a step of " << step;
    }
    // Without the look-ahead a step to what it never reached shapes what it brings (what it
    // prepared earlier stays found while it holds it).
    const auto shaped = text.impl().shaped_count();
    scroll_by(h(), host, 7000);
    EXPECT_GT(text.impl().shaped_count(), shaped);
}

// A view that has stood since it was opened is made ready further below than a view's height:
// the first step of a fast scroll finds its blocks ready.
TEST_F(PreviewRender, AViewJustOpenedIsReadyFurtherBelow) {
    auto host = open(notes(120), 700.f, {800, 800});
    ui::TextSystem& text = h().app().text_system();
    // The frames show one list, as the editor page's do: the view is known to stand.
    host.update(h().app(), [](PreviewHost& p, ui::Context<PreviewHost>& cx) {
        p.keeps_its_blocks = true;
        cx.notify();
    });
    h().draw(true);
    prepare_ahead(h(), host, text);
    const auto shaped = text.impl().shaped_count();
    scroll_by(h(), host, 2000);
    EXPECT_EQ(text.impl().shaped_count(), shaped) << "a first step of two and a half views";
}

// Turns far too short for one paragraph leave its planning and shaping between words and texts
// and go on from there: in the end the step finds everything ready, as after long turns.
TEST_F(PreviewRender, ShortTurnsPrepareWhatLongOnesDo) {
    auto host = open(chinese_notes(160), 700.f, {800, 800});
    ui::TextSystem& text = h().app().text_system();
    for (const float step : {700.f, 700.f}) {
        prepare_ahead(h(), host, text, std::chrono::microseconds(100));
        const auto shaped = text.impl().shaped_count();
        scroll_by(h(), host, step);
        EXPECT_EQ(text.impl().shaped_count(), shaped) << "a step of " << step;
    }
}

TEST_F(PreviewRender, AWideDisplayKeepsItsSidewaysScrollAsTheWindowMoves) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += "Paragraph " + std::to_string(i) + "\n\n";
    text += "$$\n" + std::string(300, 'x') + "\n$$\n\n";
    for (int i = 0; i < 250; ++i) text += "Paragraph " + std::to_string(i) + "\n\n";
    auto host = open(text, 700.f, {800, 800});
    // To the formula, by the blocks' estimates.
    scroll_by(h(), host, 250 * 64.5f - 300);
    const ui::Bounds column = h().bounds("preview-column");
    const auto formula = [&] {
        const auto all = h().find_all("formula");
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? ui::Bounds{} : all.front().bounds;
    };
    h().scroll({column.center().x, formula().center().y}, ui::ScrollDelta::pixels({-500, 0}));
    h().draw();
    ASSERT_FLOAT_EQ(formula().left(), column.left() - 500);
    const std::string first_built = h().find_all("paragraph").front().text;
    scroll_by(h(), host, 150);
    ASSERT_NE(h().find_all("paragraph").front().text, first_built) << "the window moved";
    EXPECT_FLOAT_EQ(formula().left(), column.left() - 500);
}

// A long document's frame parses the inline content of the paragraphs it builds, and what is
// prepared after it parses that of some nearby: the paragraphs far below stay as their source.
TEST_F(PreviewRender, ALongDocumentParsesOnlyTheParagraphsNearItsView) {
    std::string document;
    for (int i = 0; i < 3000; ++i) {
        document += "paragraph " + std::to_string(i) + " sets $x_{" + std::to_string(i) + "}$\n\n";
    }
    const auto parsed =
        std::make_shared<const markdown::ParsedSource>(markdown::parse_source(document));
    const auto paragraphs_read = [&] {
        std::size_t read = 0;
        for (const markdown::Block& block : parsed->blocks) {
            read += block.as<markdown::Block::Paragraph>()->lines.parsed();
        }
        return read;
    };
    auto host = open("", 700.f, {800, 800});
    host.update(h().app(), [&](PreviewHost& p, ui::Context<PreviewHost>& cx) {
        p.source = document;
        p.keeps_its_blocks = true;
        p.parsed = parsed;
        cx.notify();
    });
    h().draw(true);
    const std::size_t built = h().find_all("paragraph").size();
    EXPECT_GT(built, 0u);
    EXPECT_EQ(paragraphs_read(), built);
    prepare_ahead(h(), host, h().app().text_system());
    EXPECT_GT(paragraphs_read(), built);
    EXPECT_LT(paragraphs_read(), 1500u);
    EXPECT_FALSE(parsed->blocks.back().as<markdown::Block::Paragraph>()->lines.parsed());
}

}  // namespace
}  // namespace quillora_desk::preview

/*
 * Checks that editor_runs turns the Markdown spans of one editor line into text runs one for one.
 * Each run keeps its span's length, uses the Menlo family, and has no background or strikethrough.
 * The colour, weight, slant or underline of each style is taken from the light theme.
 */
#include "src/editor_view/runs.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quillora_desk::editor_view {
namespace {

using markdown::EditorSpan;
using markdown::EditorStyle;

TEST(EditorSyntax, RunsCarryTheStylesFontAndColour) {
    const theme::Theme theme = theme::Theme::light();
    const std::vector<EditorSpan> spans = markdown::editor_line_spans("# **b** [t](u) *i*");
    const std::vector<ui::TextRun> runs = editor_runs(spans, theme);
    ASSERT_EQ(runs.size(), spans.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].len, spans[i].len);
        EXPECT_EQ(runs[i].font.family, "Menlo");
        EXPECT_FALSE(runs[i].background_color || runs[i].strikethrough);
        // Only link text carries an underline; the streamed index names the failing span.
        EXPECT_EQ(runs[i].underline.has_value(), spans[i].style == EditorStyle::LinkText) << i;
    }
    // Returns the run paired with the first span of the given style. A style missing from the
    // sample line is reported as a failure and gives a default run, so the checks that follow
    // still run.
    const auto run_of = [&](EditorStyle style) {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].style == style) return runs[i];
        }
        ADD_FAILURE() << "no span of style " << static_cast<int>(style);
        return ui::TextRun{};
    };
    EXPECT_EQ(run_of(EditorStyle::Marker).color, theme.editor_marker);
    EXPECT_EQ(run_of(EditorStyle::Heading).font.weight, 700);
    EXPECT_EQ(run_of(EditorStyle::Heading).color, theme.editor_heading);
    EXPECT_EQ(run_of(EditorStyle::Bold).color, theme.editor_bold);
    EXPECT_EQ(run_of(EditorStyle::Italic).font.style, ui::FontStyle::Italic);
    EXPECT_EQ(run_of(EditorStyle::LinkText).underline->thickness, 1);
    EXPECT_EQ(run_of(EditorStyle::LinkUrl).color, theme.editor_link_url);
}

}  // namespace
}  // namespace quillora_desk::editor_view

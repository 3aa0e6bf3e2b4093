// How text and formulas flow in the preview: lines that wrap where typeset text does, formulas
// that break after their operators, lines as tall as what they hold, wide displays that scroll,
// equation tags flush right, and formulas that do not parse shown as their source.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "src/math/formula.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/tests/preview_host.hpp"
#include "src/preview/typography.hpp"

namespace quillora_desk::preview {
namespace {

using preview_testing::PreviewRender;
using ui::testing::Found;

constexpr float INLINE_EM = BODY_SIZE * MATH_SCALE;

// The fragments and formula canvases of the document, in lines from the top: a fragment belongs to
// the line whose band it lies in, and lines do not overlap.
std::vector<std::vector<Found>> lines_of(const ui::testing::Harness& h) {
    std::vector<Found> all = h.find_all("fragment");
    for (Found& f : h.find_all("formula")) all.push_back(std::move(f));
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
        return a.bounds.top() != b.bounds.top() ? a.bounds.top() < b.bounds.top()
                                                : a.bounds.left() < b.bounds.left();
    });
    std::vector<std::vector<Found>> lines;
    float bottom = -1e9f;
    for (Found& f : all) {
        if (lines.empty() || f.bounds.top() >= bottom - 0.5f) {
            lines.emplace_back();
            bottom = f.bounds.bottom();
        }
        bottom = std::max(bottom, f.bounds.bottom());
        lines.back().push_back(std::move(f));
    }
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(),
                  [](const Found& a, const Found& b) { return a.bounds.left() < b.bounds.left(); });
    }
    return lines;
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A paragraph of Chinese of about 300 characters with two inline formulas, in a pane 500 px
// wide: every line fits, and none starts with closing punctuation.
TEST_F(PreviewRender, ChineseNextToFormulasWrapsBetweenCharacters) {
    const std::string sentence = "氢气在氧气中燃烧时放出大量的热，火焰呈淡蓝色（温度很高）。";
    const std::string text =
        "水的生成反应是$\\ce{2H2 + O2 -> 2H2O}$，放出$\\pu{572 kJ}$的热量" + repeated(sentence, 9);
    open(text, {}, {564, 2000});
    const ui::Bounds row = h().bounds("paragraph");
    ASSERT_FLOAT_EQ(row.size.width, 500);
    const auto lines = lines_of(h());
    ASSERT_GT(lines.size(), 7u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].front().bounds.left(), row.left() - 0.01f) << "line " << i;
        EXPECT_LE(lines[i].back().bounds.right(), row.right() + 0.01f) << "line " << i;
        for (const char* closing : {"，", "。", "）"}) {
            EXPECT_FALSE(starts_with(lines[i].front().text, closing)) << "line " << i;
        }
        const std::string& last = lines[i].back().text;
        EXPECT_FALSE(last.ends_with("（")) << "line " << i;
    }
    // The formulas keep the comma that follows them.
    EXPECT_EQ(h().find_all("formula").size(), 2u);
}

// The space after bold, italic, code, a link or struck-out text is drawn in a line that also
// holds a formula.
TEST_F(PreviewRender, SpacesAfterStyledTextStayInLinesWithFormulas) {
    for (const char* styled : {"**bold**", "*bold*", "`bold`", "[bold](u)", "~~bold~~"}) {
        std::string line = "Some ";
        line += styled;
        line += " and $x^2$ here.";
        open(line);
        const auto lines = lines_of(h());
        ASSERT_EQ(lines.size(), 1u) << styled;
        // The texts before the formula are one fragment of the line, spaces and all, and the
        // formula starts where it ends.
        const auto& fragments = lines[0];
        ASSERT_EQ(fragments.size(), 3u) << styled;
        EXPECT_EQ(fragments[0].text, "Some bold and ") << styled;
        EXPECT_EQ(fragments[1].name, "formula") << styled;
        EXPECT_FLOAT_EQ(fragments[0].bounds.right(), fragments[1].bounds.left()) << styled;
    }
}

// A formula taller than the text makes its line taller by what it rises above the text and
// sinks below it; the leading stays, and lines of text keep their height.
TEST_F(PreviewRender, ALineIsAsTallAsItsTallestFragment) {
    const std::string sum = "\\displaystyle\\sum_{k=1}^n k";
    open("Before $" + sum + "$ after, and $\\begin{pmatrix}a\\\\b\\end{pmatrix}$ too.\n" +
         "A line of text.\n\nA paragraph of text.");
    const math::Formula formula = math::typeset(sum, false);
    const float tall = (formula.height + formula.depth) * INLINE_EM;
    ASSERT_GT(tall, 27);
    const auto lines = lines_of(h());
    ASSERT_EQ(lines.size(), 1u);
    const ui::Bounds canvas = lines[0][1].bounds;
    EXPECT_GE(canvas.size.height, tall + 4);  // the leading above and below
    // The text sits lower, on the formula's baseline, and the next line starts below the
    // formula's depth; lines of text keep their height.
    EXPECT_GT(lines[0][0].bounds.top(), canvas.top() + 4);
    const ui::Bounds first_paragraph = h().bounds("paragraph");
    EXPECT_FLOAT_EQ(canvas.top(), first_paragraph.top());
    EXPECT_NEAR(first_paragraph.size.height, canvas.size.height + 27, 0.01);
    EXPECT_FLOAT_EQ(h().bounds("paragraph", 1).size.height, 27);
}

// A sum of 60 terms in a 400 px pane breaks after its plus and equals signs only, and only
// where the rest of the line has no room for the next segment.
TEST_F(PreviewRender, ALongFormulaBreaksAfterItsOperators) {
    std::string tex = "a";
    for (int i = 2; i <= 60; ++i) tex += i == 31 ? "=a" : "+a";
    open("Sum: $" + tex + "$ end.", {}, {464, 2000});
    const math::Formula formula = math::typeset(tex, false);
    ASSERT_EQ(formula.list.segments.size(), 60u);
    const auto canvases = h().find_all("formula");
    ASSERT_EQ(canvases.size(), 60u);
    const ui::Bounds row = h().bounds("paragraph");
    const auto lines = lines_of(h());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0][0].text, "Sum: ");  // the formula starts on the first line
    std::size_t segment = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].back().bounds.right(), row.right() + 0.01f) << "line " << i;
        for (const Found& f : lines[i]) segment += f.name == "formula";
        if (i + 1 == lines.size() || segment == 0 || segment == 60) continue;
        // The line ends after an operator: the last item of its last segment draws + or =.
        const auto& items = formula.list.items;
        const std::size_t end = formula.list.segments[segment].first_item;
        const auto* glyph = items[end - 1].as<math::DisplayItem::Glyph>();
        ASSERT_TRUE(glyph);
        EXPECT_TRUE(glyph->codepoint == '+' || glyph->codepoint == '=') << "line " << i;
        // The next segment did not fit.
        const float room = row.right() - lines[i].back().bounds.right();
        EXPECT_LT(room, lines[i + 1].front().bounds.size.width) << "line " << i;
    }
    // Segments on a line stand side by side, as the formula unbroken.
    EXPECT_FLOAT_EQ(canvases[1].bounds.left(), canvases[0].bounds.right());
}

TEST_F(PreviewRender, AWideDisplayFormulaScrollsSideways) {
    const std::string wide(300, 'x');
    std::string text = "$$\n" + wide + "\n$$\n\n$$\nx\n$$\n\n";
    for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + "\n\n";
    auto host = open(text, {}, {800, 800});
    const ui::Bounds column = h().bounds("preview-column");
    const auto canvas = [&](std::size_t i) { return h().find_all("formula").at(i).bounds; };
    ASSERT_GT(canvas(0).size.width, 3000);
    ASSERT_FLOAT_EQ(canvas(0).left(), column.left());
    const ui::Point on_wide = canvas(0).center();
    const ui::Point on_narrow = canvas(1).center();
    const float narrow_left = canvas(1).left();

    h().scroll({column.center().x, on_wide.y}, ui::ScrollDelta::pixels({-500, 0}));
    h().draw();
    EXPECT_FLOAT_EQ(canvas(0).left(), column.left() - 500);
    // Shift turns the wheel sideways.
    h().scroll({column.center().x, on_wide.y}, ui::ScrollDelta::lines({0, -1}), {.shift = true});
    h().draw();
    EXPECT_FLOAT_EQ(canvas(0).left(), column.left() - 540);
    // It goes no further than its end.
    h().scroll({column.center().x, on_wide.y}, ui::ScrollDelta::pixels({-1e6f, 0}));
    h().draw();
    EXPECT_NEAR(canvas(0).right(), column.right(), 0.01);
    // A narrow one does not move, and the wheel still scrolls the page over a wide one.
    h().scroll(on_narrow, ui::ScrollDelta::pixels({-300, 0}));
    h().draw();
    EXPECT_FLOAT_EQ(canvas(1).left(), narrow_left);
    const ui::ScrollHandle page = host.read(h().app()).scroll;
    h().scroll({column.center().x, on_wide.y}, ui::ScrollDelta::pixels({0, -100}));
    h().draw();
    EXPECT_FLOAT_EQ(page.offset().y, -100);
}

TEST_F(PreviewRender, EquationTagsStandFlushRight) {
    open("$$\nE=mc^2 \\tag{1}\n$$\n\n$$\n\\begin{align}a&=b\\\\c&=d\\end{align}\n$$");
    const ui::Bounds column = h().bounds("preview-column");
    const auto tags = h().find_all("formula-tag");
    ASSERT_EQ(tags.size(), 2u);
    const auto equations = h().find_all("formula");
    ASSERT_EQ(equations.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(tags[i].bounds.right(), column.right(), 0.01) << i;
        EXPECT_FLOAT_EQ(tags[i].bounds.top(), equations[i].bounds.top()) << i;
        // The equation is centred in the column, the labels aside.
        EXPECT_NEAR(equations[i].bounds.center().x, column.center().x, 1.01) << i;
        EXPECT_LT(equations[i].bounds.right(), tags[i].bounds.left()) << i;
    }
    // The label of E = mc² is as wide as "(1)"; those of the rows as the widest.
    const math::Formula tagged = math::typeset("E=mc^2 \\tag{1}", true);
    ASSERT_EQ(tagged.list.tags.size(), 1u);
    EXPECT_NEAR(tags[0].bounds.size.width, tagged.list.tags[0].width * INLINE_EM, 0.01);

    // In a narrow pane the label goes below its equation, still flush right.
    open("$$\nE=mc^2+a^2+b^2+c^2 \\tag{1}\n$$", {}, {240, 800});
    const ui::Bounds narrow = h().bounds("preview-column");
    const ui::Bounds tag = h().bounds("formula-tag");
    EXPECT_NEAR(tag.right(), narrow.right(), 0.01);
    EXPECT_GE(tag.top(), h().bounds("formula").bottom() - 0.01);
}

// A formula that does not parse shows its source with its delimiters, in the code font and
// the theme's error colour; the text around it stays as it is.
TEST_F(PreviewRender, AFormulaThatDoesNotParseShowsItsSource) {
    open("$$\n\\frac{a}{\n$$\n\ntext $\\frac{a}{$ more $x$");
    EXPECT_EQ(h().find("math")->text, "$$\n\\frac{a}{\n$$");
    const auto lines = lines_of(h());
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0][0].text, "text ");
    EXPECT_EQ(lines[0][1].text, "$\\frac{a}{$");
    EXPECT_EQ(lines[0][2].text, "more ");
    EXPECT_EQ(lines[0][3].name, "formula");
    // Some of its pixels are of the error colour.
    const ui::testing::Frame frame = h().render();
    const ui::Rgba error = theme::Theme::light().error.to_rgba();
    const ui::Bounds b = lines[0][1].bounds;
    int red = 0;
    for (int y = static_cast<int>(b.top()); y < static_cast<int>(b.bottom()); ++y) {
        for (int x = static_cast<int>(b.left()); x < static_cast<int>(b.right()); ++x) {
            const ui::Rgba p = frame.rgba(x, y);
            red +=
                std::abs(p.r - error.r) + std::abs(p.g - error.g) + std::abs(p.b - error.b) < 0.1f;
        }
    }
    EXPECT_GT(red, 20);
    // The parse error's message shows under the source while the pointer is over it.
    EXPECT_FALSE(h().find("formula-error-message"));
    h().hover("formula-error", 1);
    h().draw();
    const auto message = h().find("formula-error-message");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, *math::typeset("\\frac{a}{", false).error);
    EXPECT_GE(message->bounds.top(), b.bottom());
    h().mouse_move({1, 1});
    h().draw();
    EXPECT_FALSE(h().find("formula-error-message"));
}

// Notes written for web engines put "$$…$$" inside sentences: each formula is set in display
// style centred on a line of its own, and the prose around it keeps its words and spaces.
TEST_F(PreviewRender, DisplayFormulasWithinALineStandOnLinesOfTheirOwn) {
    open(
        "We have observed $$x \\in \\mathcal{X}$$, where $$x$$ is given.\n\n"
        "A price of $$5 stays text, as does $6.");
    const ui::Bounds column = h().bounds("preview-column");
    const auto formulas = h().find_all("formula");
    ASSERT_EQ(formulas.size(), 2u);
    const auto texts = h().texts("paragraph");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "We have observed ");
    EXPECT_EQ(texts[1].text, ", where ");
    EXPECT_EQ(texts[2].text, "is given.");
    // Text, formula, text, formula, text, one below the other; the formulas centred, in display
    // style (taller than the same formula inline).
    EXPECT_LE(texts[0].bounds.bottom(), formulas[0].bounds.top());
    EXPECT_LE(formulas[0].bounds.bottom(), texts[1].bounds.top());
    EXPECT_LE(texts[1].bounds.bottom(), formulas[1].bounds.top());
    EXPECT_LE(formulas[1].bounds.bottom(), texts[2].bounds.top());
    for (const Found& formula : formulas)
        EXPECT_NEAR(formula.bounds.center().x, column.center().x, 1.01);
    const math::Formula display = math::typeset("x \\in \\mathcal{X}", true);
    EXPECT_NEAR(formulas[0].bounds.size.height, (display.height + display.depth) * INLINE_EM, 0.01);
    const auto all = h().texts();
    EXPECT_EQ(all.back().text, "A price of $$5 stays text, as does $6.");
}

// A word of 300 letters in a line that also holds a formula is cut between characters, as
// much of it on each line as fits, and nothing of the paragraph reaches past the column.
TEST_F(PreviewRender, AWordWiderThanTheColumnIsCutBetweenCharacters) {
    const std::string word(300, 'w');
    open("Before " + word + " and $x^2$ after.", {}, {464, 2000});
    const ui::Bounds paragraph = h().bounds("paragraph");
    ASSERT_FLOAT_EQ(paragraph.size.width, 400);
    const auto lines = lines_of(h());
    ASSERT_GE(lines.size(), 4u);
    std::string shown;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].front().bounds.left(), paragraph.left() - 0.01f) << "line " << i;
        EXPECT_LE(lines[i].back().bounds.right(), paragraph.right() + 0.01f) << "line " << i;
        for (const Found& fragment : lines[i]) shown += fragment.text;
    }
    EXPECT_EQ(shown, "Before " + word + " and after.");
    // The lines the word fills are full: their ends lack less than a letter.
    EXPECT_GT(lines[1].back().bounds.right(), paragraph.right() - 15);
}

// An inline formula of 60 em with no place to break has a line of its own in which it scrolls
// sideways, like a wide display formula.
TEST_F(PreviewRender, AnInlineFormulaWiderThanAnyLineScrollsSideways) {
    std::string tex = "{";
    for (int i = 0; i < 40; ++i) tex += "a+";
    tex += "a}";
    const math::Formula formula = math::typeset(tex, false);
    ASSERT_GT(formula.width, 60);
    ASSERT_TRUE(formula.list.segments.empty());
    open("Sum: $" + tex + "$ end.", {}, {464, 2000});
    const ui::Bounds paragraph = h().bounds("paragraph");
    const ui::Bounds scroller = h().bounds("side-scroller");
    EXPECT_FLOAT_EQ(scroller.left(), paragraph.left());
    EXPECT_FLOAT_EQ(scroller.right(), paragraph.right());
    const ui::Bounds canvas = h().bounds("formula");
    EXPECT_FLOAT_EQ(canvas.left(), paragraph.left());
    EXPECT_GT(canvas.size.width, 1000);
    // The text before and after it is on lines of its own.
    const auto texts = h().texts("paragraph");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_LE(texts[0].bounds.bottom(), canvas.top());
    EXPECT_GE(texts[1].bounds.top(), canvas.bottom());
    h().scroll(scroller.center(), ui::ScrollDelta::pixels({-300, 0}));
    h().draw();
    EXPECT_FLOAT_EQ(h().bounds("formula").left(), paragraph.left() - 300);
}

// A formula of 5 KiB is typeset on the formula cache's own thread: its line shows the first
// characters of its source until then, and the formula once it is done; one that does not parse
// shows its source. A display formula within the line waits the same way.
TEST_F(PreviewRender, LongInlineFormulasShowOnceTypeset) {
    std::string sum = "x";
    while (sum.size() < 5 * 1024) sum += "+x";
    const std::string invalid = sum + "+\\nosuchcommand";
    FormulaCache& cache = state->formulas;
    cache.hold_background(true);
    open("A long sum $" + sum + "$, a broken one $" + invalid + "$ and $$" + sum + "$$.", {},
         {800, 4000});
    const auto placeholders = h().find_all("formula-placeholder");
    cache.hold_background(false);
    ASSERT_EQ(placeholders.size(), 3u);
    EXPECT_TRUE(starts_with(placeholders[0].text, "$x+x+x"));
    EXPECT_TRUE(placeholders[0].text.ends_with("…$"));
    EXPECT_TRUE(starts_with(placeholders[2].text, "$$x+x+x"));
    for (int i = 0; i < 2000 && !h().find_all("formula-placeholder").empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h().window().refresh();
        h().draw();
    }
    ASSERT_TRUE(h().find_all("formula-placeholder").empty());
    const auto formulas = h().find_all("formula");
    ASSERT_FALSE(formulas.empty());
    const ui::testing::Frame frame = h().render();
    int ink = 0;
    for (const Found& f : formulas) {
        for (int y = static_cast<int>(f.bounds.top()); y < static_cast<int>(f.bounds.bottom());
             ++y) {
            for (int x = static_cast<int>(f.bounds.left());
                 x < std::min(static_cast<int>(f.bounds.right()), frame.width()); ++x)
                ink += frame.rgba(x, y).r < 0.5f;
        }
    }
    EXPECT_GT(ink, 500);
    const auto error = h().find("formula-error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "$" + invalid + "$");
}

}  // namespace
}  // namespace quillora_desk::preview

/*
 * Drives an EditorView in a test window through keys, clicks and direct calls. It checks that
 * every incoming text is repaired to valid UTF-8 and that positions from a stale layout land on
 * character boundaries. It checks that caret moves and hit tests follow soft-wrapped visual lines,
 * and that the selection, caret and empty-document placeholder are painted where expected. The
 * last two tests count shaping work: caret moves must shape nothing new, and a first frame must
 * shape only the lines near the view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/tests/editor_test_support.hpp"
#include "src/i18n/i18n.hpp"
#include "ui/src/detail/text_layout.hpp"

namespace quillora_desk::editor_view {
namespace {

using testing::EditorWindow;

TEST(EditorView, RepairsEveryTextThatComesIn) {
    EditorWindow w("ok\xFF");
    // The stray byte is replaced by U+FFFD, which takes three bytes.
    EXPECT_EQ(w.text(), "ok\xEF\xBF\xBD");
    ui::Window& window = w.harness.window();
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        v.set_text("\xC3");
        EXPECT_EQ(v.text(), "\xEF\xBF\xBD");
        // A truncated three-byte sequence is repaired the same way, whether it comes through
        // set_text or replace_range.
        v.replace_range(0, 3, "a\xE2\x82", cx);
        EXPECT_EQ(v.text(), "a\xEF\xBF\xBD");
        // With no range and no marked text, the two input calls target the selection. The halves
        // of a four-byte sequence are repaired in each call on their own rather than joined.
        v.replace_text_in_range(std::nullopt, "\xF0\x9F", window, cx);
        v.replace_and_mark_text_in_range(std::nullopt, "\x80k", std::nullopt, window, cx);
        EXPECT_TRUE(morva_types::utf8::is_valid(v.text())) << v.text();
        // The lone continuation byte becomes a three-byte replacement character followed by "k",
        // so the marked span is 4 bytes.
        EXPECT_EQ(v.marked_range->second - v.marked_range->first, 4u);
    });
}

// The platform may change the text between two layout passes; positions taken from the old
// visual lines must still land on character boundaries of the new text.
TEST(EditorView, ToleratesALayoutOfAnOlderText) {
    const std::string e = "\xC3\xA9";
    EditorWindow w(e + e + e + "\n" + e + e + e + e + e);
    ui::Window& window = w.harness.window();
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        // After this edit the text is a single three-byte character, so every position asked for
        // below must come out as 0 or 3, its only boundaries.
        v.replace_range(0, v.text().size(), "\xE4\xB8\xAD", cx);  // one 3-byte character
        v.cursor = v.anchor = 3;
        const ui::Bounds bounds = **v.last_bounds;
        for (const float line : {0.f, 1.f}) {
            for (const float column : {0.f, 1.f, 2.f, 4.f}) {
                const std::size_t p =
                    v.index_for_point(EditorWindow::point(line, column), bounds, cx);
                EXPECT_TRUE(p == 0 || p == 3) << p;
            }
        }
        v.move_vertical(true, false, cx);
        EXPECT_TRUE(v.cursor == 0 || v.cursor == 3) << v.cursor;
        v.move_vertical(false, true, cx);
        EXPECT_TRUE(v.cursor == 0 || v.cursor == 3) << v.cursor;
        for (std::size_t unit = 0; unit < 8; ++unit) {
            (void)v.bounds_for_range({unit, unit}, bounds, window, cx);
            // character_index_for_point answers in UTF-16 units, so the single character allows at
            // most 1.
            EXPECT_LE(*v.character_index_for_point({700, 90}, window, cx), 1u);
        }
    });
    w.harness.draw(true);
    // The next draw rebuilds the layout for the one-line text.
    EXPECT_EQ(w.view().layout->vlines.size(), 1u);
}

TEST(EditorView, CaretRoutinesFollowSoftWrappedVLines) {
    std::string line;
    for (int i = 0; i < 12; ++i) line += "word" + std::to_string(i) + " ";
    // A 300-pixel-wide window makes the first logical line wrap into several visual lines.
    EditorWindow w(line + "\nnext", {300, 300});
    const auto vlines = std::vector<VLine>(w.view().layout->vlines);
    ASSERT_GE(vlines.size(), 3u);
    ASSERT_EQ(vlines[0].line, vlines[1].line);

    // At a soft-wrap boundary the caret belongs to the upper visual line.
    w.select(vlines[1].start, vlines[1].start);
    w.harness.key("down");
    EXPECT_GT(w.cursor(), vlines[1].start);
    EXPECT_LE(w.cursor(), vlines[1].end) << "down from the upper visual line reaches the lower one";
    w.select(vlines[1].start + 2, vlines[1].start + 2);
    w.harness.key("up");
    // Up from two bytes into the second visual line lands two bytes into the first.
    EXPECT_EQ(w.cursor(), 2u);
    w.select(vlines[1].start + 2, vlines[1].start + 2);
    w.harness.key("shift-home");
    EXPECT_EQ(w.cursor(), 0u) << "home goes to the logical line's start";
    EXPECT_EQ(w.anchor(), vlines[1].start + 2);

    // A click on the second visual line lands in it.
    w.harness.click_at({38 + 1, 32 + vlines[1].y + 5});
    EXPECT_EQ(w.cursor(), vlines[1].start);
}

TEST(EditorView, PaintsSelectionPerVLineAndTheCaret) {
    // Eighty spaces wrap into at least three visual lines at this width, and the selection covers
    // all of them.
    EditorWindow w(std::string(80, ' '), {300, 200});
    const auto vlines = std::vector<VLine>(w.view().layout->vlines);
    ASSERT_GE(vlines.size(), 3u);
    w.select(0, 80);
    const ui::testing::Frame frame = w.harness.render();
    const ui::Rgba selection = theme::Theme::light().selection.to_rgba();
    // Samples a pixel 12 below a visual line's top and matches it against the selection colour,
    // within three levels out of 255 per channel.
    const auto selected = [&](int x, float vline_y) {
        const ui::Rgba p = frame.rgba(x, static_cast<int>(32 + vline_y + 12));
        const auto near = [](float a, float b) { return std::abs(a - b) < 3.0f / 255; };
        return near(p.r, selection.r) && near(p.g, selection.g) && near(p.b, selection.b);
    };
    const float x0 = 38;
    EXPECT_TRUE(selected(static_cast<int>(x0) + 10, vlines[0].y));
    EXPECT_TRUE(selected(static_cast<int>(x0) + 10, vlines[1].y));
    EXPECT_FALSE(selected(static_cast<int>(x0) - 3, vlines[0].y)) << "nothing left of the text";
    // Eight pixels for each byte of the last visual line, plus 20, puts the point right of that
    // line's text.
    const int past_last =
        static_cast<int>(x0) + 8 * static_cast<int>(vlines.back().end - vlines.back().start) + 20;
    EXPECT_TRUE(selected(past_last, vlines[0].y));
    EXPECT_FALSE(selected(past_last, vlines.back().y))
        << "the last visual line's rectangle is shorter";
    EXPECT_FALSE(selected(static_cast<int>(x0) + 10, vlines.back().y + 25.5f))
        << "nothing below the text";

    w.select(0, 0);
    const ui::testing::Frame caret = w.harness.render();
    EXPECT_LT(caret.rgba(38, 32 + 12).r, 0.5f) << "the caret is drawn at the text origin";
    // Four pixels to the right of the caret the pixel is light again, so the caret is a thin bar.
    EXPECT_GT(caret.rgba(42, 32 + 12).r, 0.9f);
}

// An empty document shows the placeholder, muted, in the interface's language, until the first
// character is typed.
TEST(EditorView, AnEmptyDocumentShowsTheMutedPlaceholder) {
    EditorWindow w("");
    const ui::Rgba muted = theme::Theme::light().muted_foreground.to_rgba();
    const ui::Rgba text = theme::Theme::light().editor_text.to_rgba();
    const auto distance = [](ui::Rgba a, ui::Rgba b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    // Counts the pixels that differ from the background and records how close the nearest ones
    // come to the muted and text colours.
    struct Ink {
        int pixels = 0;
        float nearest_muted = 1, nearest_text = 1;
    };
    // The first line, right of where the caret and the first character would be.
    const auto ink = [&] {
        const ui::testing::Frame frame = w.harness.render();
        // A pixel far right and low in the frame gives the background colour.
        const ui::Rgba background = frame.rgba(700, 400);
        Ink out;
        for (int y = 32; y < 57; ++y) {
            for (int x = static_cast<int>(EditorWindow::X0) + 12; x < 400; ++x) {
                const ui::Rgba p = frame.rgba(x, y);
                if (distance(p, background) < 0.1f) continue;
                ++out.pixels;
                out.nearest_muted = std::min(out.nearest_muted, distance(p, muted));
                out.nearest_text = std::min(out.nearest_text, distance(p, text));
            }
        }
        return out;
    };
    const Ink english = ink();
    EXPECT_GT(english.pixels, 200);
    EXPECT_LT(english.nearest_muted, 0.03f);
    EXPECT_GT(english.nearest_text, 0.1f) << "muted, not in the text colour";

    // Changing the locale global must redraw the placeholder in the other language, which gives a
    // different pixel count.
    w.harness.app().set_global(i18n::LocaleGlobal{1});
    const Ink chinese = ink();
    EXPECT_GT(chinese.pixels, 200);
    EXPECT_NE(chinese.pixels, english.pixels);

    w.harness.type("a");
    EXPECT_EQ(w.view().text(), "a");
    // The typed character lies left of the sampled region, so zero ink there shows the placeholder
    // is gone.
    EXPECT_EQ(ink().pixels, 0);
}

TEST(EditorView, CaretMovesAndClicksShapeNothingNew) {
    std::string text;
    // Three thousand lines with two-byte characters make a document where any reshaping would show
    // in the count.
    for (int i = 0; i < 3000; ++i) text += "\xC3\xA9t\xC3\xA9 line " + std::to_string(i) + "\n";
    EditorWindow w(text);
    auto& impl = w.harness.app().text_system().impl();
    w.harness.key("right");
    // The count taken after the first key is the baseline. The moves, the selection extension and
    // the click after it must reuse the lines already shaped.
    const std::uint64_t shaped = impl.shaped_count();
    w.harness.key("right");
    w.harness.key("down");
    w.harness.key("shift-end");
    w.harness.click_at(EditorWindow::point(3, 2));
    EXPECT_EQ(impl.shaped_count(), shaped);

    w.harness.key("x");
    // Typing one character may shape at most two lines.
    EXPECT_LE(impl.shaped_count() - shaped, 2u) << "a keystroke shapes the line it changed";
}

// Opening a long document wraps on shaped text only what is near the view; what scrolling brings
// into view is wrapped on shaped text before it is painted.
TEST(EditorView, AFirstFrameWrapsOnlyWhatIsNearTheView) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "Paragraph " + std::to_string(i) + " " + std::string(90, 'w') + "\n";
    EditorWindow w(text);
    const LayoutCache& layout = *w.view().layout;
    // Only the lines near the first view are shaped, so the second-to-last visual line is still
    // provisional.
    EXPECT_LE(layout.shaped_lines, 60u);
    EXPECT_TRUE(layout.vlines[layout.vlines.size() - 2].provisional);
    w.update([&](EditorView& v, ui::Context<EditorView>& cx) {
        // Scrolls to the end, with 600 as the viewport height.
        v.scroll_y = v.scroll_range(600);
        cx.notify();
    });
    w.harness.draw(true);
    const EditorView& v = w.view();
    // Every visual line inside the scrolled viewport must have been wrapped on shaped text by the
    // draw.
    const auto [first, last] = layout.vlines_between(v.scroll_y, v.scroll_y + 600);
    ASSERT_LT(first, last);
    for (std::size_t i = first; i < last; ++i) EXPECT_FALSE(layout.vlines[i].provisional) << i;
}

}  // namespace
}  // namespace quillora_desk::editor_view

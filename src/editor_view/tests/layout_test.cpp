#include "src/editor_view/layout.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "src/editor_view/paint.hpp"
#include "src/editor_view/runs.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::editor_view {
namespace {

// The visual lines keep an edit's move of the ones after it pending: through random
// replacements, each moving what follows, and settlings, every visual line reads as in a list
// moved at once, and those before the pending move are exact as stored.
TEST(VisualLines, PendingMoveReadsAsTheMoveMadeAtOnce) {
    std::mt19937 random(11);
    std::vector<VLine> eager;
    VLines lazy;
    for (std::size_t i = 0; i < 200; ++i) eager.push_back({i, 10 * i, 10 * i + 9});
    lazy.replace(0, 0, eager);
    for (int step = 0; step < 2000; ++step) {
        const std::size_t first = random() % (eager.size() + 1);
        const std::size_t last = std::min(eager.size(), first + random() % 4);
        std::vector<VLine> region(random() % 4);
        for (VLine& v : region) v = {random() % 1000, random() % 5000, random() % 5000};
        const auto bytes = static_cast<std::ptrdiff_t>(random() % 21) - 10;
        const auto lines = static_cast<std::ptrdiff_t>(random() % 5) - 2;
        eager.erase(eager.begin() + static_cast<std::ptrdiff_t>(first),
                    eager.begin() + static_cast<std::ptrdiff_t>(last));
        eager.insert(eager.begin() + static_cast<std::ptrdiff_t>(first), region.begin(),
                     region.end());
        for (std::size_t i = first + region.size(); i < eager.size(); ++i) {
            eager[i].start =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(eager[i].start) + bytes);
            eager[i].end =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(eager[i].end) + bytes);
            eager[i].line =
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(eager[i].line) + lines);
        }
        lazy.replace(first, last, region, bytes, lines);
        if (random() % 3 == 0) lazy.settle_before(random() % (eager.size() + 1));
        ASSERT_EQ(lazy.size(), eager.size()) << step;
        for (std::size_t i = 0; i < eager.size(); ++i) {
            ASSERT_EQ(lazy[i], eager[i]) << "step " << step << ", visual line " << i;
        }
        for (std::size_t i = 0; i < lazy.pending_from(); ++i) {
            ASSERT_EQ(lazy.stored()[i], eager[i]) << "step " << step << ", visual line " << i;
        }
        ASSERT_EQ(std::vector<VLine>(lazy), eager) << step;
    }
}

class EditorLayout : public ::testing::Test {
  protected:
    ui::TextSystem& text_system() { return harness_.app().text_system(); }

    LayoutCache laid_out(const std::string& text, float width, std::uint64_t version = 0) {
        LayoutCache cache;
        cache.update(text, version, std::nullopt, width, text_system(), theme::Theme::light());
        return cache;
    }

    // x positions within a shaped logical line, as wrapping reads them.
    ui::ShapedLine shaped(const std::string& line) {
        const auto spans = markdown::editor_line_spans(line);
        const auto runs = editor_runs(spans, theme::Theme::light());
        return text_system().shape_line(line, font_size_for(spans), runs);
    }

    // Moves a reach over the whole text, from its top to its end.
    void settle_everything(LayoutCache& cache, const std::string& text, float width,
                           std::uint64_t version) {
        for (float y = 0; y < cache.total_height; y += 500) {
            cache.update(text, version, std::nullopt, width, text_system(), theme::Theme::light(),
                         Reach{y, y + 500});
        }
    }

  private:
    ui::testing::Harness harness_;
};

TEST_F(EditorLayout, GivesEveryLogicalLineItsSizeAndPlace) {
    const LayoutCache empty = laid_out("", 800);
    ASSERT_EQ(empty.vlines.size(), 1u);
    EXPECT_EQ(empty.vlines[0], (VLine{0, 0, 0, 0, 25.5f, 15}));
    EXPECT_FLOAT_EQ(empty.total_height, 25.5f);

    const LayoutCache mixed = laid_out("# Title\n\n#### Title\n## b\n### c", 800);
    const std::vector<VLine> expected = {
        {0, 0, 7, 0, 21 * 1.7f, 21},
        {1, 8, 8, 21 * 1.7f, 25.5f, 15},
        {2, 9, 19, 21 * 1.7f + 25.5f, 25.5f, 15},
        {3, 20, 24, 21 * 1.7f + 51, 18 * 1.7f, 18},
        {4, 25, 30, 21 * 1.7f + 51 + 18 * 1.7f, 16.5f * 1.7f, 16.5f},
    };
    ASSERT_EQ(mixed.vlines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mixed.vlines[i].line, expected[i].line) << i;
        EXPECT_EQ(mixed.vlines[i].start, expected[i].start) << i;
        EXPECT_EQ(mixed.vlines[i].end, expected[i].end) << i;
        EXPECT_FLOAT_EQ(mixed.vlines[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(mixed.vlines[i].height, expected[i].height) << i;
        EXPECT_EQ(mixed.vlines[i].size, expected[i].size) << i;
    }
    EXPECT_FLOAT_EQ(mixed.vlines[0].height, 35.7f);
}

TEST_F(EditorLayout, CentresTheColumnAndNarrowsTheWrapWidth) {
    struct Case {
        float width, pad, x0, wrap;
    };
    const Case cases[] = {{1000, 170, 176, 652},
                          {724, 32, 38, 652},
                          {500, 32, 38, 428},
                          {90, 32, 38, 40},
                          {0, 32, 38, 40}};
    for (const Case& c : cases) {
        const auto g = geometry({{0, 0}, {c.width, 300}});
        EXPECT_FLOAT_EQ(g.pad, c.pad) << c.width;
        EXPECT_FLOAT_EQ(g.x0, c.x0) << c.width;
        EXPECT_FLOAT_EQ(g.wrap_width, c.wrap) << c.width;
    }
    EXPECT_FLOAT_EQ(geometry({{10, 5}, {1000, 300}}).x0, 186);
}

// Visual lines of line 0 of `cache`, checked to be contiguous, to fit the wrap width and to be as
// long as they can be; `must_break` tells whether a visual line may end only after a space.
void expect_wrapped(const LayoutCache& cache, const std::string& line, const ui::ShapedLine& shaped,
                    float wrap, bool must_break) {
    ASSERT_GT(cache.vlines.size(), 2u);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < cache.vlines.size(); ++i) {
        const VLine& v = cache.vlines[i];
        EXPECT_EQ(v.start, pos);
        ASSERT_GT(v.end, v.start);
        const float width = shaped.x_for_index(v.end) - shaped.x_for_index(v.start);
        EXPECT_LE(width, wrap) << "visual line " << i;
        const bool last = i + 1 == cache.vlines.size();
        if (!last && must_break) {
            EXPECT_EQ(line[v.end - 1], ' ') << "visual line " << i;
            const std::size_t next_break = line.find(' ', v.end);
            ASSERT_NE(next_break, std::string::npos);
            EXPECT_GT(shaped.x_for_index(next_break + 1) - shaped.x_for_index(v.start), wrap);
        } else if (!last) {
            EXPECT_GT(shaped.x_for_index(v.end + 1) - shaped.x_for_index(v.start), wrap);
        }
        pos = v.end;
    }
    EXPECT_EQ(pos, line.size());
}

TEST_F(EditorLayout, WrapsAtCharactersOrAfterTheLastSpaceThatFits) {
    const float width = 300;
    const float wrap = geometry({{0, 0}, {width, 0}}).wrap_width;
    const std::string xs(200, 'x');
    expect_wrapped(laid_out(xs, width), xs, shaped(xs), wrap, false);

    std::string words;
    for (int i = 0; i < 30; ++i) words += i % 3 ? "lorem " : "ipsum-dolor ";
    const LayoutCache cache = laid_out(words, width);
    // A hyphen is a break too, so visual lines end after a space or a hyphen.
    for (std::size_t i = 0; i + 1 < cache.vlines.size(); ++i) {
        const char last = words[cache.vlines[i].end - 1];
        EXPECT_TRUE(last == ' ' || last == '-') << i;
    }
    std::string spaced;
    for (int i = 0; i < 30; ++i) spaced += "lorem ";
    expect_wrapped(laid_out(spaced, width), spaced, shaped(spaced), wrap, true);
}

TEST_F(EditorLayout, RebuildsOnlyForANewWholePixelWidthOrVersion) {
    const std::string line(100, 'x');
    LayoutCache cache = laid_out(line, 500.2f);
    const std::uint64_t key = cache.key;
    cache.update(line, 0, text::TextChange{}, 500.9f, text_system(), theme::Theme::dark());
    EXPECT_EQ(cache.key, key);
    cache.update(std::string(101, 'x'), 1, text::TextChange{100, 0, 1, 0}, 500.9f, text_system(),
                 theme::Theme::light());
    EXPECT_NE(cache.key, key);
    EXPECT_EQ(cache.vlines.back().end, 101u);
    EXPECT_EQ(cache_key(-5, 0), cache_key(0, 0));
}

// A cache kept across random edits must match one built from scratch for each new text.
TEST_F(EditorLayout, EditsReWrapLikeAFreshLayout) {
    const std::vector<std::string> snippets = {
        "# Heading\n",      "\n",        "plain words ", "\xC3\xA9t\xC3\xA9 ",
        "\xF0\x9F\x98\x80", "**bold** ", "- item\n",     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
        "## two\n",         "> quote ",  "\n\n"};
    std::mt19937 random(7);
    std::string text;
    for (int i = 0; i < 60; ++i) text += snippets[random() % snippets.size()];
    const float width = 320;
    LayoutCache kept = laid_out(text, width);
    for (std::uint64_t version = 1; version <= 300; ++version) {
        // Cut at line breaks or ASCII bytes only, so the text stays valid UTF-8.
        const auto boundary = [&](std::size_t at) {
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
            return at;
        };
        const std::size_t a = boundary(random() % (text.size() + 1));
        const std::size_t b = boundary(std::min(text.size(), a + random() % 30));
        const std::string inserted = random() % 3 ? snippets[random() % snippets.size()] : "";
        text = text.substr(0, a) + inserted + text.substr(b);
        kept.update(text, version, text::TextChange{a, b - a, inserted.size(), 0}, width,
                    text_system(), theme::Theme::light());
        const LayoutCache fresh = laid_out(text, width, version);
        ASSERT_EQ(kept.vlines, fresh.vlines) << "after edit " << version;
        ASSERT_EQ(kept.total_height, fresh.total_height);
    }
}

// Lines inside a fenced code block are code, at the body size: a "# comment" there is no
// heading. An edit that opens or closes a fence (or a "$$" display formula) turns every line
// after it over, and the kept visual lines always equal those of a fresh layout.
TEST_F(EditorLayout, LinesInsideAFenceAreCodeAndFenceEditsReColourWhatFollows) {
    std::string text = "# Title\n```py\n# comment\n```\n# After";
    LayoutCache kept = laid_out(text, 500);
    ASSERT_EQ(kept.vlines.size(), 5u);
    using markdown::LineContext;
    const LineContext context[] = {LineContext::Prose, LineContext::Prose, LineContext::Code,
                                   LineContext::Code, LineContext::Prose};
    const float sizes[] = {21, 15, 15, 15, 21};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kept.vlines[i].context, context[i]) << i;
        EXPECT_EQ(kept.vlines[i].size, sizes[i]) << i;
    }

    const std::vector<std::string> snippets = {"```\n", "# heading\n", "**bold** ", "words ",
                                               "\n",    "`",           "```rust\n", "$$\n"};
    std::mt19937 random(5);
    text.clear();
    for (int i = 0; i < 40; ++i) text += snippets[random() % snippets.size()];
    kept = laid_out(text, 320);
    for (std::uint64_t version = 1; version <= 200; ++version) {
        const std::size_t a = random() % (text.size() + 1);
        const std::size_t b = std::min(text.size(), a + random() % 8);
        const std::string inserted = random() % 3 ? snippets[random() % snippets.size()] : "";
        text = text.substr(0, a) + inserted + text.substr(b);
        kept.update(text, version, text::TextChange{a, b - a, inserted.size(), 0}, 320,
                    text_system(), theme::Theme::light());
        const LayoutCache fresh = laid_out(text, 320, version);
        ASSERT_EQ(kept.vlines, fresh.vlines) << "after edit " << version;
        ASSERT_EQ(kept.total_height, fresh.total_height);
    }
}

// A line of tens of kilobytes is wrapped a window at a time, and an edit inside it wraps only
// the visual lines around it, also when it changes fonts far from itself (an opening "*" that
// finds its closer much later): the visual lines always equal those of a fresh layout.
TEST_F(EditorLayout, EditsInALongLineReWrapItsNeighbourhoodLikeAFreshLayout) {
    const std::vector<std::string> snippets = {
        "plain words ", "\xC3\xA9t\xC3\xA9 ",        "**bold** ", "a-b-c ", "`code` ", "*",
        "[l](u) ",      "\xE4\xB8\xAD\xE6\x96\x87 ", "_"};
    std::mt19937 random(11);
    std::string line;
    while (line.size() < 40'000) line += snippets[random() % snippets.size()];
    std::string text = "# Title\n" + line + "\nshort line\n";
    const float width = 420;
    LayoutCache kept = laid_out(text, width);
    EXPECT_GE(kept.shaped_lines, 15u) << "shaped a window at a time";
    std::size_t plain_edits = 0, plain_shaped = 0;
    for (std::uint64_t version = 1; version <= 120; ++version) {
        const std::size_t line_end = text.find('\n', 8);
        std::size_t a = 8 + random() % (line_end - 8);
        while ((static_cast<unsigned char>(text[a]) & 0xC0) == 0x80) ++a;
        std::size_t b = std::min(line_end, a + random() % 4);
        while ((static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) ++b;
        const bool plain = version % 2 == 0;
        const std::string inserted = plain ? "xy" : snippets[random() % snippets.size()];
        text = text.substr(0, a) + inserted + text.substr(b);
        kept.update(text, version, text::TextChange{a, b - a, inserted.size(), 0}, width,
                    text_system(), theme::Theme::light());
        if (plain && b == a) {
            ++plain_edits;
            plain_shaped += kept.shaped_lines;
        }
        const LayoutCache fresh = laid_out(text, width, version);
        ASSERT_EQ(kept.vlines, fresh.vlines) << "after edit " << version;
        ASSERT_EQ(kept.total_height, fresh.total_height);
    }
    ASSERT_GT(plain_edits, 10u);
    EXPECT_LE(plain_shaped, plain_edits * 3) << "a few windows per keystroke";
}

TEST_F(EditorLayout, AnEditShapesOnlyTheLineItChanged) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "word " + std::string(120, 'x') + "\nshort line\n";
    LayoutCache cache = laid_out(text, 500);
    EXPECT_EQ(cache.shaped_lines, 400u) << "short ASCII lines need no shaping to fit";
    const std::size_t at = text.size() / 2;
    const std::size_t x = text.find('x', at);
    text.insert(x, "\xC3\xA9");
    cache.update(text, 1, text::TextChange{x, 0, 2, 0}, 500, text_system(), theme::Theme::light());
    EXPECT_EQ(cache.shaped_lines, 1u);
}

// Given a reach, a layout wraps on shaped text only the lines near it and cuts the rest
// provisionally; as the reach moves over the text, what it passes is wrapped on shaped text, and
// in the end the visual lines are those of a layout made without a reach.
TEST_F(EditorLayout, WrapsOnShapedTextOnlyWhatIsNearTheReach) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        if (i % 3) {
            text += "words and more words, ";
            text.append(static_cast<std::size_t>(60 + i % 50), 'x');
            text += " end\n";
        } else {
            text += "\xE4\xB8\xAD\xE6\x96\x87 \xE6\x96\x87\xE5\xAD\x97 ";
            text.append(40, 'y');
            text += '\n';
        }
    }
    const float width = 420;
    LayoutCache cache;
    cache.update(text, 0, std::nullopt, width, text_system(), theme::Theme::light(),
                 reach_around(0, 800));
    EXPECT_LE(cache.shaped_lines, 80u) << "only the lines near the view";
    EXPECT_TRUE(cache.vlines[cache.vlines.size() - 2].provisional) << "the last line is empty";
    EXPECT_FALSE(cache.vlines.front().provisional);
    settle_everything(cache, text, width, 0);
    const LayoutCache fresh = laid_out(text, width);
    ASSERT_EQ(cache.vlines, fresh.vlines);
    EXPECT_EQ(cache.total_height, fresh.total_height);
}

// Typing at the start of a long line with the view there wraps the visual lines in view, and those
// beyond it stand provisionally where they were, moved: every keystroke costs a few windows
// whatever the line holds, even a phrase repeated, whose cuts never meet the earlier ones again.
// Typing far beyond the view shapes nothing. Settled, the visual lines are those of a fresh layout.
TEST_F(EditorLayout, EditsInALongLineWrapOnlyWhatIsNearTheReach) {
    for (const std::string phrase : {"lorem ipsum ", "plain \xC3\xA9t\xC3\xA9 words-and "}) {
        std::string line;
        while (line.size() < 60'000) line += phrase;
        std::string text = "# Title\n" + line + "\nshort line\n";
        const float width = 420;
        const Reach top = reach_around(0, 800);
        LayoutCache kept;
        kept.update(text, 0, std::nullopt, width, text_system(), theme::Theme::light(), top);
        std::size_t shaped = 0;
        for (std::uint64_t version = 1; version <= 40; ++version) {
            // At the start, in view, and far beyond the view in the middle of the line.
            const std::size_t at = version % 2 ? 8 + version % 3 : 30'000 + version;
            text.insert(at, 1, 'a');
            kept.update(text, version, text::TextChange{at, 0, 1, 0}, width, text_system(),
                        theme::Theme::light(), top);
            shaped += kept.shaped_lines;
        }
        EXPECT_LE(shaped, 40u * 3) << phrase;
        settle_everything(kept, text, width, 40);
        const LayoutCache fresh = laid_out(text, width, 40);
        ASSERT_EQ(kept.vlines, fresh.vlines) << phrase;
        EXPECT_EQ(kept.total_height, fresh.total_height);
    }
}

TEST_F(EditorLayout, ClipsRunsToAVLine) {
    std::vector<ui::TextRun> runs(3);
    runs[0].len = 3;
    runs[1].len = 4;
    runs[1].color = ui::white();
    runs[2].len = 5;
    const auto lengths = [](const std::vector<ui::TextRun>& clipped) {
        std::vector<std::size_t> out;
        for (const auto& r : clipped) out.push_back(r.len);
        return out;
    };
    EXPECT_EQ(lengths(clip_runs(runs, 2, 9)), (std::vector<std::size_t>{1, 4, 2}));
    EXPECT_EQ(lengths(clip_runs(runs, 3, 7)), (std::vector<std::size_t>{4}));
    EXPECT_EQ(clip_runs(runs, 3, 7)[0].color, ui::white());
    EXPECT_TRUE(clip_runs(runs, 5, 5).empty());
    EXPECT_EQ(lengths(clip_runs(runs, 10, 12)), (std::vector<std::size_t>{2}));
}

}  // namespace
}  // namespace quillora_desk::editor_view

// Font registration, aliases, shaping and the shaped-line baseline.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <functional>

#include "ui/src/detail/text_layout.hpp"
#include "ui/tests/test_support.hpp"

namespace {

using ui::div;

std::vector<std::string> families(ui::App& app) {
    return app.text_system().all_font_names();
}

bool has_family(ui::App& app, const std::string& f) {
    auto all = families(app);
    return std::find(all.begin(), all.end(), f) != all.end();
}

TEST(Fonts, RegisteredFromBytesInOneCallWithAnErrorForBadOnes) {
    ui::testing::Harness h;
    auto bebas = ui_test::read_source_file("assets/fonts/BebasNeue-Regular.ttf");
    ASSERT_FALSE(bebas.empty());
    std::vector<std::uint8_t> junk = {1, 2, 3, 4};
    std::vector<std::span<const std::uint8_t>> fonts = {bebas, junk};
    auto result = h.app().text_system().add_fonts(fonts);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find('1'), std::string::npos);
    EXPECT_TRUE(has_family(h.app(), "Bebas Neue"));
    std::vector<std::span<const std::uint8_t>> good = {bebas};
    EXPECT_TRUE(h.app().text_system().add_fonts(good).has_value());
}

TEST(Fonts, BytesThatLiveAsLongAsTheProcessAreRegisteredWhereTheyLie) {
    ui::testing::Harness h;
    // Read where they are for the rest of the process, as fonts compiled into a program are.
    static const std::vector<std::uint8_t> mono =
        ui_test::read_source_file("assets/fonts/JetBrainsMono-SemiBold.ttf");
    ASSERT_FALSE(mono.empty());
    const std::vector<std::uint8_t> junk(4096, 7);
    std::vector<std::span<const std::uint8_t>> fonts = {mono, junk};
    auto result = h.app().text_system().add_static_fonts(fonts);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find('1'), std::string::npos);
    EXPECT_TRUE(has_family(h.app(), "JetBrains Mono"));
    ui::TextRun run{4, ui::Font{"JetBrains Mono", 600}, ui::black(), {}, {}, {}};
    EXPECT_GT(h.app().text_system().shape_line("Mono", 20, run).width(), 0);
    // The same font handed again, copied this time, is known already.
    std::vector<std::span<const std::uint8_t>> again = {mono};
    EXPECT_TRUE(h.app().text_system().add_fonts(again).has_value());
}

TEST(Fonts, AliasesResolveToInstalledFamilies) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    std::string mono = ts.resolve_family("Menlo");
    EXPECT_TRUE(mono == "JetBrains Mono" || mono == "DejaVu Sans Mono") << mono;
    std::string ui_font = ts.resolve_family(".SystemUIFont");
    EXPECT_TRUE(has_family(h.app(), ui_font)) << ui_font;
    EXPECT_EQ(ts.resolve_family("Source Serif 4"), "Source Serif 4");
    // The monospace alias has the advance the editor's estimate assumes.
    ui::TextRun run{10, ui::Font{"Menlo"}, ui::black(), {}, {}, {}};
    ui::ShapedLine line = ts.shape_line("0123456789", 15, run);
    EXPECT_NEAR(line.width() / 10, 15 * 0.6, 0.2);
}

TEST(Fonts, HeadingAliasesShapeWithTheirOpticalSizes) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    std::vector<std::vector<std::uint8_t>> files;
    for (const char* name : {"SourceSerif4Display-SemiBold", "SourceSerif4Subhead-SemiBold",
                             "SourceSerif4-SemiBold"}) {
        files.push_back(ui_test::read_source_file(std::string("assets/fonts/") + name + ".ttf"));
        ASSERT_FALSE(files.back().empty()) << name;
    }
    std::vector<std::span<const std::uint8_t>> fonts(files.begin(), files.end());
    ASSERT_TRUE(ts.add_fonts(fonts).has_value());

    const std::string text = "Typesetting headings";
    auto width = [&](const std::string& family) {
        ui::TextRun run{text.size(), ui::Font{family, 600}, ui::black(), {}, {}, {}};
        return ts.shape_line(text, 24, run).width();
    };
    const struct {
        const char* alias;
        const char* family;
    } headings[] = {{"Source Serif 4 H1", "Source Serif 4 Display"},
                    {"Source Serif 4 H2", "Source Serif 4 Subhead"},
                    {"Source Serif 4 H3", "Source Serif 4"}};
    std::vector<float> widths;
    for (const auto& heading : headings) {
        EXPECT_EQ(ts.resolve_family(heading.alias), heading.family);
        EXPECT_TRUE(has_family(h.app(), heading.family)) << heading.family;
        widths.push_back(width(heading.alias));
        EXPECT_FLOAT_EQ(widths.back(), width(heading.family)) << heading.alias;
    }
    // Each optical size is its own design: the three set the same text to different widths.
    EXPECT_NE(widths[0], widths[1]);
    EXPECT_NE(widths[1], widths[2]);
    EXPECT_NE(widths[0], widths[2]);
}

TEST(Shaping, GlyphPositionsByByteIndex) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    std::string text =
        "a\xC3\xA9\xF0\x9F\x98\x80"
        "b";  // a é 😀 b
    ui::TextRun run{text.size(), ui::Font{}, ui::black(), {}, {}, {}};
    ui::ShapedLine line = ts.shape_line(text, 16, run);
    auto glyphs = line.glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].index, 0u);
    EXPECT_EQ(glyphs[1].index, 1u);
    EXPECT_EQ(glyphs[2].index, 3u);
    EXPECT_EQ(glyphs[3].index, 7u);
    EXPECT_FLOAT_EQ(glyphs[0].x, 0);
    EXPECT_LT(glyphs[1].x, glyphs[2].x);
    EXPECT_LT(glyphs[2].x, glyphs[3].x);
    EXPECT_LT(glyphs[3].x, line.width());
    // Positions inside a character give the next character's x.
    EXPECT_FLOAT_EQ(line.x_for_index(2), glyphs[2].x);
    EXPECT_FLOAT_EQ(line.x_for_index(text.size()), line.width());
    EXPECT_EQ(line.closest_index_for_x(glyphs[3].x + 0.1f), 7u);
    EXPECT_EQ(line.closest_index_for_x(1e6f), text.size());
}

TEST(Shaping, LongLinesPlaceCharactersLikeShortOnes) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    std::string text;
    while (text.size() < 600) text += "Lorem ipsum dolor sit amet, ";
    auto shape = [&](std::string_view t) {
        ui::TextRun run{t.size(), ui::Font{}, ui::black(), {}, {}, {}};
        return ts.shape_line(t, 15, run);
    };
    ui::ShapedLine whole = shape(text);
    for (std::size_t cut : {28u, 112u, 224u}) {
        // Each cut falls after a space, where nothing kerns across.
        EXPECT_NEAR(whole.x_for_index(cut), shape(std::string_view(text).substr(0, cut)).width(),
                    0.05)
            << cut;
    }
}

// Words of varied length (ligatures included), `bytes` long, on one line.
std::string long_paragraph(std::size_t bytes) {
    static const char* words[] = {"office", "flow", "a",     "reflected", "typesetting", "of",
                                  "fjord",  "long", "lines", "stay",      "quick"};
    std::string text;
    std::uint32_t pick = 1;
    while (text.size() < bytes) {
        pick = pick * 1103515245u + 12345u;
        text += std::string(words[(pick >> 16) % 11]) + " ";
    }
    return text;
}

// A long line is shaped in chunks; an edit shapes again only the chunk it falls in, and the
// characters stand where shaping their neighbourhood alone puts them.
TEST(Shaping, LongLinesAreShapedInChunksThatAnEditReuses) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    auto& impl = ts.impl();
    auto shape = [&](std::string_view t) {
        ui::TextRun run{t.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
        return ts.shape_line(t, 15, run);
    };
    std::string text = long_paragraph(64 * 1024);
    auto before = impl.shaped_count();
    const ui::ShapedLine whole = shape(text);
    const auto chunks = impl.shaped_count() - before;
    EXPECT_GT(chunks, 16u);
    EXPECT_LT(chunks, 128u);
    EXPECT_EQ(whole.glyphs().size(), text.size());
    EXPECT_EQ(whole.text(), text);
    float last = -1;
    for (const ui::ShapedGlyph& g : whole.glyphs()) {
        ASSERT_GE(g.x, last);
        last = g.x;
    }
    EXPECT_FLOAT_EQ(whole.x_for_index(text.size()), whole.width());
    for (std::size_t at : {1000u, 20000u, 40001u, 60000u}) {
        const std::size_t a = text.find(' ', at) + 1, b = text.find(' ', a + 40) + 1;
        EXPECT_NEAR(whole.x_for_index(b) - whole.x_for_index(a),
                    shape(std::string_view(text).substr(a, b - a)).width(), 0.05)
            << at;
        EXPECT_EQ(whole.closest_index_for_x(whole.x_for_index(a) + 0.01f), a);
    }

    // Frames go by in which nothing asks for the line; it is still held, and so are its chunks.
    for (int frame = 0; frame < 3; ++frame) impl.end_frame();
    text.insert(text.find(' ', text.size() / 2), "typed");
    before = impl.shaped_count();
    const ui::ShapedLine edited = shape(text);
    EXPECT_LE(impl.shaped_count() - before, 2u);
    EXPECT_EQ(edited.glyphs().size(), text.size());
    EXPECT_GT(edited.width(), whole.width());
}

// A paragraph in many runs (inline code every few words) is shaped in shorter chunks than prose:
// Qt's cost grows with its runs, and a letter typed into it shapes again the chunk it falls in.
TEST(Shaping, AParagraphInManyRunsIsShapedInShortChunks) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    std::string text = long_paragraph(4000);
    const ui::Font serif{"DejaVu Serif"}, mono{"DejaVu Sans Mono"};
    const auto runs_of = [&](std::size_t every) {
        std::vector<ui::TextRun> runs;
        for (std::size_t at = 0; at < text.size(); at += every) {
            const bool code = runs.size() % 2 == 1;
            runs.push_back(
                {std::min(every, text.size() - at), code ? mono : serif, ui::black(), {}, {}, {}});
        }
        return runs;
    };
    const auto prose = runs_of(text.size());
    EXPECT_EQ(impl.wrapped(text, 15, prose, 300)->paragraphs[0]->chunks.size(), 1u);
    const auto dense = runs_of(12);
    const auto laid = impl.wrapped(text, 15, dense, 300);
    EXPECT_GE(laid->paragraphs[0]->chunks.size(), 4u);
    impl.end_frame();
    const auto at = static_cast<std::ptrdiff_t>(text.size() / 2);
    text.insert(text.begin() + at, 'a');
    std::vector<ui::TextRun> edited = dense;
    edited[static_cast<std::size_t>(at) / 12].len += 1;
    const auto before = impl.shaped_count();
    const auto again = impl.wrapped(text, 15, edited, 300);
    EXPECT_LE(impl.shaped_count() - before, 2u);
    EXPECT_GT(again->lines.size(), 10u);
}

// A line that repeats a phrase without spaces is cut where the phrase selects, not at a length
// from the chunk's start: a letter typed into it shapes again the chunk it falls in and seldom a
// neighbour, as in prose.
TEST(Shaping, RepeatedPhrasesWithoutSpacesAreCutWhereAnEditFindsThemAgain) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    auto& impl = ts.impl();
    for (const std::string phrase : {"**_[`$x$`](", "=", "abcdefghijklmnopqrstuvwxyz0123456789"}) {
        std::string text;
        while (text.size() < 64 * 1024) text += phrase;
        const auto shape = [&] {
            ui::TextRun run{text.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
            return ts.shape_line(text, 15, run);
        };
        (void)shape();
        for (int keystroke = 0; keystroke < 3; ++keystroke) {
            impl.end_frame();
            const auto at = static_cast<std::ptrdiff_t>(text.size() / 2) + keystroke;
            text.insert(text.begin() + at, 'a');
            const auto before = impl.shaped_count();
            (void)shape();
            EXPECT_LE(impl.shaped_count() - before, 3u) << phrase << ", keystroke " << keystroke;
        }
    }
}

// Wrapped, a long paragraph's lines are what greedy breaking gives: each ends at a break,
// fits, and the next word would not have fitted; text without spaces is cut into chunks too.
TEST(Shaping, LongParagraphsWrapLikeShortOnes) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    const std::string cjk_char = "\xE4\xB8\xAD";  // 中
    std::string cjk;
    while (cjk.size() < 24 * 1024) cjk += cjk_char;
    for (const std::string& text : {long_paragraph(48 * 1024), cjk}) {
        ui::TextRun run{text.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
        const float wrap = 300;
        const auto layout = impl.wrapped(text, 15, std::span<const ui::TextRun>(&run, 1), wrap);
        ASSERT_EQ(layout->paragraphs.size(), 1u);
        const ui::detail::Paragraph& para = *layout->paragraphs[0];
        EXPECT_GT(para.chunks.size(), 4u);
        ASSERT_GT(layout->lines.size(), 50u);
        std::uint32_t from = 0;
        for (std::size_t i = 0; i < layout->lines.size(); ++i) {
            const auto& line = layout->lines[i];
            ASSERT_EQ(line.from, from) << i;
            EXPECT_LE(line.width, wrap) << i;
            EXPECT_TRUE(std::binary_search(para.breaks.begin(), para.breaks.end(), line.to)) << i;
            if (line.to < para.u16_size) {
                const auto next = std::upper_bound(para.breaks.begin(), para.breaks.end(), line.to);
                ASSERT_NE(next, para.breaks.end());
                EXPECT_GT(para.trimmed_width(line.from, *next), wrap) << i;
            }
            from = line.to;
        }
        EXPECT_EQ(from, para.u16_size);
        const auto extent = impl.measure(text, 15, std::span<const ui::TextRun>(&run, 1), wrap);
        EXPECT_EQ(extent.lines, layout->lines.size());
        EXPECT_FLOAT_EQ(extent.width, layout->width);
    }
}

// A word wider than the line is cut between characters, as much of it on each line as fits,
// never inside a surrogate pair, before a combining mark or inside a joined emoji; a line holds one
// character at least. At width 0, the narrowest measure, words stay whole.
TEST(Shaping, WordsWiderThanTheLineAreCutBetweenCharacters) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    std::string accents, emoji, joined;
    for (int i = 0; i < 40; ++i) accents += "e\xCC\x81";       // e and a combining acute
    for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
    // U+1F469 U+200D U+1F4BB: one emoji made of two pictographs and a joiner.
    for (int i = 0; i < 20; ++i) joined += "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";
    const std::string compound =
        "Before Donaudampfschifffahrtselektrizitaetenhauptbetriebswerkbauunterbeamten after";
    for (const std::string& text : {compound, accents, emoji, joined}) {
        ui::TextRun run{text.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
        const std::span<const ui::TextRun> runs(&run, 1);
        const float wrap = 120;
        const auto layout = impl.wrapped(text, 15, runs, wrap);
        const ui::detail::Paragraph& para = *layout->paragraphs[0];
        const QString& qtext = para.chunks[0].shaped->qtext;
        ASSERT_GT(layout->lines.size(), 2u) << text;
        std::uint32_t from = 0;
        for (const auto& line : layout->lines) {
            ASSERT_EQ(line.from, from) << text;
            EXPECT_LE(line.width, wrap) << text;
            EXPECT_FLOAT_EQ(line.x0, para.x_at(line.from)) << text;
            if (line.to < para.u16_size) {
                const QChar next = qtext.at(line.to);
                EXPECT_FALSE(next.isLowSurrogate() || next.isMark()) << text;
                EXPECT_NE(next.unicode(), 0x200D) << text;
                EXPECT_NE(qtext.at(line.to - 1).unicode(), 0x200D) << text;
            }
            from = line.to;
        }
        EXPECT_EQ(from, para.u16_size);
        const auto extent = impl.measure(text, 15, runs, wrap);
        EXPECT_EQ(extent.lines, layout->lines.size()) << text;
        EXPECT_FLOAT_EQ(extent.width, layout->width) << text;
    }
    ui::TextRun run{compound.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
    const auto narrowest = impl.wrapped(compound, 15, std::span<const ui::TextRun>(&run, 1), 0);
    EXPECT_EQ(narrowest->lines.size(), 3u) << "a line per word";
}

// Measuring at width 0 (the narrowest a text can be) counts its lines without making them.
TEST(Shaping, MeasuringAtTheNarrowestWidthCountsTheLinesWrappingWouldMake) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    std::string cjk;
    while (cjk.size() < 24 * 1024) cjk += "\xE4\xB8\xAD";
    for (const std::string& text :
         {std::string("two words"), std::string("   lead and  gaps  "), std::string("    "),
          std::string(""), std::string("one\n\nthree para graphs"), long_paragraph(40 * 1024),
          cjk}) {
        ui::TextRun run{text.size(), ui::Font{"DejaVu Serif"}, ui::black(), {}, {}, {}};
        const std::span<const ui::TextRun> runs(&run, 1);
        const auto extent = impl.measure(text, 15, runs, 0);
        const auto laid = impl.wrapped(text, 15, runs, 0);
        EXPECT_EQ(extent.lines, laid->lines.size()) << text.substr(0, 40);
        // Far into a long paragraph positions are sums of the chunks' widths, rounded to floats.
        EXPECT_NEAR(extent.width, laid->width, 0.1) << text.substr(0, 40);
    }
}

TEST(Shaping, FractionalSizesScaleExactlyAndRunsMayDifferInFont) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    ui::TextRun run{1, ui::Font{"DejaVu Sans"}, ui::black(), {}, {}, {}};
    ui::ShapedLine small = ts.shape_line("x", 12.15f, run), big = ts.shape_line("x", 24.3f, run);
    EXPECT_NEAR(big.ascent(), 2 * small.ascent(), 0.01);
    EXPECT_NEAR(big.width(), 2 * small.width(), 0.05);  // advances are in 1/64 px
    EXPECT_NEAR(small.ascent() + small.descent(), 12.15f * 1.164f,
                0.3);  // DejaVu's ascent + descent per em

    std::vector<ui::TextRun> runs = {{2, ui::Font{"DejaVu Sans"}, ui::black(), {}, {}, {}},
                                     {2, ui::Font{"DejaVu Sans", 700}, ui::black(), {}, {}, {}}};
    ui::ShapedLine mixed = ts.shape_line("mmmm", 20, runs);
    ui::ShapedLine plain = ts.shape_line("mmmm", 20, runs[0]);
    EXPECT_GT(mixed.width(), plain.width());  // bold m is wider
}

TEST(Shaping, CachedAcrossCallsAndFrames) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    ui::TextRun run{5, ui::Font{}, ui::black(), {}, {}, {}};
    (void)h.app().text_system().shape_line("cache", 14, run);
    auto before = impl.shaped_count();
    run.color = ui::white();  // colours are applied when painting, not shaped
    (void)h.app().text_system().shape_line("cache", 14, run);
    impl.end_frame();
    (void)h.app().text_system().shape_line("cache", 14, run);
    EXPECT_EQ(impl.shaped_count(), before);
    (void)h.app().text_system().shape_line("cache", 15, run);
    EXPECT_EQ(impl.shaped_count(), before + 1);
}

// The width of a short text, asked for again and again as lines are planned, is what shaping
// it gives, and is kept across frames without shaping it again.
TEST(Shaping, LineWidthsAreTheShapedOnesAndAreKept) {
    ui::testing::Harness h;
    ui::TextSystem& text = h.app().text_system();
    auto& impl = text.impl();
    struct Case {
        std::string text;
        std::vector<ui::TextRun> runs;
    };
    const ui::Font serif{"Source Serif 4"};
    const std::vector<Case> cases = {
        {"word ", {{5, serif, ui::black(), {}, {}, {}}}},
        {"模型", {{6, serif, ui::black(), {}, {}, {}}}},
        {"（$x$），",
         {{4, serif, ui::black(), {}, {}, {}},
          {3, ui::Font{"Source Serif 4", 700}, ui::black(), {}, {}, {}},
          {4, serif, ui::black(), {}, {}, {}}}},
        {"   ", {{3, serif, ui::black(), {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        const float width = text.line_width(c.text, 15, c.runs);
        EXPECT_EQ(width, text.shape_line(c.text, 15, c.runs).width()) << c.text;
        impl.end_frame();
        impl.end_frame();
        const auto shaped = impl.shaped_count();
        EXPECT_EQ(text.line_width(c.text, 15, c.runs), width) << c.text;
        EXPECT_EQ(impl.shaped_count(), shaped) << c.text << " is measured once";
    }
}

// A frame that shaped many lines leaves them for a while after they fall out of use, and they
// go in slices between other work rather than all at once at the end of a frame.
TEST(Shaping, LargeUnusedGenerationsAreReleasedInSlicesAfterTheFrame) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    int lines = 300;
    ui_test::open_tree(h, {200, 100}, [&]() -> ui::AnyElement {
        auto column = div().flex().flex_col();
        for (int i = 0; i < lines; ++i) column.child(div().child("line " + std::to_string(i)));
        return column;
    });
    const auto shaped = impl.shaped_count();
    lines = 0;
    for (int frame = 0; frame < 2; ++frame) h.draw(true);  // the lines age out of both generations
    EXPECT_TRUE(impl.has_retired());
    for (int slice = 0; slice < 10000 && impl.has_retired(); ++slice)
        h.advance(std::chrono::milliseconds(0));
    EXPECT_FALSE(impl.has_retired());
    lines = 1;
    h.draw(true);
    EXPECT_EQ(impl.shaped_count(), shaped + 1) << "a released line is shaped again";
}

// A tree built for a frame to come has its texts shaped ahead, in the style it inherits and
// paragraph by paragraph; laid out and drawn, it shapes nothing more.
TEST(Shaping, PreparedTreesAreLaidOutWithoutShapingAgain) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    const auto tree = [] {
        std::vector<ui::TextRun> runs = {
            {4, ui::Font{"DejaVu Sans"}, ui::black(), {}, {}, {}},
            {10, ui::Font{"DejaVu Sans", 700}, ui::black(), {}, {}, {}}};
        return div()
            .font_family("DejaVu Sans")
            .text_size(18)
            .child(div().font_weight(700).child("inherits its style"))
            .child(ui::styled_text("two\nparagraphs", std::move(runs)))
            .child(div().text_size(11).child("smaller"))
            .into_any();
    };
    ui::prepare_texts(tree(), ui::TextStyle{}, h.app().text_system());
    const auto shaped = impl.shaped_count();
    EXPECT_GE(shaped, 4u);
    ui_test::open_tree(h, {300, 200}, tree);
    h.draw(true);
    EXPECT_EQ(impl.shaped_count(), shaped);
}

// Runs that differ only in colour are shaped in their one font, as a single run is; a run in
// another font is shaped in that font.
TEST(Shaping, RunsInOneFontShapeAsOneRunDoes) {
    ui::testing::Harness h;
    ui::TextSystem& text = h.app().text_system();
    // A family installed in both weights: the application fonts that other tests register stay
    // in the process, and some register a single weight of theirs.
    const ui::Font serif{"DejaVu Serif"};
    const std::string line = "Colour changes nothing";
    const ui::ShapedLine one =
        text.shape_line(line, 15, ui::TextRun{line.size(), serif, ui::black(), {}, {}, {}});
    const std::vector<ui::TextRun> coloured = {{7, serif, ui::rgb(0xff0000), {}, {}, {}},
                                               {15, serif, ui::rgb(0x0000ff), {}, {}, {}}};
    const ui::ShapedLine two = text.shape_line(line, 15, coloured);
    EXPECT_EQ(two.width(), one.width());
    ASSERT_EQ(two.glyphs().size(), one.glyphs().size());
    for (std::size_t i = 0; i < one.glyphs().size(); ++i)
        EXPECT_EQ(two.glyphs()[i].x, one.glyphs()[i].x) << i;
    const std::vector<ui::TextRun> bold = {
        {7, serif, ui::black(), {}, {}, {}},
        {15, ui::Font{"DejaVu Serif", 700}, ui::black(), {}, {}, {}}};
    EXPECT_NE(text.shape_line(line, 15, bold).width(), one.width());
}

// Preparing a tree until a deadline stops between its texts, after one at least; asked again, it
// goes on, and what it prepared before costs nothing more.
TEST(Shaping, PreparingUntilADeadlineStopsBetweenTextsAndGoesOn) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    auto column = div().flex().flex_col();
    for (int i = 0; i < 40; ++i) column.child(div().child("prepared line " + std::to_string(i)));
    const ui::AnyElement tree = std::move(column).into_any();
    const auto now = std::chrono::steady_clock::now();
    const auto shaped = impl.shaped_count();
    EXPECT_FALSE(ui::prepare_texts(tree, ui::TextStyle{}, h.app().text_system(), now));
    EXPECT_EQ(impl.shaped_count(), shaped + 1) << "past its deadline, one text is shaped";
    // Turns that are over before they begin still get a text further each, however long the
    // texts prepared before take to look up.
    int turns = 0;
    bool done = false;
    while (!done && turns++ < 1000)
        done = ui::prepare_texts(tree, ui::TextStyle{}, h.app().text_system(),
                                 std::chrono::steady_clock::now());
    EXPECT_EQ(turns, 39) << "a new text a turn, for the 39 left";
    EXPECT_EQ(impl.shaped_count(), shaped + 40) << "each line shaped once";
    EXPECT_TRUE(ui::prepare_texts(tree, ui::TextStyle{}, h.app().text_system(),
                                  std::chrono::steady_clock::now() + std::chrono::hours(1)));
    EXPECT_EQ(impl.shaped_count(), shaped + 40);
}

// Text prepared ahead of the frames that show it stays found while its preparer holds it, however
// many frames go by without it; let go, it ages out of the caches as any text does.
TEST(Shaping, PreparedTextIsFoundWhileItsPreparerHoldsIt) {
    ui::testing::Harness h;
    ui::TextSystem& text = h.app().text_system();
    auto& impl = text.impl();
    const std::string paragraph = "held while the look-ahead keeps it";
    const ui::TextRun run{paragraph.size(), ui::Font{}, ui::black(), {}, {}, {}};
    const std::span<const ui::TextRun> runs(&run, 1);
    std::vector<ui::HeldText> held;
    text.prepare(paragraph, 14, runs, &held);
    EXPECT_FALSE(held.empty());
    const auto shaped = impl.shaped_count();
    for (int frame = 0; frame < 4; ++frame) impl.end_frame();
    text.prepare(paragraph, 14, runs);
    EXPECT_EQ(impl.shaped_count(), shaped) << "found while held";
    held.clear();
    for (int frame = 0; frame < 4; ++frame) impl.end_frame();
    text.prepare(paragraph, 14, runs);
    EXPECT_EQ(impl.shaped_count(), shaped + 1) << "aged out once let go";
}

// A formula paints its glyphs one by one: each is shaped once and painted from its own cache in
// every frame after, or prepared before it is first painted.
TEST(Shaping, GlyphsArePaintedFromACacheOfTheirOwn) {
    ui::testing::Harness h;
    auto& impl = h.app().text_system().impl();
    const ui::Font font{"DejaVu Sans"};
    h.app().text_system().prepare_glyph(font, U'x', 30);
    const auto shaped = impl.shaped_count();
    ui_test::open_tree(h, {100, 100}, [&] {
        return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                          [&](ui::Bounds, ui::Window& window, ui::App&) {
                              window.paint_glyph(font, U'x', 30, {20, 60}, ui::black());
                              window.paint_glyph(font, U'y', 30, {50, 60}, ui::black());
                          })
            .size_full()
            .into_any();
    });
    for (int frame = 0; frame < 3; ++frame) h.draw(true);
    EXPECT_EQ(impl.shaped_count(), shaped + 1) << "only y, once";
    const ui::testing::Frame frame = h.render();
    int inked = 0;
    for (int y = 30; y < 62; ++y) {
        for (int x = 18; x < 80; ++x) inked += frame.rgba(x, y).r < 0.5f;
    }
    EXPECT_GT(inked, 40);
}

// A frame of a window of `size` whose only content paints what `paint` paints.
ui::testing::Frame painted(ui::testing::Harness& h, ui::Size size,
                           const std::function<void(ui::Window&)>& paint) {
    ui_test::open_tree(h, size, [&] {
        return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                          [&](ui::Bounds, ui::Window& window, ui::App&) { paint(window); })
            .size_full()
            .into_any();
    });
    return h.render();
}

// The inked pixels of two frames that must be alike pixel for pixel; a failure names the first
// pixel that differs.
int ink_of_alike_frames(const ui::testing::Frame& a, const ui::testing::Frame& b) {
    int inked = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            EXPECT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
            if (a.pixel(x, y) != b.pixel(x, y)) return 0;
            inked += b.rgba(x, y).r < 0.5f || b.rgba(x, y).g < 0.5f;
        }
    }
    return inked;
}

// The bytes of a system font the tests shape with.
QByteArray dejavu_sans_file() {
    QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::span<const std::uint8_t> bytes_of(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::size_t>(bytes.size())};
}

// Glyphs painted together, as a formula paints them, give the pixels of the same glyphs painted
// one by one, in their order: overlapping ones, faces and colours that change between them.
TEST(Shaping, GlyphsPaintedTogetherLookAsPaintedOneByOne) {
    const ui::Font sans{"DejaVu Sans"}, serif{"Source Serif 4", 700};
    const std::vector<ui::PlacedGlyph> glyphs = {
        {sans, U'x', 30, {20.25f, 60}, ui::black()},
        {sans, U'y', 30, {31.7f, 61.5f}, ui::black()},
        {serif, U'z', 24, {40, 60}, ui::black()},
        {serif, U'w', 24, {52.4f, 58}, ui::rgb(0xff0000)},
        {sans, U'x', 18.15f, {60.1f, 70.3f}, ui::rgb(0xff0000)},
        {sans, U'\u4e2d', 20, {70, 60}, ui::rgb(0x0000ff)},
    };
    const auto render = [&](bool together) {
        ui::testing::Harness h;
        return painted(h, {120, 100}, [&](ui::Window& window) {
            if (together) {
                window.paint_glyphs(glyphs);
                return;
            }
            for (const ui::PlacedGlyph& g : glyphs)
                window.paint_glyph(g.font, g.code_point, g.font_size, g.baseline, g.color);
        });
    };
    const int inked = ink_of_alike_frames(render(true), render(false));
    EXPECT_GT(inked, 100);
}

// A face read from a font file's bytes paints its glyphs by index, with no shaping, and they
// come out pixel for pixel as the same characters shaped in the same face: at fractional sizes
// and positions, in colours, and at a size drawn from outlines.
TEST(Shaping, GlyphsOfAFaceReadFromItsFileLookAsShaped) {
    const QByteArray file = dejavu_sans_file();
    ASSERT_FALSE(file.isEmpty());
    const ui::Font sans{"DejaVu Sans"};
    struct Placed {
        char32_t code_point;
        float size;
        ui::Point baseline;
        ui::Hsla color;
    };
    const Placed placed[] = {
        {U'x', 30, {20.25f, 60}, ui::black()},
        {U'y', 30, {31.7f, 61.5f}, ui::black()},
        {U'g', 18.15f, {60.1f, 70.3f}, ui::rgb(0xff0000)},
        {U'Q', 7.3f, {90.6f, 20.45f}, ui::black()},
        {U'W', 80, {10.5f, 160.2f}, ui::rgb(0x0000ff)},
        {U'\u00e9', 13.1f, {100.2f, 90}, ui::black()},
    };
    const auto render = [&](bool from_file) {
        ui::testing::Harness h;
        ui::TextSystem& text = h.app().text_system();
        const std::optional<ui::GlyphFace> face = text.add_face(bytes_of(file));
        EXPECT_TRUE(face.has_value());
        std::vector<ui::PlacedFaceGlyph> glyphs;
        for (const Placed& p : placed) {
            const std::optional<ui::FaceGlyph> glyph = text.face_glyph(*face, p.code_point);
            EXPECT_TRUE(glyph.has_value());
            glyphs.push_back({*glyph, p.size, p.baseline, p.color});
        }
        return painted(h, {140, 180}, [&](ui::Window& window) {
            if (from_file) {
                window.paint_glyphs(glyphs);
                return;
            }
            for (const Placed& p : placed)
                window.paint_glyph(sans, p.code_point, p.size, p.baseline, p.color);
        });
    };
    const int inked = ink_of_alike_frames(render(true), render(false));
    EXPECT_GT(inked, 400);
}

// What a face has and lacks: bytes that are no font give no face, a character the file does not
// draw no glyph, and a face that stands for a font request has every character, the same face
// for the same request.
TEST(Shaping, FacesKnowTheirGlyphs) {
    ui::testing::Harness h;
    ui::TextSystem& text = h.app().text_system();
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(text.add_face(garbage).has_value());
    EXPECT_FALSE(text.add_face(std::span<const std::uint8_t>()).has_value());

    const QByteArray file = dejavu_sans_file();
    const auto face = text.add_face(bytes_of(file));
    ASSERT_TRUE(face.has_value());
    EXPECT_TRUE(text.face_glyph(*face, U'a').has_value());
    EXPECT_NE(text.face_glyph(*face, U'a'), text.face_glyph(*face, U'b'));
    EXPECT_FALSE(text.face_glyph(*face, U'\u4e2d').has_value()) << "no CJK in DejaVu Sans";
    EXPECT_FALSE(text.face_glyph(ui::GlyphFace{999}, U'a').has_value()) << "no such face";

    const ui::GlyphFace serif = text.add_face(ui::Font{"Source Serif 4", 700});
    EXPECT_EQ(text.add_face(ui::Font{"Source Serif 4", 700}), serif);
    EXPECT_NE(text.add_face(ui::Font{"Source Serif 4"}), serif);
    EXPECT_EQ(text.face_glyph(serif, U'\u4e2d'), (ui::FaceGlyph{serif, U'\u4e2d'}));
}

TEST(Shaping, ChineseAndJapaneseFallBackToACjkFont) {
    ui::testing::Harness h;
    std::string text = "\xE4\xB8\xAD\xE6\x96\x87\xE3\x81\x8B";  // 中文か
    ui::TextRun run{text.size(), ui::Font{".SystemUIFont"}, ui::black(), {}, {}, {}};
    ui::ShapedLine line = h.app().text_system().shape_line(text, 20, run);
    ASSERT_EQ(line.glyphs().size(), 3u);
    EXPECT_NEAR(line.width(), 60, 3);  // full-width glyphs, one em each
    ui_test::open_tree(h, {100, 40}, [text] {
        return div().size_full().bg(ui::white()).text_size(20).text_color(ui::black()).child(text);
    });
    auto frame = h.render();
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) dark += frame.rgba(x, y).r < 0.5f;
    EXPECT_GT(dark, 60);
}

TEST(ShapedLine, PaintsItsBaselineInTheMiddleOfTheLineHeight) {
    ui::testing::Harness h;
    const float line_height = 100, top = 20, size = 40;
    float ascent = 0, descent = 0;
    ui_test::open_tree(h, {200, 200}, [&](ui::Window&, ui::Context<ui_test::TreeView>&) {
        return div()
            .size_full()
            .bg(ui::white())
            .child(ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                              [&](ui::Bounds, ui::Window& w, ui::App&) {
                                  ui::TextRun run{1, ui::Font{"DejaVu Sans"}, ui::black(), {}, {},
                                                  {}};
                                  ui::ShapedLine line = w.text_system().shape_line("H", size, run);
                                  ascent = line.ascent();
                                  descent = line.descent();
                                  line.paint({10, top}, line_height, w);
                              })
                       .size_full());
    });
    auto frame = h.render();
    int bottom = -1, highest = 1000;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 60; ++x)
            if (frame.rgba(x, y).r < 0.5f) {
                bottom = std::max(bottom, y);
                highest = std::min(highest, y);
            }
    float baseline = top + (line_height - ascent - descent) / 2 + ascent;
    // "H" stands on the baseline; its cap height is about 0.73 em.
    EXPECT_NEAR(static_cast<float>(bottom + 1), baseline, 1.0);
    EXPECT_NEAR(static_cast<float>(highest), baseline - 0.73f * size, 2.0);
}

TEST(StyledText, RunsColourTheirBytes) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {200, 60}, [] {
        std::vector<ui::TextRun> runs = {
            {1, ui::Font{"DejaVu Sans"}, ui::rgb(0xff0000), {}, {}, {}},
            {1, ui::Font{"DejaVu Sans"}, ui::rgb(0x0000ff), ui::rgb(0x00ff00), {}, {}}};
        return div()
            .size_full()
            .bg(ui::white())
            .text_size(40)
            .line_height(60)
            .child(ui::styled_text("II", std::move(runs)));
    });
    auto frame = h.render();
    bool red = false, blue = false, green_background = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            auto c = frame.rgba(x, y);
            red |= c.r > 0.8f && c.g < 0.3f && c.b < 0.3f;
            blue |= c.b > 0.8f && c.r < 0.3f && c.g < 0.3f;
            green_background |= c.g > 0.8f && c.r < 0.3f && c.b < 0.3f;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    EXPECT_TRUE(green_background);
}

}  // namespace

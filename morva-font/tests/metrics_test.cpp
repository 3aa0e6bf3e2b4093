/*
 * Checks the per-font metrics tables and the lookups over them: the row count per font, strict
 * ascent, that every row is found with its own values and the gaps between rows are not, chosen
 * rows and advance widths, fonts without tables, and the math constants row each style selects.
 * get_char_metrics chooses its path by code point (ASCII table, page index, search), so walking
 * every row reaches each path the table's code points lead to.
 */
#include "morva-font/src/metrics.hpp"

#include <gtest/gtest.h>

#include <string>

namespace morva_font::metrics {
namespace {

using morva_types::math_style::MathStyle;

TEST(CharMetricsTables, GlyphCountsPerFont) {
    const std::pair<FontId, std::size_t> expected[] = {
        {FontId::AmsRegular, 257},        {FontId::CaligraphicRegular, 28},
        {FontId::FrakturRegular, 93},     {FontId::FrakturBold, 93},
        {FontId::MainBold, 252},          {FontId::MainBoldItalic, 127},
        {FontId::MainItalic, 126},        {FontId::MainRegular, 276},
        {FontId::MathBoldItalic, 107},    {FontId::MathItalic, 107},
        {FontId::SansSerifBold, 120},     {FontId::SansSerifItalic, 121},
        {FontId::SansSerifRegular, 121},  {FontId::ScriptRegular, 28},
        {FontId::Size1Regular, 45},       {FontId::Size2Regular, 37},
        {FontId::Size3Regular, 21},       {FontId::Size4Regular, 47},
        {FontId::TypewriterRegular, 125},
    };
    std::size_t total = 0;
    for (const auto& [font, count] : expected) {
        EXPECT_EQ(CHAR_METRICS_BY_FONT[font.raw()].size(), count) << font.name();
        total += CHAR_METRICS_BY_FONT[font.raw()].size();
    }
    // 2131 is the sum of the counts above, so a row added or dropped in any listed font also fails
    // this total.
    EXPECT_EQ(total, 2131u);
}

// The lookup is a binary search, so every table must be strictly ascending; every font also
// carries both spaces.
TEST(CharMetricsTables, SortedAndWithBothSpaces) {
    // Every value below KATEX_FONT_COUNT names a font with a table.
    for (std::uint8_t f = 0; f < FontId::KATEX_FONT_COUNT; ++f) {
        const FontId font(static_cast<FontId::Value>(f));
        SCOPED_TRACE(font.name());
        const auto table = CHAR_METRICS_BY_FONT[f];
        for (std::size_t i = 1; i < table.size(); ++i) {
            // Strict ascent also rules out duplicate code points, whose first row is the one each
            // lookup returns.
            EXPECT_LT(table[i - 1].codepoint, table[i].codepoint);
        }
        // 0x20 takes the ASCII path and 0xA0 the page index, so both paths must answer in every
        // font.
        EXPECT_TRUE(get_char_metrics(font, 0x20).has_value());
        EXPECT_TRUE(get_char_metrics(font, 0xA0).has_value());
        for (const auto& entry : table) {
            const auto found = get_char_metrics(font, entry.codepoint);
            ASSERT_TRUE(found.has_value()) << entry.codepoint;
            // Matching widths catch an index entry that points at the wrong row.
            EXPECT_EQ(found->width, entry.width);
        }
    }
}

TEST(CharMetricsTables, CaligraphicAndScriptHoldOnlyCapitals) {
    for (FontId font : {FontId(FontId::CaligraphicRegular), FontId(FontId::ScriptRegular)}) {
        for (const auto& entry : CHAR_METRICS_BY_FONT[font.raw()]) {
            const std::uint32_t cp = entry.codepoint;
            // Only the space, the no-break space and 'A' to 'Z' are allowed.
            EXPECT_TRUE(cp == 0x20 || cp == 0xA0 || (cp >= 'A' && cp <= 'Z')) << cp;
        }
    }
}

// Fraktur-Bold has no metrics of its own: it takes Fraktur-Regular's, with the advances of its
// own, wider glyphs.
TEST(CharMetricsTables, FrakturBoldTakesFrakturRegularWithItsOwnAdvances) {
    const auto regular = CHAR_METRICS_BY_FONT[FontId(FontId::FrakturRegular).raw()];
    const auto bold = CHAR_METRICS_BY_FONT[FontId(FontId::FrakturBold).raw()];
    // The rows pair by position, so the sizes must match first; ASSERT keeps the loop from reading
    // past the shorter table.
    ASSERT_EQ(regular.size(), bold.size());
    for (std::size_t i = 0; i < regular.size(); ++i) {
        EXPECT_EQ(regular[i].codepoint, bold[i].codepoint);
        EXPECT_EQ(regular[i].height, bold[i].height);
        EXPECT_EQ(regular[i].depth, bold[i].depth);
    }
    // Same code point and height, yet 0.7176 against 0.847: only the advance differs.
    EXPECT_EQ(get_char_metrics(FontId::FrakturRegular, 'A')->width, 0.7176);
    EXPECT_EQ(get_char_metrics(FontId::FrakturBold, 'A')->width, 0.847);
}

// Where the published table gives a glyph another width than the font's advance, the advance
// is the width: the glyph drawn is the font's.
TEST(CharMetricsTables, WidthsAreTheFontsAdvances) {
    struct Case {
        FontId font;
        std::uint32_t codepoint;
        double width;
    };
    const Case cases[] = {
        {FontId::Size1Regular, 0x222C, 0.819},  // ∬, the table says 0.47222
        {FontId::Size2Regular, 0x222C, 1.084},  // 0.55556
        {FontId::Size1Regular, 0x222D, 1.166},  // ∭
        {FontId::Size2Regular, 0x222D, 1.592},
        {FontId::MainRegular, 0x00B0, 0.5},  // °, 0.75
        {FontId::MainBold, 0x00B0, 0.575},   // 0.86944
        {FontId::SansSerifRegular, 0x00B0, 0.383},
        {FontId::MainRegular, 0xE020, 0.778},     // the \not slash, 0
        {FontId::Size1Regular, 0x222B, 0.47222},  // ∫ agrees with its advance and stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codepoint);
        EXPECT_EQ(get_char_metrics(c.font, c.codepoint)->width, c.width);
    }
}

// The rows cover a nonzero depth ('('), italic correction and skew (math italic 'f'), a non-ASCII
// row (√, 0x221A) and a large-size operator (∑ in Size1).
TEST(GetCharMetrics, TellingRows) {
    struct Case {
        FontId font;
        std::uint32_t codepoint;
        // Braced values follow the field order of CharMetrics.
        CharMetrics expected;  // depth, height, italic, skew, width
    };
    const Case cases[] = {
        {FontId::MainRegular, 'A', {0, 0.68333, 0, 0, 0.75}},
        {FontId::MainRegular, '(', {0.25, 0.75, 0, 0, 0.38889}},
        {FontId::MainRegular, 0x221A, {0.2, 0.8, 0, 0, 0.83334}},
        {FontId::MainRegular, 0x20, {0, 0, 0, 0, 0.25}},
        {FontId::MainRegular, 0xA0, {0, 0, 0, 0, 0.25}},
        {FontId::MathItalic, 'f', {0.19444, 0.69444, 0.10764, 0.16667, 0.48959}},
        {FontId::MathItalic, 'x', {0, 0.43056, 0, 0.02778, 0.57153}},
        {FontId::Size1Regular, 0x2211, {0.25001, 0.75, 0, 0, 1.05556}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font.name()) + " " + std::to_string(c.codepoint));
        const auto m = get_char_metrics(c.font, c.codepoint);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->depth, c.expected.depth);
        EXPECT_EQ(m->height, c.expected.height);
        EXPECT_EQ(m->italic, c.expected.italic);
        EXPECT_EQ(m->skew, c.expected.skew);
        EXPECT_EQ(m->width, c.expected.width);
    }
}

// Every row of every table is found by its code point, and the code points around it that the
// table lacks are not: the indexes agree with the tables they were built from.
TEST(GetCharMetrics, EveryRowIsFoundAndNothingElse) {
    for (std::size_t f = 0; f < CHAR_METRICS_BY_FONT.size(); ++f) {
        const FontId font(static_cast<FontId::Value>(f));
        SCOPED_TRACE(std::string(font.name()));
        const auto table = CHAR_METRICS_BY_FONT[f];
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const CharMetricsEntry& entry = table[i];
            const auto m = get_char_metrics(font, entry.codepoint);
            ASSERT_TRUE(m.has_value()) << entry.codepoint;
            EXPECT_EQ(m->depth, entry.depth);
            EXPECT_EQ(m->height, entry.height);
            EXPECT_EQ(m->italic, entry.italic);
            EXPECT_EQ(m->skew, entry.skew);
            EXPECT_EQ(m->width, entry.width);
            // The gap before this row, tried at both ends.
            if (i > 0 && entry.codepoint > previous + 1) {
                EXPECT_FALSE(get_char_metrics(font, previous + 1).has_value()) << previous + 1;
                EXPECT_FALSE(get_char_metrics(font, entry.codepoint - 1).has_value())
                    << entry.codepoint - 1;
            }
            previous = entry.codepoint;
        }
        // Past the last row, at 0xFFFF (the last page-index code point) and at 0x10000 (the first
        // searched one).
        EXPECT_FALSE(get_char_metrics(font, previous + 1).has_value());
        EXPECT_FALSE(get_char_metrics(font, 0xFFFF).has_value());
        EXPECT_FALSE(get_char_metrics(font, 0x10000).has_value());
    }
}

TEST(GetCharMetrics, AbsentGlyphsAndFontsWithoutTables) {
    // A CJK character, code point 0 and 0xFFFFFFFF, which goes straight to the search.
    EXPECT_FALSE(get_char_metrics(FontId::MainRegular, 0x4E2D).has_value());
    EXPECT_FALSE(get_char_metrics(FontId::MainRegular, 0).has_value());
    EXPECT_FALSE(get_char_metrics(FontId::MainRegular, 0xFFFFFFFF).has_value());
    // The caligraphic table holds capitals only, so lowercase is absent.
    EXPECT_FALSE(get_char_metrics(FontId::CaligraphicRegular, 'a').has_value());
    // These fonts fail has_metrics and answer none even for ASCII.
    for (FontId font : {FontId(FontId::CjkRegular), FontId(FontId::CjkFallback),
                        FontId(FontId::EmojiFallback), FontId(FontId::None)}) {
        EXPECT_FALSE(get_char_metrics(font, 'A').has_value()) << int(font.raw());
    }
}

TEST(MathConstants, RowsFollowTheStyleSize) {
    const MathConstants& text = MATH_CONSTANTS_BY_SIZE[0];
    EXPECT_EQ(text.xHeight, 0.431);
    EXPECT_EQ(text.quad, 1.0);
    EXPECT_EQ(text.num1, 0.677);
    EXPECT_EQ(text.axisHeight, 0.25);
    EXPECT_EQ(text.fboxrule, 0.04);

    // Comparing addresses shows math_constants returns a reference into the array: display and
    // cramped text share row 0, cramped script takes row 1.
    EXPECT_EQ(&math_constants(MathStyle::Display), &text);
    EXPECT_EQ(&math_constants(MathStyle::TextCramped), &text);
    const MathConstants& script = math_constants(MathStyle::ScriptCramped);
    EXPECT_EQ(script.quad, 1.171);
    EXPECT_EQ(script.defaultRuleThickness, 0.049);
    EXPECT_EQ(script.bigOpSpacing4, 0.611);
    const MathConstants& scriptscript = math_constants(MathStyle::ScriptScript);
    EXPECT_EQ(scriptscript.quad, 1.472);
    EXPECT_EQ(scriptscript.denom1, 1.025);
    EXPECT_EQ(scriptscript.sub2, 0.4);
}

}  // namespace
}  // namespace morva_font::metrics

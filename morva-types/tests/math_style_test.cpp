/*
 * Tests the eight math styles and the styles derived from them for superscripts, subscripts,
 * fraction parts, cramping, text-at-least and root indices. It also checks each style's size
 * index, size multiplier, crampedness and display flag. Both ALL and short_name rely on the enum
 * running from Display (0) to ScriptScriptCramped (7), with odd values cramped. The second test
 * also requires every derived style to keep or shrink the size and a cramped style to stay
 * cramped.
 */
#include "morva-types/src/math_style.hpp"

#include <gtest/gtest.h>

#include <string>

namespace morva_types::math_style {
namespace {

constexpr MathStyle ALL[] = {
    MathStyle::Display,      MathStyle::DisplayCramped,
    MathStyle::Text,         MathStyle::TextCramped,
    MathStyle::Script,       MathStyle::ScriptCramped,
    MathStyle::ScriptScript, MathStyle::ScriptScriptCramped,
};

// A prime marks a cramped style; the cast indexes the table by enum value.
std::string short_name(MathStyle s) {
    static const char* const names[] = {"D", "D'", "T", "T'", "S", "S'", "SS", "SS'"};
    return names[static_cast<int>(s)];
}

// Columns: superscript, subscript, numerator, denominator, cramped, text at least, root index.
TEST(MathStyle, DerivedStyles) {
    // One row per style in ALL's order. For T (row 2) the row reads: sup S, sub S', numerator S,
    // denominator S', cramp T', text at least T, root index SS.
    const char* const expected[] = {
        "S S' T T' D' D SS",      "S' S' T' T' D' D' SS'",      "S S' S S' T' T SS",
        "S' S' S' S' T' T' SS'",  "SS SS' SS SS' S' T SS",      "SS' SS' SS' SS' S' T' SS'",
        "SS SS' SS SS' SS' T SS", "SS' SS' SS' SS' SS' T' SS'",
    };
    for (MathStyle s : ALL) {
        const std::string derived = short_name(sup(s)) + " " + short_name(sub(s)) + " " +
                                    short_name(frac_num(s)) + " " + short_name(frac_den(s)) + " " +
                                    short_name(cramp(s)) + " " + short_name(text_at_least(s)) +
                                    " " + short_name(root_index(s));
        EXPECT_EQ(derived, expected[static_cast<int>(s)]) << short_name(s);
    }
}

TEST(MathStyle, SizesAndCrampedness) {
    // D and T share size index 0 and multiplier 1.0, S uses index 1 and 0.7, and SS uses index 2
    // and 0.5, with each pair differing only in crampedness.
    const std::size_t index[] = {0, 0, 0, 0, 1, 1, 2, 2};
    const double multiplier[] = {1.0, 1.0, 1.0, 1.0, 0.7, 0.7, 0.5, 0.5};
    for (MathStyle s : ALL) {
        const int v = static_cast<int>(s);
        SCOPED_TRACE(short_name(s));
        EXPECT_EQ(size_index(s), index[v]);
        EXPECT_EQ(size_multiplier(s), multiplier[v]);
        EXPECT_EQ(is_cramped(s), v % 2 == 1);
        EXPECT_EQ(is_display(s), v < 2);
        // Every derived style shrinks or keeps the size, and a cramped style stays cramped.
        for (MathStyle d : {sup(s), sub(s), frac_num(s), frac_den(s), cramp(s), root_index(s)}) {
            EXPECT_LE(size_multiplier(d), size_multiplier(s));
            if (is_cramped(s)) {
                EXPECT_TRUE(is_cramped(d));
            }
        }
    }
}

}  // namespace
}  // namespace morva_types::math_style

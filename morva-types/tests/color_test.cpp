/*
 * Tests colour parsing. Color::parse is tried on hexadecimal, name and bracketed model forms,
 * Color::from_name is checked against the named colour table, and parse_csv_f32 is checked on
 * comma-separated fields. Most cases are text and expected-result pairs passed through
 * expect_color, which requires presence to match before comparing components. A failed model form
 * yields nothing rather than falling back to a name, and the hexadecimal reading wins over a name
 * spelled the same way.
 */
#include "morva-types/src/color.hpp"

#include <gtest/gtest.h>

#include <string>

#include "morva-types/src/color_names_data.hpp"

namespace morva_types::color {
namespace {

// Shared check for every parse case: the optional results must agree on presence, and the four
// components are compared with gtest's float tolerance rather than exactly.
void expect_color(const std::optional<Color>& actual, const std::optional<Color>& expected) {
    // ASSERT stops the helper here, so a missing actual value is never dereferenced; when both are
    // empty the early return below ends the check.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected) return;
    EXPECT_FLOAT_EQ(actual->r, expected->r);
    EXPECT_FLOAT_EQ(actual->g, expected->g);
    EXPECT_FLOAT_EQ(actual->b, expected->b);
    EXPECT_FLOAT_EQ(actual->a, expected->a);
}

// In the four-digit hexadecimal form each digit is doubled and the fourth is alpha: "#ff00" reads
// as ff, ff, 00, 00, giving Color{1, 1, 0, 0}, and "#0f08" gives alpha 0x88, which is 136/255.
TEST(ColorParse, Cases) {
    const std::optional<Color> none;
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    // Each row pairs an input with its expected result; none marks text that must be rejected.
    const struct {
        std::string_view text;
        std::optional<Color> expected;
    } cases[] = {
        // Hexadecimal forms.
        {"#f00", red},
        {"f00", red},
        {"FF0000", red},
        {"#ff000080", Color{1, 0, 0, 128.0f / 255.0f}},
        {"#ff00", Color{1, 1, 0, 0}},
        {"#0f08", Color{0, 1, 0, 136.0f / 255.0f}},
        {"#12345", none},
        {"#ggg", none},
        {"#", none},
        {"#abcdef01x", none},
        // Names, in any case; after the hexadecimal form fails.
        {"red", red},
        {"RED", red},
        {"Transparent", Color{0, 0, 0, 0}},
        {"navy", Color{0, 0, 0.502f, 1}},
        {"Brown", Color{0.647f, 0.165f, 0.165f, 1}},
        {"beef", Color{0xbb / 255.0f, 0xee / 255.0f, 0xee / 255.0f, 1}},  // rgba before names
        {"redd", none},
        {"", none},
        // Models.
        {"[rgb]1,0.5,0", Color{1, 0.5f, 0, 1}},
        {"[rgb] 1 , 0.5 ,\t0 ", Color{1, 0.5f, 0, 1}},
        {"[RGB]255, 128, 0", Color{1, 128.0f / 255.0f, 0, 1}},
        {"[rgb]1,0", none},
        {"[rgb]1,0,0,0", none},
        {"[rgb]1,x,0", none},
        {"[rgb]1,,0", none},
        {"[cmyk]0,1,1,0", red},
        {"[cmyk]0,0,0,0.5", Color{0.5f, 0.5f, 0.5f, 1}},
        {"[gray]0.5", Color{0.5f, 0.5f, 0.5f, 1}},
        {"[gray] 0.25 ", Color{0.25f, 0.25f, 0.25f, 1}},
        {"[gray]2", Color{2, 2, 2, 1}},
        {"[gray]-1e-1", Color{-0.1f, -0.1f, -0.1f, 1}},
        {"[gray]+.5", Color{0.5f, 0.5f, 0.5f, 1}},
        {"[gray]nan", none},
        {"[gray]inf", none},
        {"[gray]", none},
        {"[HTML]#00ff00", green},
        {"[HTML]0f0", green},
        // Model names are case-sensitive, and a failed model form is not retried as a name.
        {"[html]00ff00", none},
        {"[Gray]0.5", none},
        {"[]red", none},
        // Without a closing bracket the text is not a model form.
        {"[rgb", none},
        {"[f00", none},
    };
    for (const auto& c : cases) {
        // The trace labels any failure with the input text, since one test body covers every row.
        SCOPED_TRACE(std::string(c.text));
        expect_color(Color::parse(c.text), c.expected);
    }
}

// Names are compared with exact equality, so the table's components must equal these three-decimal
// float literals bit for bit.
TEST(ColorParse, NamedColorsAreTheNearestFloats) {
    EXPECT_EQ(Color::from_name("gray"), (Color{0.502f, 0.502f, 0.502f, 1.0f}));
    // Aliases (grey and gray, magenta and fuchsia, cyan and aqua) must resolve to identical
    // values, whatever their letter case.
    EXPECT_EQ(Color::from_name("Grey"), Color::from_name("gray"));
    EXPECT_EQ(Color::from_name("pink"), (Color{1.0f, 0.753f, 0.796f, 1.0f}));
    EXPECT_EQ(Color::from_name("MAGENTA"), Color::from_name("fuchsia"));
    EXPECT_EQ(Color::from_name("cyan"), Color::from_name("aqua"));
    EXPECT_EQ(Color::from_name("black"), BLACK);
    // A default-constructed Color equals BLACK.
    EXPECT_EQ(Color{}, BLACK);
}

// Every named colour of CSS Color Level 4, in any letter case; the names of the first table
// keep their values.
TEST(ColorParse, CssNamedColors) {
    struct Case {
        std::string_view name;
        Color color;
    };
    // The rows mix letter cases and include the longest name and transparent, the one entry with
    // zero alpha.
    const Case cases[] = {
        {"lightblue", {0.678f, 0.847f, 0.902f, 1.0f}},
        {"LightGray", {0.827f, 0.827f, 0.827f, 1.0f}},
        {"lightgrey", {0.827f, 0.827f, 0.827f, 1.0f}},
        {"lightgreen", {0.565f, 0.933f, 0.565f, 1.0f}},
        {"violet", {0.933f, 0.51f, 0.933f, 1.0f}},
        {"gold", {1.0f, 0.843f, 0.0f, 1.0f}},
        {"SALMON", {0.98f, 0.502f, 0.447f, 1.0f}},
        {"rebeccapurple", {0.4f, 0.2f, 0.6f, 1.0f}},
        {"lightgoldenrodyellow", {0.98f, 0.98f, 0.824f, 1.0f}},
        {"navy", {0.0f, 0.0f, 0.502f, 1.0f}},
        {"brown", {0.647f, 0.165f, 0.165f, 1.0f}},
        {"silver", {0.753f, 0.753f, 0.753f, 1.0f}},
        {"transparent", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(Color::from_name(c.name), c.color);
        // parse must reach the same colour as from_name, because none of these names is also valid
        // hexadecimal.
        EXPECT_EQ(Color::parse(c.name), c.color);
    }
    // The table holds CSS's 148 names and "transparent", each found in upper case too.
    ASSERT_EQ(NAMED_COLORS.size(), 149u);
    // Every table entry is tried again in upper case to show the lookup ignores case across the
    // whole table.
    for (const NamedColor& entry : NAMED_COLORS) {
        std::string upper(entry.name);
        // The shift turns each letter into its capital only because every table name is taken to
        // consist of lowercase letters.
        for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
        EXPECT_EQ(Color::from_name(upper), entry.color) << upper;
    }
    // Near misses: a missing or extra letter, an inner space, a trailing letter on the longest
    // name, and a name starting with a two-byte UTF-8 letter.
    for (const char* unknown :
         {"", "lightblu", "lightbluee", "light blue", "notacolour", "lightgoldenrodyellowx",
          "\xC3\xA9"
          "cru"}) {
        EXPECT_FALSE(Color::from_name(unknown).has_value()) << unknown;
    }
}

// Exactly the requested number of fields is accepted, and spaces around a field are allowed. A
// trailing comma, a space-separated extra number, a lone "." or an exponent without digits fails,
// while "0." reads as zero.
TEST(ParseCsvF32, FieldCountsAndValues) {
    EXPECT_EQ(parse_csv_f32("1, 2.5 ,3", 3), (std::vector<float>{1.0f, 2.5f, 3.0f}));
    EXPECT_EQ(parse_csv_f32("0,0,0,1", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(parse_csv_f32("1e2,-3,0.", 3), (std::vector<float>{100.0f, -3.0f, 0.0f}));
    EXPECT_FALSE(parse_csv_f32("", 3).has_value());
    EXPECT_FALSE(parse_csv_f32("1,2", 3).has_value());
    EXPECT_FALSE(parse_csv_f32("1,2,3,", 3).has_value());
    EXPECT_FALSE(parse_csv_f32("1,2,3 4", 3).has_value());
    EXPECT_FALSE(parse_csv_f32("1,2,.", 3).has_value());
    EXPECT_FALSE(parse_csv_f32("1,2,1e", 3).has_value());
}

}  // namespace
}  // namespace morva_types::color

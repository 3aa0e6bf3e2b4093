/*
 * Checks the served resources and the font table against fixed expectations: path counts per
 * folder, byte-exact lookup, the outline attributes of every icon and, by reading each font's own
 * name table, that every font is TrueType with the expected family and style in table order.
 */
#include "src/resources/assets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "src/resources/fonts.hpp"

namespace quillora_desk::resources {
namespace {

// Copies the bytes into a string so they can be searched and compared with literals; embedded NUL
// bytes are kept.
std::string text_of(Bytes bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(Assets, ServesExactlyTheKnownPathsByteForByte) {
    const auto paths = Assets::paths();
    EXPECT_EQ(paths.size(), 56u);
    // Building a set and counting it again shows that no path is listed twice.
    EXPECT_EQ(std::set<std::string_view>(paths.begin(), paths.end()).size(), 56u);
    const auto count = [&](std::string_view prefix) {
        return std::count_if(paths.begin(), paths.end(),
                             [&](std::string_view p) { return p.starts_with(prefix); });
    };
    // The three folder counts add up to 56, so every served path lies in one of these folders.
    EXPECT_EQ(count("icons/"), 39);
    EXPECT_EQ(count("img/"), 14);
    EXPECT_EQ(count("fonts/"), 3);

    Assets assets;
    const auto x = assets.load("icons/x.svg");
    ASSERT_TRUE(x);
    EXPECT_NE(text_of(*x).find("lucide-x"), std::string::npos);
    // Each of these misses for its own reason: letter case, a trailing space, a folder, the form
    // still carrying "assets/", logo names absent from the served list, or a font embedded only in
    // the font table.
    for (const char* unknown :
         {"icons/X.svg", "icons/x.svg ", "icons/", "", "img/logo-landing.png",
          "img/logo-light-landing.png", "assets/icons/x.svg", "fonts/KaTeX_Main-Regular.ttf"}) {
        EXPECT_FALSE(assets.load(unknown)) << unknown;
    }
    const auto png = assets.load("img/logo-landing-2x.png");
    ASSERT_TRUE(png);
    // The first eight bytes must be the PNG signature, so the served bytes start as a PNG file
    // does.
    EXPECT_EQ(text_of(png->first(8)), "\x89PNG\r\n\x1a\n");
}

TEST(Assets, ListNamesOnlyKnownFilesNeverFolders) {
    Assets assets;
    // A folder lists nothing, with or without its slash, because list only echoes a path that find
    // knows.
    EXPECT_TRUE(assets.list("icons/").empty());
    EXPECT_TRUE(assets.list("img").empty());
    EXPECT_EQ(assets.list("fonts/BebasNeue-Regular.ttf"),
              std::vector<std::string>{"fonts/BebasNeue-Regular.ttf"});
}

TEST(Assets, IconsFollowTheOutlineConventionExceptTheGoogleMark) {
    for (std::string_view path : Assets::paths()) {
        if (!path.starts_with("icons/")) continue;
        const std::string svg = text_of(*Assets::find(path));
        // The one multicoloured mark is exempt from the outline attributes and must instead
        // contain its four fill colours.
        if (path == "icons/google.svg") {
            for (const char* fill : {"#4285F4", "#34A853", "#FBBC05", "#EA4335"}) {
                EXPECT_NE(svg.find(fill), std::string::npos) << fill;
            }
            continue;
        }
        for (const char* attr :
             {"viewBox=\"0 0 24 24\"", "fill=\"none\"", "stroke=\"currentColor\"",
              "stroke-width=\"2\"", "stroke-linecap=\"round\"", "stroke-linejoin=\"round\""}) {
            EXPECT_NE(svg.find(attr), std::string::npos) << path << ' ' << attr;
        }
    }
}

// Reads a name of the Windows platform (UTF-16BE, ASCII here) from a font's name table.
std::string font_name(Bytes font, int wanted_id) {
    // Font integers are big-endian: u16 joins two bytes high byte first, and u32 joins two u16
    // values.
    const auto u16 = [&](std::size_t at) { return font[at] << 8 | font[at + 1]; };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::size_t>(u16(at)) << 16 | static_cast<std::size_t>(u16(at + 2));
    };
    // The table count sits at offset 4 and the 16-byte table records start at 12, so the second
    // record lies at 12 + 16 = 28 and its offset field at 36.
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (std::string_view(reinterpret_cast<const char*>(&font[record]), 4) != "name") continue;
        const std::size_t table = u32(record + 8);
        const int count = u16(table + 2);
        // This table's strings start at the table plus the storage offset held at table+4; each
        // record's own offset counts from there.
        const std::size_t strings = table + u16(table + 4);
        for (int n = 0; n < count; ++n) {
            const std::size_t entry = table + 6 + 12 * static_cast<std::size_t>(n);
            // Only Windows-platform records (platform 3) with the wanted name ID are read, and the
            // first match wins.
            if (u16(entry) != 3 || u16(entry + 6) != wanted_id) continue;
            std::string out;
            const std::size_t length = u16(entry + 8), offset = u16(entry + 10);
            // Each UTF-16BE code unit is two bytes and only its low byte is kept, so a record of
            // length 8 holding "Bold" reads bytes 1, 3, 5 and 7.
            for (std::size_t k = 0; k < length; k += 2)
                out.push_back(static_cast<char>(font[strings + offset + k + 1]));
            return out;
        }
    }
    return {};
}

// Each row gives a label and the family and style names that the font itself must report; rows
// match the font table by position.
TEST(Fonts, ThirtyOneTrueTypeFontsInTableOrderWithTheirFamilies) {
    struct Expected {
        const char* label;
        const char* family;
        const char* style;
    };
    const Expected table[] = {
        {"BebasNeue-Regular", "Bebas Neue", "Regular"},
        {"JetBrainsMono-Regular", "JetBrains Mono", "Regular"},
        {"JetBrainsMono-SemiBold", "JetBrains Mono", "SemiBold"},
        {"SS4-Bold", "Source Serif 4", "Bold"},
        {"SS4-Italic", "Source Serif 4", "Italic"},
        {"SS4-MediumItalic", "Source Serif 4", "Semibold Italic"},  // nearest to weight 500 italic
        {"SS4-Regular", "Source Serif 4", "Regular"},
        {"SS4-SemiBold", "Source Serif 4", "Semibold"},  // Adobe's own spelling, file unchanged
        {"SS4H1-Regular", "Source Serif 4 Display", "Semibold"},
        {"SS4H2-Regular", "Source Serif 4 Subhead", "Semibold"},
        {"SS4H3-Regular", "Source Serif 4", "Semibold"},
        {"KaTeX_AMS-Regular-DRggAlZN", "KaTeX_AMS", "Regular"},
        {"KaTeX_Caligraphic-Bold-ATXxdsX0", "KaTeX_Caligraphic", "Bold"},
        {"KaTeX_Caligraphic-Regular-wX97UBjC", "KaTeX_Caligraphic", "Regular"},
        {"KaTeX_Fraktur-Bold-BdnERNNW", "KaTeX_Fraktur", "Bold"},
        {"KaTeX_Fraktur-Regular-CB_wures", "KaTeX_Fraktur", "Regular"},
        {"KaTeX_Main-Bold-waoOVXN0", "KaTeX_Main", "Bold"},
        {"KaTeX_Main-BoldItalic-DzxPMmG6", "KaTeX_Main", "Bold Italic"},
        {"KaTeX_Main-Italic-3WenGoN9", "KaTeX_Main", "Italic"},
        {"KaTeX_Main-Regular-ypZvNtVU", "KaTeX_Main", "Regular"},
        {"KaTeX_Math-BoldItalic-B3XSjfu4", "KaTeX_Math", "Bold Italic"},
        {"KaTeX_Math-Italic-flOr_0UB", "KaTeX_Math", "Italic"},
        {"KaTeX_SansSerif-Bold-CFMepnvq", "KaTeX_SansSerif", "Bold"},
        {"KaTeX_SansSerif-Italic-YYjJ1zSn", "KaTeX_SansSerif", "Italic"},
        {"KaTeX_SansSerif-Regular-BNo7hRIc", "KaTeX_SansSerif", "Regular"},
        {"KaTeX_Script-Regular-C5JkGWo-", "KaTeX_Script", "Regular"},
        {"KaTeX_Size1-Regular-Dbsnue_I", "KaTeX_Size1", "Regular"},
        {"KaTeX_Size2-Regular-B7gKUWhC", "KaTeX_Size2", "Regular"},
        {"KaTeX_Size3-Regular-DgpXs0kz", "KaTeX_Size3", "Regular"},
        {"KaTeX_Size4-Regular-DWFBv043", "KaTeX_Size4", "Regular"},
        {"KaTeX_Typewriter-Regular-D3Ib7_Hf", "KaTeX_Typewriter", "Regular"},
    };
    const auto fonts = embedded_fonts();
    ASSERT_EQ(fonts.size(), std::size(table));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const Bytes bytes = fonts[i].bytes;
        EXPECT_EQ(fonts[i].label, table[i].label);
        // Stops this test on a tiny font before the header and name reads below look into its
        // bytes.
        ASSERT_GT(bytes.size(), 1000u) << table[i].label;
        // Every face must begin with the TrueType sfnt version tag 00 01 00 00.
        EXPECT_EQ(text_of(bytes.first(4)), std::string("\0\1\0\0", 4))
            << table[i].label << " is TrueType";
        // Typographic family and subfamily (IDs 16 and 17) are preferred; when a font lacks them,
        // IDs 1 and 2 are used instead.
        std::string family = font_name(bytes, 16), style = font_name(bytes, 17);
        if (family.empty()) family = font_name(bytes, 1);
        if (style.empty()) style = font_name(bytes, 2);
        EXPECT_EQ(family, table[i].family) << table[i].label;
        EXPECT_EQ(style, table[i].style) << table[i].label;
        // Source Serif's licence reserves its name for unmodified fonts: every face must be
        // Adobe's own build, whose unique identifier Adobe writes.
        if (family.starts_with("Source Serif")) {
            // Name ID 3 is the font's unique identifier.
            EXPECT_TRUE(font_name(bytes, 3).starts_with("4.005;ADBO;")) << table[i].label;
        }
    }
    // The level-3 heading is the text semibold itself, embedded once.
    EXPECT_EQ(fonts[10].bytes.data(), fonts[7].bytes.data());
    // The three served fonts are the same bytes as the first three of the table.
    EXPECT_EQ(Assets::find("fonts/BebasNeue-Regular.ttf")->data(), fonts[0].bytes.data());
    // Comparing data pointers rather than contents proves that the served path and the table row
    // use one embedded copy.
    EXPECT_EQ(Assets::find("fonts/JetBrainsMono-Regular.ttf")->data(), fonts[1].bytes.data());
    EXPECT_EQ(Assets::find("fonts/JetBrainsMono-SemiBold.ttf")->data(), fonts[2].bytes.data());
}

}  // namespace
}  // namespace quillora_desk::resources

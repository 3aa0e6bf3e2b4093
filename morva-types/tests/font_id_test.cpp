/*
 * Tests FontId. Every value below FONT_COUNT has a distinct name that parse maps back to the same
 * value. Parsing accepts only an exact, case-sensitive name, and FontId serves as an unordered_map
 * key.
 */
#include "morva-types/src/font_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <unordered_map>

namespace morva_types::font_id {
namespace {

TEST(FontId, NamesRoundTrip) {
    std::set<std::string_view> names;
    for (std::uint8_t v = 0; v < FontId::FONT_COUNT; ++v) {
        const FontId font(static_cast<FontId::Value>(v));
        EXPECT_EQ(FontId::parse(font.name()), font) << font.name();
        names.insert(font.name());
        // Only the first 19 values report metrics.
        EXPECT_EQ(font.has_metrics(), v < 19);
    }
    EXPECT_EQ(names.size(), FontId::FONT_COUNT);
    EXPECT_EQ(FontId(FontId::AmsRegular).name(), "AMS-Regular");
    EXPECT_EQ(FontId(FontId::TypewriterRegular).name(), "Typewriter-Regular");
    EXPECT_EQ(FontId(FontId::EmojiFallback).name(), "Emoji-Fallback");
    // A default FontId has an empty name.
    EXPECT_EQ(FontId().name(), "");
}

TEST(FontId, ParseIsExact) {
    for (std::string_view bad :
         {"main-regular", "Main-Regular ", " Main-Regular", "", "Main", "KaTeX_Main-Regular"}) {
        EXPECT_EQ(FontId::parse(bad), FontId::None) << bad;
    }
    // The raw value of Main-Regular is 7.
    EXPECT_EQ(FontId::parse("Main-Regular").raw(), 7);
}

TEST(FontId, UsableAsHashKey) {
    std::unordered_map<FontId, int> uses;
    ++uses[FontId::MainRegular];
    ++uses[FontId::parse("Main-Regular")];
    ++uses[FontId::MathItalic];
    // The enumerator and the parsed name hash to the same key, so three increments leave two
    // entries.
    EXPECT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[FontId::MainRegular], 2);
}

}  // namespace
}  // namespace morva_types::font_id

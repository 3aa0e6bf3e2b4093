#include "morva-types/src/utf8.hpp"

#include <gtest/gtest.h>

namespace utf8 = morva_types::utf8;

TEST(Utf8, DecodesWellFormedSequencesAndRefusesIllFormedOnesByteByByte) {
    struct Case {
        std::string_view text;
        char32_t cp;
        std::size_t len;
    };
    const Case cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA9", U'é', 2},
        {"\xE2\x88\x91", U'∑', 3},
        {"\xF0\x9D\x90\x80", U'𝐀', 4},
        {"\xC0\xAF", utf8::kReplacement, 1},          // overlong
        {"\xED\xA0\x80", utf8::kReplacement, 1},      // surrogate
        {"\xF4\x90\x80\x80", utf8::kReplacement, 1},  // above U+10FFFF
        {"\xE2\x88", utf8::kReplacement, 1},          // cut short
        {"\x80", utf8::kReplacement, 1},
    };
    for (const Case& c : cases) {
        const utf8::Decoded d = utf8::decode(c.text, 0);
        EXPECT_EQ(d.cp, c.cp) << c.text;
        EXPECT_EQ(d.len, c.len) << c.text;
    }
}

TEST(Utf8, EncodesScalarValuesAndWritesReplacementForTheRest) {
    EXPECT_EQ(utf8::encode(U'é'), "\xC3\xA9");
    EXPECT_EQ(utf8::encode(0x1D400), "\xF0\x9D\x90\x80");
    EXPECT_EQ(utf8::encode(0xD800), utf8::kReplacementText);
    EXPECT_EQ(utf8::encode(0x110000), utf8::kReplacementText);
    EXPECT_EQ(utf8::encoded_length(0xDFFF), 3u);
}

TEST(Utf8, RepairReplacesEachMaximalIllFormedSubpartOnce) {
    // A truncated three-byte sequence is one subpart; a stray continuation is another.
    EXPECT_EQ(utf8::repaired("a\xE2\x88z\x80"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_TRUE(utf8::is_valid("a\xC3\xA9"));
    EXPECT_FALSE(utf8::is_valid("\xED\xA0\x80"));
    // Runs of ASCII, read eight bytes at a time, before, around and after what is checked.
    for (std::size_t before = 0; before < 20; ++before) {
        const std::string ascii(before, 'a');
        EXPECT_TRUE(utf8::is_valid(ascii + "\xC3\xA9" + ascii)) << before;
        EXPECT_FALSE(utf8::is_valid(ascii + "\x80" + ascii)) << before;
        EXPECT_FALSE(utf8::is_valid(ascii + "\xE2\x88" + ascii)) << before;
    }
    EXPECT_EQ(utf8::char_count("a\xC3\xA9\x80"), 3u);
    EXPECT_EQ(utf8::floor_boundary("a\xC3\xA9", 2), 1u);
}

TEST(Utf8, Utf16OffsetsCountSurrogatePairsAndStayOnBoundaries) {
    // 80 bytes of ASCII, then "é" (1 unit) and "𝐀" (2 units): past the eight-byte fast path.
    const std::string text = std::string(80, 'x') + "\xC3\xA9" + "\xF0\x9D\x90\x80" + "y";
    EXPECT_EQ(utf8::utf16_length(text), 84u);
    EXPECT_EQ(utf8::utf8_to_utf16_offset(text, 82), 81u);
    EXPECT_EQ(utf8::utf8_to_utf16_offset(text, 86), 83u);
    EXPECT_EQ(utf8::utf16_to_utf8_offset(text, 81), 82u);
    EXPECT_EQ(utf8::utf16_to_utf8_offset(text, 82), 86u);  // inside the pair: the next boundary
    EXPECT_EQ(utf8::utf16_to_utf8_offset(text, 83), 86u);
    EXPECT_EQ(utf8::utf16_to_utf8_offset(text, 999), text.size());
}

TEST(Utf8, Utf16CountsTakeBytesThatLeadNothingAsOneUnit) {
    // F5 to FF start no sequence and decode to one U+FFFD each; F4 still leads a pair. Eight
    // bytes go through the word-at-a-time count, the rest byte by byte.
    const std::string stray = "\xF5\xF7\xF8\xFB\xFC\xFD\xFE\xFF";
    EXPECT_EQ(utf8::utf16_length(stray + "\xFF\xF5"), 10u);
    EXPECT_EQ(utf8::utf16_length(stray + "\xF4\x8F\xBF\xBF"), 10u);
    EXPECT_EQ(utf8::utf16_to_utf8_offset(stray + "\xFF\xF5", 9), 9u);
}

#include <gtest/gtest.h>

#include <vector>

#include "src/base/text.hpp"

namespace quillora_desk::text {
namespace {

TEST(TextCase, UpperCasingUsesTheFullMappingAndLeavesUncasedScriptsAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Write.", "WRITE."},
        {"Straße", "STRASSE"},
        {"\xEF\xAC\x81le", "FILE"},  // the ligature fi becomes two letters
        {"école", "ÉCOLE"},
        {"关于", "关于"},
        {"ミニマル Markdown", "ミニマル MARKDOWN"},
        {"a\xFF", "A\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(to_upper(text), upper) << text;
}

// The line around an offset: a line feed belongs to the line it ends; offsets beyond the text
// count as its end.
TEST(TextLines, TheLineOfAnOffsetRunsBetweenItsLineFeeds) {
    const std::string_view text = "ab\n\ncd\n";
    const std::pair<std::size_t, std::pair<std::size_t, std::size_t>> cases[] = {
        {0, {0, 2}}, {2, {0, 2}}, {3, {3, 3}}, {4, {4, 6}}, {6, {4, 6}}, {7, {7, 7}}, {99, {7, 7}},
    };
    for (const auto& [offset, bounds] : cases) {
        EXPECT_EQ(line_start(text, offset), bounds.first) << offset;
        EXPECT_EQ(line_end(text, offset), bounds.second) << offset;
    }
    EXPECT_EQ(line_start("", 0), 0u);
    EXPECT_EQ(line_end("", 0), 0u);
}

TEST(TextGraphemes, ALetterWithItsMarksAJoinedEmojiAndAFlagAreOneCluster) {
    const std::pair<const char*, std::vector<std::size_t>> cases[] = {
        {"ab", {1}},
        {"e\u0301x", {3}},                                  // e and a combining acute
        {"\U0001F469\u200D\U0001F4BBa", {11}},              // woman, joiner, laptop
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", {8}},  // two flags
        {"\u4E2D\u6587", {3}},
        {"", {}},
    };
    for (const auto& [text, breaks] : cases) EXPECT_EQ(grapheme_breaks(text), breaks) << text;
}

}  // namespace
}  // namespace quillora_desk::text

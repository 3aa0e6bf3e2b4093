#include "src/base/text_counts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quillora_desk::text {
namespace {

TEST(EditorPageCounts, CountWordsAsRunsAndCharactersAsScalarValues) {
    struct Case {
        const char* text;
        std::size_t words, chars;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"a b\nc", 3, 5},
        {"   ", 0, 3},
        {"\t one  two\n", 2, 11},
        {"中文句子没有空格", 1, 8},
        {"é\u3000é", 2, 3},
    };
    for (const auto& c : cases) {
        const TextCounts counts = count_text(c.text);
        EXPECT_EQ(counts.words, c.words) << c.text;
        EXPECT_EQ(counts.chars, c.chars) << c.text;
    }
    // Long texts are counted sixteen bytes at a time: words and characters across the seams.
    std::string units;
    for (int i = 0; i < 10; ++i) units += "ab é\tcd\n";  // 9 bytes, 8 characters, 3 words
    EXPECT_EQ(count_text(units).words, 30u);
    EXPECT_EQ(count_text(units).chars, 80u);
    const std::string wide_space_late = std::string(20, 'x') + "\u3000y";
    EXPECT_EQ(count_text(wide_space_late).words, 2u);
    EXPECT_EQ(count_text(wide_space_late).chars, 22u);
}

// Each step's counts must be what counting the whole text gives: edits at the start, the end
// and inside words, merging and splitting words, across multi-byte characters and wide spaces.
TEST(EditorPageCounts, ACounterCarriedFromTextToTextCountsAsAWholeCountDoes) {
    const char* const steps[] = {
        "",
        "one two three",
        "one two three",    // unchanged
        "one twothree",     // two words merge
        "one tw othree",    // and split elsewhere
        "Xone tw othree",   // at the start
        "Xone tw othree ",  // at the end
        "Xone tw othree four",
        "Xone t\u3000w othree four",  // a wide space splits a word
        "Xone t\u3000\u3000w othree four",
        "Xone t\u00A0w othree four",  // one wide space for another, of another length
        "Xone té w othree four",
        "Xone tè w othree four",  // one multi-byte character for another with the same lead
        "Xone t w othree four",
        "   ",
        "a",
        "",
        "中文 句子",
        "中文句子",
        "中\xE6\x96\x87\xE5\x8F\xA5",  // the same text: nothing changes
        "\n\nparagraph\n\nparagraph two\n",
        "\n\nparagraph\n\nparagraph\ntwo\n",
        "bad \xFF byte",  // broken text is counted whole
        "bad \xFF bytes",
        "good again",
        "good again, and longer",
    };
    TextCounter counter;
    for (const char* step : steps) {
        const TextCounts expected = count_text(step);
        const TextCounts got = counter.count(step);
        EXPECT_EQ(got.words, expected.words) << step;
        EXPECT_EQ(got.chars, expected.chars) << step;
    }
}

TEST(EditorPageCounts, ACounterAgreesWithWholeCountsOverManyRandomEdits) {
    const char* const snippets[] = {"a", "b",      " ",  "\n",     "\t",
                                    "é", "\u3000", "中", "\u00A0", "xy z"};
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    std::string text;
    TextCounter counter;
    TextCounter told;  // told each edit instead of comparing
    for (int step = 0; step < 600; ++step) {
        // Replace a run of whole characters by up to three snippets.
        std::size_t from = text.empty() ? 0 : next(static_cast<std::uint32_t>(text.size() + 1));
        while (from > 0 && from < text.size() &&
               (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
            --from;
        std::size_t to = std::min(text.size(), from + next(4));
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
        std::string inserted;
        for (std::uint32_t k = next(4); k > 0; --k) inserted += snippets[next(std::size(snippets))];
        text.replace(from, to - from, inserted);
        const TextCounts expected = count_text(text);
        const TextCounts got = counter.count(text);
        ASSERT_EQ(got.words, expected.words) << "step " << step << ": " << text;
        ASSERT_EQ(got.chars, expected.chars) << "step " << step << ": " << text;
        const TextCounts from_change =
            told.count(text, TextChange{from, to - from, inserted.size(), 0});
        ASSERT_EQ(from_change.words, expected.words) << "step " << step << ": " << text;
        ASSERT_EQ(from_change.chars, expected.chars) << "step " << step << ": " << text;
    }
}

// Texts of hundreds of kilobytes are counted in chunks: edits within one, across seams (words
// and multi-byte characters running over them) and over several chunks at once must all count
// as a whole count does.
TEST(EditorPageCounts, AToldCounterAgreesWithWholeCountsAcrossChunks) {
    const char* const snippets[] = {"word", " ", "\u3000", "é", "中文", "\n", "abcdefghij"};
    std::uint32_t seed = 777;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const auto boundary = [](const std::string& t, std::size_t at) {
        while (at > 0 && at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    std::string text;
    while (text.size() < 400'000) text += snippets[next(std::size(snippets))];
    TextCounter counter;
    counter.count(text);
    for (int step = 0; step < 120; ++step) {
        const std::size_t from = boundary(text, next(static_cast<std::uint32_t>(text.size() + 1)));
        const std::size_t reach = step % 10 == 0 ? 150'000 : 12;
        const std::size_t to =
            boundary(text, std::min(text.size(), from + next(static_cast<std::uint32_t>(reach))));
        std::string inserted;
        const std::uint32_t count = step % 15 == 0 ? 20'000 : next(4);
        for (std::uint32_t k = 0; k < count; ++k) inserted += snippets[next(std::size(snippets))];
        text.replace(from, to - from, inserted);
        const TextCounts got = counter.count(text, TextChange{from, to - from, inserted.size(), 0});
        const TextCounts expected = count_text(text);
        ASSERT_EQ(got.words, expected.words) << "step " << step;
        ASSERT_EQ(got.chars, expected.chars) << "step " << step;
    }
}

}  // namespace
}  // namespace quillora_desk::text

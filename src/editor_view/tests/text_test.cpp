#include <gtest/gtest.h>

#include "src/editor_view/text_model.hpp"

namespace quillora_desk::editor_view {
namespace {

TEST(EditorText, ReplaceRangeMovesTheCaretAndBumpsTheVersion) {
    EditorText model("abcdefg");
    model.cursor = 1;
    model.anchor = 6;
    model.marked_range = std::pair<std::size_t, std::size_t>{1, 2};
    const SharedText changed = model.replace_text(2, 5, "xy");
    EXPECT_EQ(*changed, "abxyfg");
    EXPECT_EQ(changed, model.shared_text());
    EXPECT_EQ(model.cursor, 4u);
    EXPECT_EQ(model.anchor, 4u);
    EXPECT_EQ(model.version, 1u);
    EXPECT_FALSE(model.marked_range);
    EXPECT_TRUE(model.history().empty()) << "no snapshot of its own";
    // Out-of-range and mid-character offsets are clamped onto boundaries.
    EditorText wide("a\xC3\xA9z");
    EXPECT_EQ(*wide.replace_text(2, 99, "!"), "a!");
}

TEST(EditorText, SetTextClampsCollapsesAndForgetsHistory) {
    struct Case {
        std::size_t cursor;
        std::string text;
        std::size_t expected;
    };
    const Case cases[] = {{10, "abc", 3}, {2, "a\xE4\xB8\xAD", 1}, {5, "", 0}, {1, "xyz", 1}};
    for (const Case& c : cases) {
        EditorText model("0123456789 long enough");
        model.snapshot();
        model.cursor = c.cursor;
        model.anchor = 0;
        model.scroll_y = 40;
        model.set_text(c.text);
        EXPECT_EQ(model.cursor, c.expected) << c.text;
        EXPECT_EQ(model.anchor, c.expected);
        EXPECT_EQ(model.scroll_y, 0);
        EXPECT_EQ(model.version, 1u);
        EXPECT_TRUE(model.history().empty());
    }
}

TEST(EditorText, HistoryKeepsTwoHundredDistinctTexts) {
    EditorText model("");
    model.snapshot();
    model.snapshot();
    EXPECT_EQ(model.history().size(), 1u) << "an unchanged text is recorded once";
    model = EditorText("");
    std::vector<std::string> before;
    for (int i = 0; i < 250; ++i) {
        before.push_back(model.text());
        model.snapshot();
        model.replace_text(model.text().size(), model.text().size(), "a");
    }
    EXPECT_EQ(model.history().size(), EditorText::HISTORY_LIMIT);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(model.restore_snapshot());
    EXPECT_EQ(model.text(), before[50]);
    const auto version = model.version;
    EXPECT_FALSE(model.restore_snapshot());
    EXPECT_EQ(model.version, version);
}

TEST(EditorText, UndoRestoresTheSavedSelection) {
    EditorText model("hello world");
    model.cursor = 6;
    model.anchor = 11;
    model.snapshot();
    model.replace_text(6, 11, "there");
    ASSERT_TRUE(model.restore_snapshot());
    EXPECT_EQ(model.text(), "hello world");
    EXPECT_EQ(model.cursor, 6u);
    EXPECT_EQ(model.anchor, 11u);
    EXPECT_EQ(model.version, 2u);
}

TEST(EditorText, LineBounds) {
    EditorText model("ab\ncd");
    const std::pair<std::size_t, std::size_t> first{0, 2}, second{3, 5};
    for (std::size_t o : {0, 1, 2}) EXPECT_EQ(model.line_bounds(o), first) << o;
    for (std::size_t o : {3, 4, 5, 99}) EXPECT_EQ(model.line_bounds(o), second) << o;
    EXPECT_EQ(EditorText("").line_bounds(0), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(EditorText("a\n\nb").line_bounds(2), (std::pair<std::size_t, std::size_t>{2, 2}));
    EXPECT_EQ(model.line_count(), 2u);
}

}  // namespace
}  // namespace quillora_desk::editor_view

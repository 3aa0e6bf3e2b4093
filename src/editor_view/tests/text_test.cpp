/*
 * Exercises EditorText. replace_text snaps offsets to character boundaries, collapses the caret
 * and bumps the version. change_since merges the logged edits since an earlier version, and
 * snapshot and restore_snapshot form an undo history that holds at most HISTORY_LIMIT entries.
 * set_text resets the caret, scroll, history and change log. Shared holds of the text keep their
 * own copy, while the follower's hold sees edits made in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "src/editor_view/text_model.hpp"

namespace quillora_desk::editor_view {
namespace {

TEST(EditorText, ReplaceRangeMovesTheCaretAndBumpsTheVersion) {
    EditorText model("abcdefg");
    model.cursor = 1;
    model.anchor = 6;
    model.marked_range = std::pair<std::size_t, std::size_t>{1, 2};
    // Replacing bytes 2..5 ("cde") with "xy" gives a change at offset 2 that removes 3 bytes,
    // inserts 2 and adds no breaks. Both caret ends land after the insertion, at 4, whatever the
    // selection was before.
    const text::TextChange change = model.replace_text(2, 5, "xy");
    EXPECT_EQ(model.text(), "abxyfg");
    EXPECT_EQ(change, (text::TextChange{2, 3, 2, 0}));
    EXPECT_EQ(model.cursor, 4u);
    EXPECT_EQ(model.anchor, 4u);
    EXPECT_EQ(model.version, 1u);
    EXPECT_FALSE(model.marked_range);
    // replace_text records no undo step itself; a caller takes snapshot() before it.
    EXPECT_TRUE(model.history().empty()) << "no snapshot of its own";
    // Out-of-range and mid-character offsets are clamped onto boundaries.
    EditorText wide("a\xC3\xA9z");
    // In "a", é (two bytes), "z", offset 2 falls inside é and floors to 1, and 99 clamps to the
    // end at 4. The removed range is then the 3 bytes of "éz".
    EXPECT_EQ(wide.replace_text(2, 99, "!"), (text::TextChange{1, 3, 1, 0}));
    EXPECT_EQ(wide.text(), "a!");
}

// Applying change_since(v) to the text of version v must give the text now, for every version
// the editor still knows, across edits, undos and line breaks; a replaced text is not known.
TEST(EditorText, ChangeSinceMergesEveryEditAfterAVersion) {
    // A fixed seed keeps the random edit sequence reproducible.
    std::mt19937 random(5);
    const std::vector<std::string> inserts = {"", "a", "\n", "xyz\n\n", "\xC3\xA9"};
    EditorText model("one\ntwo\nthree\n");
    std::vector<std::string> texts = {model.text()};
    for (int i = 0; i < 120; ++i) {
        // Every seventh step undoes instead of editing, so the log holds changes from both edits
        // and undos.
        if (i % 7 == 6) {
            model.restore_snapshot();
        } else {
            const std::size_t a = random() % (model.text().size() + 1);
            const std::size_t b = std::min(model.text().size(), a + random() % 5);
            model.snapshot();
            model.replace_text(a, b, inserts[random() % inserts.size()]);
        }
        // Records the text each version had, so texts[v] is the text that change_since(v) starts
        // from.
        texts.resize(model.version + 1);
        texts[model.version] = model.text();
        for (std::uint64_t v = 0; v <= model.version; ++v) {
            const std::optional<text::TextChange> change = model.change_since(v);
            // Versions more than 64 changes back are expected to have left the change log and give
            // no change.
            if (model.version - v > 64) {
                EXPECT_FALSE(change) << v;
                continue;
            }
            ASSERT_TRUE(change) << v;
            const std::string& then = texts[v];
            const std::string& now = model.text();
            ASSERT_LE(change->end_before(), then.size());
            ASSERT_EQ(then.size() - change->removed + change->inserted, now.size());
            // The merged change must rebuild the present text from three parts: the old text's
            // head before the offset, the inserted span read from the new text, and the old text's
            // tail after the removed range.
            EXPECT_EQ(then.substr(0, change->offset) +
                          now.substr(change->offset, change->inserted) +
                          then.substr(change->end_before()),
                      now)
                << "since " << v << " of " << model.version;
            const auto breaks = [](const std::string& t) {
                return static_cast<std::ptrdiff_t>(std::count(t.begin(), t.end(), '\n'));
            };
            // breaks is the net change in newline count, so it can be negative.
            EXPECT_EQ(change->breaks, breaks(now) - breaks(then));
        }
    }
    // After set_text the earlier version is unknown and the current one gives an empty change. A
    // version that does not yet exist gives nothing.
    model.set_text("other");
    EXPECT_FALSE(model.change_since(model.version - 1));
    EXPECT_EQ(model.change_since(model.version), text::TextChange{});
    EXPECT_FALSE(model.change_since(model.version + 1));
}

TEST(EditorText, SetTextClampsCollapsesAndForgetsHistory) {
    struct Case {
        std::size_t cursor;
        std::string text;
        std::size_t expected;
    };
    // Cursor 10 on "abc" clamps to its end, 3. Cursor 2 inside the three-byte character after "a"
    // floors to 1. Any cursor on an empty text gives 0, and cursor 1 on "xyz" stays at 1.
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
        // set_text scrolls back to the top and counts as a single version step.
        EXPECT_EQ(model.scroll_y, 0);
        EXPECT_EQ(model.version, 1u);
        EXPECT_TRUE(model.history().empty());
    }
}

TEST(EditorText, HistoryKeepsTwoHundredDistinctTexts) {
    EditorText model("");
    model.snapshot();
    model.snapshot();
    // A second snapshot of an unchanged text is not pushed again.
    EXPECT_EQ(model.history().size(), 1u) << "an unchanged text is recorded once";
    model = EditorText("");
    std::vector<std::string> before;
    // Each of the 250 appends is preceded by a snapshot, so before[i] holds i letters. Only the
    // newest HISTORY_LIMIT snapshots survive: 200 undos reach before[50], and one more fails
    // without bumping the version.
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
    // The version counts both the edit and the undo.
    EXPECT_EQ(model.version, 2u);
}

// The follower's hold sees the edits, made in place while nobody else holds the text; any other
// hold keeps the text it saw, the edit going into a string of its own, which the follower asks
// for again. Without its token, the follower's hold is an ordinary one.
TEST(EditorText, TheFollowerSeesEditsInPlaceAndOtherHoldsKeepTheirText) {
    EditorText model("hello");
    FollowedText follower = model.followed_text();
    EXPECT_EQ(model.followed_text().token, follower.token) << "the same text, the same token";
    const std::string* const first = &model.text();
    model.replace_text(5, 5, " world");
    // Only the model and the follower hold the string, so the edit is made in the same string and
    // the follower sees it.
    EXPECT_EQ(&model.text(), first);
    EXPECT_EQ(*follower.text, "hello world");

    // A second, ordinary hold makes the next edit build a new string. Both this hold and the
    // follower keep "hello world".
    const SharedText other = model.shared_text();
    model.replace_text(0, 5, "goodbye");
    EXPECT_EQ(*other, "hello world");
    EXPECT_EQ(*follower.text, "hello world");
    EXPECT_EQ(model.text(), "goodbye world");

    // Asking again gives the follower the new string and a token tied to it.
    follower = model.followed_text();
    const std::string* const second = &model.text();
    model.replace_text(0, 0, "!");
    EXPECT_EQ(&model.text(), second);
    EXPECT_EQ(*follower.text, "!goodbye world");

    // Without its token the follower's pointer is an ordinary hold, so the next edit copies again.
    follower.token.reset();
    model.replace_text(0, 1, "");
    EXPECT_EQ(*follower.text, "!goodbye world");
    EXPECT_EQ(model.text(), "goodbye world");
}

TEST(EditorText, LineBounds) {
    EditorText model("ab\ncd");
    const std::pair<std::size_t, std::size_t> first{0, 2}, second{3, 5};
    // Offsets 0 to 2, including the newline's own offset, belong to the first line; 99 lies past
    // the end and still maps to the last line.
    for (std::size_t o : {0, 1, 2}) EXPECT_EQ(model.line_bounds(o), first) << o;
    for (std::size_t o : {3, 4, 5, 99}) EXPECT_EQ(model.line_bounds(o), second) << o;
    // An empty text and an empty middle line both have zero-width bounds.
    EXPECT_EQ(EditorText("").line_bounds(0), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(EditorText("a\n\nb").line_bounds(2), (std::pair<std::size_t, std::size_t>{2, 2}));
    EXPECT_EQ(model.line_count(), 2u);
}

}  // namespace
}  // namespace quillora_desk::editor_view

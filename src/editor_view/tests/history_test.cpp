/*
 * Checks EditorText's undo history. A seeded random session of 150 edits, each preceded by
 * snapshot(), must undo back through every distinct text it recorded, with its cursor and anchor.
 * A long document edited 50 times must keep no whole text and at most one byte of middle in each
 * of its 50 entries, yet restore the full text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "src/editor_view/text_model.hpp"

namespace quillora_desk::editor_view {
namespace {

// Older entries keep only what differs from the entry after them; undoing must still give
// back every text exactly, with its selection.
TEST(EditorHistory, UndoGivesBackEveryTextOfARandomSession) {
    // A fixed seed makes the session, and any failure, repeat exactly.
    std::mt19937 random(11);
    // The empty insertion deletes a selection, or leaves the text as it was when the selection is
    // empty; that is how repeated texts arise that are not recorded twice.
    const std::vector<std::string> inserts = {"a", "\n",       "xyz",
                                              "",  "\xC3\xA9", "long insertion\n\n"};
    EditorText model("the quick brown fox\njumps over\nthe lazy dog\n");
    struct Seen {
        std::string text;
        std::size_t cursor, anchor;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 150; ++i) {
        const std::size_t size = model.text().size();
        // Cursor anywhere in 0..size; the anchor differs from it in about one draw out of four,
        // making a selection.
        model.cursor = random() % (size + 1);
        model.anchor = random() % 4 == 0 ? random() % (size + 1) : model.cursor;
        model.cursor = std::min(model.cursor, size);
        // Stay on character boundaries of the ASCII-and-é text.
        while (model.cursor > 0 &&
               (static_cast<unsigned char>(model.text()[model.cursor]) & 0xC0) == 0x80) {
            --model.cursor;
        }
        while (model.anchor > 0 && model.anchor < size &&
               (static_cast<unsigned char>(model.text()[model.anchor]) & 0xC0) == 0x80) {
            --model.anchor;
        }
        // A text equal to the newest entry's is not recorded again.
        if (model.history().empty() || model.newest_snapshot_text() != model.text()) {
            seen.push_back({model.text(), model.cursor, model.anchor});
        }
        model.snapshot();
        model.replace_text(model.selection_start(), model.selection_end(),
                           inserts[random() % inserts.size()]);
    }
    // One more line than newlines: "a\nb\n" has 3.
    std::size_t expected_lines = 1;
    for (char c : model.text()) expected_lines += c == '\n';
    EXPECT_EQ(model.line_count(), expected_lines);
    // Undo goes newest first, so the recorded texts are checked in reverse order.
    while (!seen.empty()) {
        ASSERT_TRUE(model.restore_snapshot());
        EXPECT_EQ(model.text(), seen.back().text) << seen.size();
        EXPECT_EQ(model.cursor, seen.back().cursor);
        EXPECT_EQ(model.anchor, seen.back().anchor);
        seen.pop_back();
    }
    // Once every recorded text has been given back, there is nothing left to undo.
    EXPECT_FALSE(model.restore_snapshot());
}

TEST(EditorHistory, OlderEntriesDoNotHoldTheDocument) {
    // Each edit inserts one 'y' at byte 50,000, so the text grows from 100,000 bytes to 100,050
    // after the 50 edits.
    EditorText model(std::string(100'000, 'x'));
    for (int i = 0; i < 50; ++i) {
        model.snapshot();
        model.replace_text(50'000, 50'000, "y");
    }
    ASSERT_EQ(model.history().size(), 50u);
    for (std::size_t i = 0; i < model.history().size(); ++i) {
        EXPECT_FALSE(model.history()[i].text) << i;
        EXPECT_LE(model.history()[i].middle.size(), 1u) << i;
    }
    // The newest snapshot was taken before the 50th insertion, when the text had 100,049 bytes.
    EXPECT_EQ(model.newest_snapshot_text().size(), 100'049u)
        << "the newest keeps its difference from the text";
    // Undoing gives back the 100,049-byte text; the entry now newest is the one snapshotted before
    // the 49th insertion, 100,048 bytes.
    ASSERT_TRUE(model.restore_snapshot());
    EXPECT_EQ(model.text().size(), 100'049u);
    ASSERT_TRUE(model.history().back().text) << "the next to undo has its whole text again";
    EXPECT_EQ(model.history().back().text->size(), 100'048u);
}

}  // namespace
}  // namespace quillora_desk::editor_view

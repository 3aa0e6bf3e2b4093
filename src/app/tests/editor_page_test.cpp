/*
 * Drives the editor page through the page-test harness, and also checks some display helpers on
 * their own without it. Fixture tests call open(), then act through h() with clicks, hovers, keys,
 * typing, scrolling and resizing, and change state directly with with_state and with_editor. They
 * then call run_until_parked or draw before asserting, because the page only reacts to input once
 * the harness runs its pending work. To simulate a restart, a test clears state_ and harness_ and
 * calls open() again, and the new start reads the files the last one left in the test home.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "src/app/display_helpers.hpp"
#include "src/app/tests/page_test_support.hpp"
#include "src/app/toolbar_layout.hpp"
#include "src/base/element_ids.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/math/formula.hpp"
#include "src/preview/preview.hpp"
#include "src/widgets/key_hints.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {
namespace {

using editor_view::EditorEvent;
using editor_view::EditorView;
using theme::Theme;

// type_and_save is the fixture's one helper. It inserts the text through the editor, draws one
// forced frame so the edit reaches the page, and parks. It then waits for the resulting write and
// draws again, so that notices set by the save, such as store-notice, are on the page before the
// caller looks for them.
class EditorPageTest : public testing::PageTest {
  protected:
    // Types `text` into the editor and lets its frame and its save go by.
    void type_and_save(std::string_view text) {
        // The edit goes through the editor view in its own context, the same path the editor's own
        // edits take. The save-failure test shows the text landing at the start of a freshly
        // opened document ("ab# Quillora").
        with_editor([&](EditorView& view, ui::Context<EditorView>& cx) {
            view.insert(std::string(text), cx);
        });
        h().draw(true);
        h().run_until_parked();
        // Blocks until the state's pending write is finished, so file and notice assertions after
        // this see the outcome of the save.
        testing::await_write(h(), state());
        h().draw(true);
    }
};

// The variable is cleared first and again at the end, so the scale-based names are checked without
// it and no later test inherits it.
TEST(DisplayHelpers, LogoPathsFollowTheScaleUnlessRawLogosAreAsked) {
    ::unsetenv("QUILLORA_LOGO_RAW");
    // Scale picks the suffix: 1.49 gives 1x while 1.5 already gives 2x, and 2.5 gives 3x, so the
    // step up happens at the half.
    EXPECT_EQ(app::logo_for("logo-light", 2.0f), "img/logo-light-2x.png");
    EXPECT_EQ(app::logo_for("logo-light", 1.49f), "img/logo-light-1x.png");
    EXPECT_EQ(app::logo_for("logo-light", 1.5f), "img/logo-light-2x.png");
    EXPECT_EQ(app::logo_for("logo", 2.5f), "img/logo-3x.png");
    ::setenv("QUILLORA_LOGO_RAW", "", 1);
    EXPECT_EQ(app::logo_for("logo-light", 2.0f), "img/logo-light.png");
    ::unsetenv("QUILLORA_LOGO_RAW");
}

// Builds a time of today at 07:03:00 in local time, so format_time must take the clock form. The
// extra 999 ms stay inside the same second, so the text still reads 07:03.
TEST(DisplayHelpers, TimesOfTodayShowTheClockAndOthersTheDate) {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    std::tm seven = today;
    seven.tm_hour = 7;
    seven.tm_min = 3;
    seven.tm_sec = 0;
    const std::time_t at_seven = std::mktime(&seven);
    EXPECT_EQ(app::format_time(static_cast<std::uint64_t>(at_seven) * 1000 + 999), "07:03");

    std::tm last_year = seven;
    // Moving a year back makes the time not today, so the date form "Mon D" is expected. Setting
    // tm_isdst to -1 lets mktime decide daylight saving for that date instead of keeping today's
    // flag.
    last_year.tm_year -= 1;
    last_year.tm_isdst = -1;
    const std::time_t year_ago = std::mktime(&last_year);
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    EXPECT_EQ(app::format_time(static_cast<std::uint64_t>(year_ago) * 1000),
              std::string(MONTHS[last_year.tm_mon]) + " " + std::to_string(last_year.tm_mday));

    // Millisecond 0 is Jan 1 in UTC but Dec 31 in zones west of it, so either answer passes, and
    // both are in the date form.
    const std::string epoch = app::format_time(0);
    EXPECT_TRUE(epoch == "Jan 1" || epoch == "Dec 31") << epoch;
}

// A plain button gets a 1 px border on the theme background; a primary one gets no border and the
// primary colour. Both use a corner radius 2 less than the theme's.
TEST(DisplayHelpers, ButtonsHaveABorderUnlessPrimary) {
    const Theme theme = Theme::light();
    ui::AnyElement plain = widgets::button("Cancel", theme, false);
    ui::AnyElement primary = widgets::button("OK", theme, true);
    EXPECT_EQ(plain.data()->style.border_widths, ui::Edges<float>::all(1));
    EXPECT_EQ(plain.data()->style.background, theme.background);
    EXPECT_EQ(primary.data()->style.border_widths, ui::Edges<float>::all(0));
    EXPECT_EQ(primary.data()->style.background, theme.primary);
    EXPECT_FLOAT_EQ(plain.data()->style.corner_radii.top_left, theme.radius - 2);
}

// Each handler holds a weak handle to the state and its own id. Here a leave only clears hovered
// while the value still names that handler's id. So after a enters, b enters and a leaves, "doc-1"
// stays, and only b's leave clears it.
TEST_F(EditorPageTest, HoverNamesFollowThePointerWithoutUndoingTheNextEntry) {
    open();
    ui::WeakEntity<AppState> weak = state_.downgrade();
    auto a = app::hover_handler(weak, "doc-0");
    auto b = app::hover_handler(weak, "doc-1");
    a(true, h().window(), app());
    b(true, h().window(), app());
    a(false, h().window(), app());
    EXPECT_EQ(shared().hovered, "doc-1");
    b(false, h().window(), app());
    EXPECT_FALSE(shared().hovered);
}

// Of the six sample rows only the active row 0 shows its delete button at first. Hovering row 3
// adds a second one.
TEST_F(EditorPageTest, RowsShowTheirDeleteButtonWhenActiveOrHovered) {
    open();
    EXPECT_EQ(h().find_all(element_ids::document_row).size(), 6u);
    EXPECT_EQ(h().find_all(element_ids::delete_button).size(), 1u);  // the active row's
    h().hover(element_ids::document_row, 3);
    h().run_until_parked();
    EXPECT_EQ(shared().hovered, "doc-3");
    EXPECT_EQ(h().find_all(element_ids::delete_button).size(), 2u);

    // The button at index 1 is the hovered row 3's, since the active row's comes first. The dialog
    // names index 3 while active stays 0, which shows the click did not also select the row
    // beneath it.
    h().click(element_ids::delete_button, 1);
    h().run_until_parked();
    ASSERT_TRUE(state().overlays.dialog);
    ASSERT_TRUE(state().overlays.dialog->is<Overlay::ConfirmDelete>());
    EXPECT_EQ(std::get<Overlay::ConfirmDelete>(state().overlays.dialog->value).index, 3u);
    EXPECT_EQ(workspace().active, 0u) << "the delete button's click is its own";

    h().click(element_ids::delete_cancel);  // the dialog covers the page until it is cancelled
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);
    // Clicking a row selects it and loads its content into the editor.
    h().click(element_ids::document_row, 2);
    h().run_until_parked();
    EXPECT_EQ(workspace().active, 2u);
    EXPECT_EQ(editor().text(), workspace().docs[2].content);
}

// Row pitch is the distance between two row tops, and gap is pitch minus row height, measured from
// the six real rows before the list is grown.
TEST_F(EditorPageTest, TheDocumentListBuildsOnlyTheRowsInViewWhereTheyWouldBe) {
    open();
    const std::vector<ui::testing::Found> all = h().find_all(element_ids::document_row);
    ASSERT_EQ(all.size(), 6u);
    const float top = all[0].bounds.top();
    const float pitch = all[1].bounds.top() - top;
    const float gap = pitch - all[0].bounds.size.height;

    // Fills the list with 5000 copies of the first document. Fewer than 60 rows being built shows
    // that rows outside the view are skipped.
    constexpr std::size_t COUNT = 5000;
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        const docs::Doc first = s.shared.workspace.docs.front();
        s.shared.workspace.docs.assign(COUNT, first);
        cx.notify();
    });
    EXPECT_LT(h().find_all(element_ids::document_row).size(), 60u);
    // The list is as tall as all its rows would make it.
    const float view = h().bounds("doc-scroll").size.height;
    // The full content height is COUNT rows at pitch, minus the one gap with no row after it, plus
    // the bottom padding. For example, pitch 34 and gap 4 give 5000 × 34 − 4 + 12 = 170008, which
    // max offset plus view height must match.
    EXPECT_NEAR(state().page.sidebar_scroll.max_offset().height + view,
                COUNT * pitch - gap + 12 /* bottom padding */, 0.5f);

    // Scrolled to the middle, each row built is where it would be in the whole list, and
    // hovering it shows its own delete button.
    const ui::Bounds list = h().bounds("doc-scroll");
    // Scrolls the list 150000 px down; the offset is stored as a negative y.
    h().scroll({list.left() + 20, list.top() + 20}, ui::ScrollDelta::pixels({0, -150'000}));
    const float offset = state().page.sidebar_scroll.offset().y;
    ASSERT_NEAR(offset, -150'000, 0.5f);
    // The row whose top is at or just above the view's top is floor(150000 / pitch); three past it
    // lies inside the view. With pitch 34 that is 4411 + 3 = 4414, expected at top + 4414 × 34 −
    // 150000 = top + 76.
    const std::size_t middle = static_cast<std::size_t>(150'000 / pitch) + 3;
    const std::string name = "row-" + std::to_string(middle);
    ASSERT_TRUE(h().find(name));
    EXPECT_NEAR(h().bounds(name).top(), top + static_cast<float>(middle) * pitch + offset, 0.25f);
    h().hover(name);
    EXPECT_EQ(shared().hovered, "doc-" + std::to_string(middle));
    // Only the hovered row's button is built, since the active row 0 is far above the view. The
    // button must sit vertically inside that row.
    const auto buttons = h().find_all(element_ids::delete_button);
    ASSERT_EQ(buttons.size(), 1u) << "the active row is out of view";
    EXPECT_GE(buttons[0].bounds.top(), h().bounds(name).top());
    EXPECT_LE(buttons[0].bounds.bottom(), h().bounds(name).bottom());
}

// Clears both the documents and the active index; the forced draw makes the page show the
// empty-list note.
TEST_F(EditorPageTest, WithoutDocumentsTheListShowsItsNoteAndTheCountsAreZero) {
    open();
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        s.shared.workspace.docs.clear();
        s.shared.workspace.active.reset();
        cx.notify();
    });
    h().draw(true);
    EXPECT_TRUE(h().find("no-documents"));
    EXPECT_TRUE(h().find_all(element_ids::document_row).empty());
}

// Unparsable JSON in the store is moved aside byte for byte at start, and the notice names the new
// path. Its text follows the locale, with locale 2 giving the Japanese form.
TEST_F(EditorPageTest, AStoreMovedAsideIsNamedUntilDismissed) {
    const std::string broken = "[{\"id\": truncated";
    write(docs_path(), broken);
    open();
    ASSERT_TRUE(workspace().notices.moved_store);
    const std::filesystem::path moved = *workspace().notices.moved_store;
    EXPECT_EQ(read(moved), broken);
    EXPECT_TRUE(h().find("store-notice"));
    EXPECT_EQ(workspace().notices.moved_text(shared().locale),
              "docs.json could not be read. It was moved, unchanged, to " + moved.string());
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        s.shared.locale = 2;
        cx.notify();
    });
    EXPECT_EQ(workspace().notices.moved_text(shared().locale),
              "docs.json を読み込めなかったため、そのまま " + moved.string() + " に移動しました");
    // Dismissing clears moved_store and the notice but leaves the moved file as it was.
    h().click("notice-close");
    EXPECT_FALSE(workspace().notices.moved_store);
    EXPECT_FALSE(h().find("store-notice"));
    EXPECT_EQ(read(moved), broken) << "the moved file is left as it is";

    // The next start, nothing having been saved since, names the copy again; typing does not
    // end the notice.
    state_ = {};
    harness_.reset();
    open();
    EXPECT_EQ(workspace().notices.moved_store, moved);
    type_and_save("x");
    EXPECT_TRUE(h().find("store-notice"));
    EXPECT_EQ(read(moved), broken);
}

// Each kind of damage of the list: the entries that can be read are shown, and the notice, which
// says how many and where the original went, stays across a keystroke and a restart.
TEST_F(EditorPageTest, ADamagedStoreShowsItsReadableDocumentsAndSaysHowMany) {
    const docs::Doc one{"doc-1", "One", "# One\n", 1795000000000, 1795000000000};
    const docs::Doc two{"doc-2", "Two", "# Two\n", 1795000000000, 1795000000000};
    const std::string whole = docs::serialize_docs({one, two});
    const auto replaced = [&](std::string_view what, std::string_view with) {
        std::string text = whole;
        return text.replace(text.rfind(what), what.size(), with);
    };
    const std::string stores[] = {
        replaced(",\n    \"updated_at\": 1795000000000", ""),
        replaced("\"created_at\": 1795000000000", "\"created_at\": \"1795000000000\""),
        replaced("\"updated_at\": 1795000000000", "\"updated_at\": 1795000000000.25"),
        whole.substr(0, whole.size() - 2),
    };
    for (const std::string& store : stores) {
        write(docs_path(), store);
        // Each variant is opened twice. The test expects both documents back as written, the
        // original moved unchanged, and the same notice each time. On the second start a keystroke
        // and save must leave the notice up.
        for (int start = 0; start < 2; ++start) {
            open();
            EXPECT_EQ(workspace().docs, (std::vector<docs::Doc>{one, two})) << store;
            ASSERT_TRUE(workspace().notices.moved_store) << store;
            const std::filesystem::path moved = *workspace().notices.moved_store;
            EXPECT_EQ(read(moved), store);
            EXPECT_EQ(workspace().notices.moved_text(shared().locale),
                      "docs.json was damaged: the documents that could be read (2) are shown. The "
                      "original was moved, unchanged, to " +
                          moved.string());
            if (start == 1) {
                type_and_save("x");
                EXPECT_TRUE(h().find("store-notice")) << "a keystroke leaves it";
            }
            state_ = {};
            harness_.reset();
        }
        // Wipes the data directory between variants, so one variant's moved copy or rewritten
        // store cannot affect the next.
        std::filesystem::remove_all(data_dir());
    }
}

// docs.json is a symbolic link to a text file that is not a store. Opening moves the link aside
// and the notice names both paths.
TEST_F(EditorPageTest, ALinkedFileThatIsNoStoreIsLeftAndTheNoticeSaysSo) {
    const std::filesystem::path notes = home_ / "notes.txt";
    write(notes, "notes\n");
    std::filesystem::create_directories(data_dir());
    std::filesystem::create_symlink(notes, docs_path());
    open();
    ASSERT_TRUE(workspace().notices.moved_store);
    const std::string moved = workspace().notices.moved_store->string();
    EXPECT_EQ(workspace().notices.moved_text(shared().locale),
              "docs.json is a link to " + notes.string() +
                  ", which could not be read. The link was moved to " + moved + "; " +
                  notes.string() + " was left untouched");
    EXPECT_TRUE(h().find("store-notice"));
    // After a save the target file still holds its text, and docs.json is no longer a link, so the
    // save wrote through to the data directory, not into notes.txt.
    type_and_save("x");
    EXPECT_EQ(read(notes), "notes\n");
    EXPECT_FALSE(std::filesystem::is_symlink(docs_path()));

    // A linked store whose text needed repair: the first save moves the link, not the file.
    const std::string latin1 = "[[\"a\",\"b\",\"caf\xE9\",1,2]]";
    write(notes, latin1);
    std::filesystem::remove(docs_path());
    std::filesystem::create_symlink(notes, docs_path());
    state_ = {};
    harness_.reset();
    open();
    EXPECT_FALSE(h().find("store-notice"));
    type_and_save("y");
    ASSERT_TRUE(workspace().notices.moved_store);
    EXPECT_EQ(workspace().notices.moved_text(shared().locale),
              "docs.json is a link to " + notes.string() +
                  ", which held text that is not valid UTF-8, shown here with replacement "
                  "characters. The link was moved to " +
                  workspace().notices.moved_store->string() + "; " + notes.string() +
                  " was left untouched");
    EXPECT_EQ(read(notes), latin1);
}

// A session that could not save left a copy; once the store can be written, the next start
// shows its documents, saves them and removes the copy.
TEST_F(EditorPageTest, ANewerRecoveryCopyIsMergedAtStartAndRemovedOnceSaved) {
    const docs::Doc one{"doc-1", "One", "# One\n", 1, 10};
    write(docs_path(), docs::serialize_docs({one}));
    const std::filesystem::path copy =
        home_ / ".local" / "state" / "quillora-desk" / "docs.recovery-7.json";
    const docs::Doc edited{"doc-1", "One", "# One\nedited while read-only", 1, 20};
    write(copy, docs::serialize_docs({edited}));
    std::filesystem::last_write_time(
        copy, std::filesystem::last_write_time(docs_path()) + std::chrono::seconds(2));
    // At start the copy's version replaces the stored one and the merged notice names the copy.
    // Once the write lands, the store holds the edit and the copy is gone.
    open();
    EXPECT_EQ(workspace().docs, std::vector<docs::Doc>{edited});
    EXPECT_EQ(editor().text(), "# One\nedited while read-only");
    EXPECT_TRUE(h().find("merged-notice"));
    EXPECT_EQ(
        workspace().notices.merged_text(shared().locale),
        "Documents that an earlier session could not save were merged in from " + copy.string());
    testing::await_write(h(), state());
    EXPECT_EQ(read(docs_path()), docs::serialize_docs({edited}));
    EXPECT_FALSE(std::filesystem::exists(copy));
    h().click("merged-close");
    EXPECT_FALSE(h().find("merged-notice"));
}

// Same byte problem as the linked case, but in a plain file. Nothing is moved at open, the first
// save moves the original aside, and that notice then survives further typing until closed.
TEST_F(EditorPageTest, AStoreWhoseTextNeededRepairIsNamedOnceTheFirstSaveMovesItAside) {
    const std::string original = "[[\"a\",\"b\",\"caf\xE9\",1,2]]";
    write(docs_path(), original);
    open();
    EXPECT_FALSE(h().find("store-notice")) << "the file stays where it is until it is replaced";
    type_and_save("x");
    ASSERT_TRUE(workspace().notices.moved_store);
    const std::filesystem::path moved = *workspace().notices.moved_store;
    EXPECT_EQ(read(moved), original);
    EXPECT_TRUE(h().find("store-notice"));
    EXPECT_EQ(workspace().notices.moved_text(shared().locale),
              "docs.json held text that is not valid UTF-8, shown here with replacement "
              "characters. The original was moved, unchanged, to " +
                  moved.string());
    // Unlike the samples' notice, it stays while the user types on, until it is dismissed.
    type_and_save("y");
    EXPECT_TRUE(h().find("store-notice"));
    h().click("notice-close");
    EXPECT_FALSE(h().find("store-notice"));
    EXPECT_EQ(read(moved), original);
}

// The first save creates the store. Making the data directory read-only then makes the second save
// fail with permission denied.
TEST_F(EditorPageTest, ASaveThatCannotReachTheStoreKeepsTheEditsAndSaysWhere) {
    open();
    type_and_save("a");
    ASSERT_TRUE(std::filesystem::exists(docs_path()));
    make_read_only(data_dir());
    type_and_save("b");

    ASSERT_TRUE(workspace().notices.save_failure);
    const docs::SaveFailure failure = *workspace().notices.save_failure;
    EXPECT_EQ(failure.folder, data_dir());
    EXPECT_EQ(failure.reason, std::make_error_code(std::errc::permission_denied).message());
    // The failed save's content goes to a recovery copy under the state directory. The copy holds
    // "ab…" while the store keeps the earlier "a…", so nothing typed is lost.
    ASSERT_TRUE(failure.recovery);
    const std::filesystem::path copy = *failure.recovery;
    EXPECT_EQ(copy.parent_path(), home_ / ".local" / "state" / "quillora-desk");
    const auto kept = docs::parse_docs(read(copy));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->docs[0].content->starts_with("ab# Quillora"));
    EXPECT_TRUE(docs::parse_docs(read(docs_path()))->docs[0].content->starts_with("a# Quillora"));
    EXPECT_EQ(workspace().sync, SyncStatus::Error);
    EXPECT_TRUE(h().find("save-failure-notice"));
    const std::string folder = data_dir().string();
    const std::string reason = failure.reason;
    const std::vector<std::string> texts = {
        "Could not save to " + folder + ": " + reason + ". Your documents are kept in " +
            copy.string(),
        "无法保存到 " + folder + "：" + reason + "。你的文档已保存在 " + copy.string(),
        folder + " に保存できませんでした（" + reason + "）。ドキュメントは " + copy.string() +
            " に保管されています"};
    // Locales 0, 1 and 2 each give the failure text in their own language, built from the same
    // folder, reason and copy path.
    for (std::uint8_t locale = 0; locale < 3; ++locale) {
        with_state([&](AppState& s, ui::Context<AppState>&) { s.shared.locale = locale; });
        EXPECT_EQ(workspace().notices.save_failure_text(shared().locale), texts[locale]);
    }

    // Every start while the copy is there names it.
    state_ = {};
    harness_.reset();
    for (int start = 0; start < 2; ++start) {
        open();
        EXPECT_TRUE(h().find("recovery-notice"));
        EXPECT_EQ(
            workspace().notices.recovery_text(shared().locale),
            "Documents that could not be saved in an earlier session are kept in " + copy.string());
        EXPECT_TRUE(docs::parse_docs(read(copy))->docs[0].content->starts_with("ab# Quillora"));
        state_ = {};
        harness_.reset();
    }
    open();
    h().click("recovery-close");
    EXPECT_FALSE(h().find("recovery-notice"));
}

// About 9000 characters of units inside one \pu formula make typesetting slow enough that the
// first frame draws the math block with zero height.
TEST_F(EditorPageTest, ALongFormulaIsDrawnOnceTypesetWithoutHoldingUpTheFrame) {
    open();
    std::string units;
    while (units.size() < 9'000) units += "1.2e3 kJ mol-1 ";
    load("$$\n\\pu{" + units + "}\n$$\n", 0, 0);
    // The frame did not wait for the formula: it stands empty until it is typeset, and the
    // formula's thread then has the page drawn again, without a timer or a frame asked for here.
    EXPECT_EQ(h().bounds("math").size.height, 0.f);
    // Polls at most 2000 times, 2 ms apart (about 4 s), running the harness each time. It ends as
    // soon as the formula thread's redraw gives the block a height.
    for (int i = 0; i < 2'000 && h().bounds("math").size.height == 0.f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h().run_until_parked();
    }
    EXPECT_GT(h().bounds("math").size.height, 10.f);
}

// With an explicit platform the text is fixed. The default form follows the host, so it is only
// checked when built for Linux.
TEST(DisplayHelpers, KeyHintsNameTheKeysOfThePlatformsKeyboard) {
    using widgets::KeyHint;
    EXPECT_EQ(widgets::key_hint(KeyHint::Search, Platform::Linux), "Ctrl K");
    EXPECT_EQ(widgets::key_hint(KeyHint::Switcher, Platform::Linux), "Alt Tab");
    EXPECT_EQ(widgets::key_hint(KeyHint::Search, Platform::MacOS), "⌘K");
    EXPECT_EQ(widgets::key_hint(KeyHint::Switcher, Platform::MacOS), "⌥ Tab");
#ifdef __linux__
    EXPECT_EQ(widgets::key_hint(KeyHint::Search), "Ctrl K");
    EXPECT_EQ(widgets::key_hint(KeyHint::Switcher), "Alt Tab");
#endif
}

// The buttons are inside the window only on the Mac, under the transparent title bar that
// start-up asks for, at a place inside the window.
TEST(DisplayHelpers, WindowButtonsAreInsideOnlyUnderAMacsTransparentTitleBar) {
    ui::TitlebarOptions recorded;
    recorded.appears_transparent = true;
    recorded.traffic_light_position = ui::Point{12, 13.5f};
    EXPECT_TRUE(window_buttons_inside(recorded, Platform::MacOS));
    EXPECT_FALSE(window_buttons_inside(recorded, Platform::Linux));

    ui::TitlebarOptions platform_default = recorded;
    platform_default.traffic_light_position.reset();
    EXPECT_TRUE(window_buttons_inside(platform_default, Platform::MacOS));

    ui::TitlebarOptions screenshots = recorded;
    screenshots.traffic_light_position = ui::Point{-200, -200};
    EXPECT_FALSE(window_buttons_inside(screenshots, Platform::MacOS));

    ui::TitlebarOptions opaque = recorded;
    opaque.appears_transparent = false;
    EXPECT_FALSE(window_buttons_inside(opaque, Platform::MacOS));
}

// On Linux the window manager draws the buttons outside the window: the sidebar's header
// keeps no room for them, in screenshot mode or not.
TEST_F(EditorPageTest, TheSidebarHeaderLeavesRoomOnlyForButtonsInsideTheWindow) {
    open();
    const float normal = h().bounds("brand").left();
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        s.shared.shots = true;
        cx.notify();
    });
    h().draw(true);
    const float expected = window_buttons_inside(h().window().titlebar()) ? 78 : 12;
    EXPECT_FLOAT_EQ(normal, expected);
    if (host_platform() == Platform::Linux) {
        EXPECT_FLOAT_EQ(normal, 12);
    }
    EXPECT_FLOAT_EQ(h().bounds("brand").left(), 12);
}

// Opening the search palette clears text left in its field and focuses it. Opening the encryption
// dialog likewise clears an earlier error.
TEST_F(EditorPageTest, TheSearchBoxOpensThePaletteAndTheStatusBarClicksOpenDialogs) {
    open();
    with_state([](AppState& s, ui::Context<AppState>&) { s.overlays.search.field.text = "typed"; });
    h().click(element_ids::search_box);
    h().run_until_parked();
    ASSERT_TRUE(state().overlays.dialog);
    EXPECT_TRUE(state().overlays.dialog->is<Overlay::Search>());
    EXPECT_EQ(state().overlays.search.field.text, "");
    EXPECT_TRUE(state().overlays.search.field.focus.is_focused(h().window()));

    h().key("escape");  // the palette covers the page until it is closed
    with_state([](AppState& s, ui::Context<AppState>&) { s.overlays.e2ee.error = "old"; });
    h().click(element_ids::encryption_indicator);
    h().run_until_parked();
    EXPECT_TRUE(state().overlays.dialog->is<Overlay::E2ee>());
    EXPECT_FALSE(state().overlays.e2ee.error);
}

// The full-window button's right edge sits 8 px left of the preview pane and its top 8 px below
// the pane's top.
TEST_F(EditorPageTest, TheFullWindowButtonFloatsLeftOfTheDivider) {
    open();
    const ui::Bounds pane = h().bounds("preview-pane");
    const ui::Bounds button = h().bounds(element_ids::full_window_button);
    EXPECT_FLOAT_EQ(button.right(), pane.left() - 8);
    EXPECT_FLOAT_EQ(button.top(), pane.top() + 8);
    h().click(element_ids::full_window_button);
    h().run_until_parked();
    EXPECT_TRUE(state().page.fullscreen);
}

// The full-window preview shows the preview alone below the toolbar, at the place of the
// document it showed; Escape, or its button again, brings the page back at that place.
TEST_F(EditorPageTest, TheFullWindowPreviewShowsThePreviewAloneAndKeepsItsPlace) {
    open(true);
    std::string long_text;
    for (int i = 0; i < 400; ++i) {
        long_text += "Paragraph " + std::to_string(i) + " with words enough to wrap in a pane.\n\n";
    }
    load(long_text, 0, 0);
    const ui::Bounds toolbar = h().bounds("toolbar");
    const ui::ScrollHandle& scroll = state().page.preview_scroll;
    h().scroll(h().bounds("preview-pane").center(), ui::ScrollDelta::pixels({0, -6000}));
    h().draw();
    const float fraction = -scroll.offset().y / scroll.max_offset().height;
    ASSERT_GT(fraction, 0.1f);
    // The first paragraph whose bottom is below the pane's top is the first one visible. Its
    // opening 12 characters must still be visible in the full window.
    const auto first_paragraph = [&] {
        for (const auto& p : h().find_all("paragraph")) {
            if (p.bounds.bottom() > h().bounds("preview-pane").top()) return p.text;
        }
        return std::string();
    };
    const std::string shown = first_paragraph();

    const auto expect_place = [&](const char* how) {
        EXPECT_NEAR(-scroll.offset().y / scroll.max_offset().height, fraction, 0.002f) << how;
    };
    // Tries both ways out: the full-window button and Escape. In full window the preview spans the
    // whole 1280 px width from the toolbar's bottom to the 800 px window bottom, and the sidebar,
    // editor and status bar are gone.
    for (const bool by_escape : {false, true}) {
        h().click(element_ids::full_window_button);
        h().run_until_parked();
        ASSERT_TRUE(state().page.fullscreen);
        EXPECT_FALSE(h().find("sidebar"));
        EXPECT_FALSE(h().find("editor-pane"));
        EXPECT_FALSE(h().find("status-bar"));
        const ui::Bounds pane = h().bounds("preview-pane");
        EXPECT_FLOAT_EQ(pane.left(), 0);
        EXPECT_FLOAT_EQ(pane.size.width, 1280);
        EXPECT_FLOAT_EQ(pane.top(), toolbar.bottom());
        EXPECT_FLOAT_EQ(pane.bottom(), 800);
        expect_place("in the full window");
        EXPECT_NE(first_paragraph().find(shown.substr(0, 12)), std::string::npos)
            << first_paragraph();
        // The toolbar's toggles name what shows: no sidebar.
        h().hover("tb-sidebar");
        h().run_until_parked();
        EXPECT_EQ(h().find("tb-sidebar")->text, "Show sidebar");
        if (by_escape) {
            h().key("escape");
        } else {
            h().click(element_ids::full_window_button);
        }
        h().run_until_parked();
        EXPECT_FALSE(state().page.fullscreen);
        EXPECT_TRUE(h().find("sidebar"));
        EXPECT_TRUE(h().find("editor-pane"));
        expect_place("back beside the editor");
    }

    // The toolbar's toggles leave the full window for what they name.
    const auto leave_by = [&](std::string_view toggle) {
        h().click(element_ids::full_window_button);
        h().run_until_parked();
        h().click(toggle);
        h().run_until_parked();
        EXPECT_FALSE(state().page.fullscreen) << toggle;
    };
    leave_by("tb-sidebar");
    EXPECT_TRUE(state().page.sidebar_open);
    leave_by("tb-preview");
    EXPECT_FALSE(state().page.preview_open);
    EXPECT_TRUE(h().find("editor-pane"));
}

// In a small window the sidebar gives way to the panes, as its toggle would hide it, and comes
// back once there is room; the toggle still shows it meanwhile.
TEST_F(EditorPageTest, AtTheSmallestWindowTheSidebarGivesWayToThePanes) {
    open();
    h().resize(600, 480);
    EXPECT_FALSE(h().find("sidebar"));
    EXPECT_FALSE(state().page.sidebar_open);
    // Half the window each, beside the one-pixel divider.
    EXPECT_GE(h().bounds("editor-pane").size.width, MIN_PANE_WIDTH - PANE_DIVIDER_WIDTH / 2);
    EXPECT_GE(h().bounds("preview-pane").size.width, MIN_PANE_WIDTH - PANE_DIVIDER_WIDTH / 2);
    EXPECT_EQ(h().find_all(element_ids::format_button).size(), 9u)
        << "every formatting button is in the row";
    EXPECT_TRUE(h().find("tb-image"));
    EXPECT_FALSE(h().find("tb-more"));

    // The toggle can still show the sidebar in a small window, and a resize that stays small keeps
    // it. Hidden by its toggle, it stays hidden when the window grows.
    h().click("tb-sidebar");
    h().run_until_parked();
    EXPECT_TRUE(h().find("sidebar")) << "the toggle shows it again";
    h().resize(640, 480);
    EXPECT_TRUE(h().find("sidebar")) << "and it stays while the window stays small";
    h().click("tb-sidebar");
    h().run_until_parked();
    h().resize(1280, 800);
    EXPECT_FALSE(h().find("sidebar")) << "hidden by its toggle, it stays hidden";

    // At 800×600 the sidebar gives way. Hiding the preview leaves the editor alone with room for
    // it, and showing the preview again takes that room away. A sidebar that gave way returns once
    // the window is 1280 wide.
    h().click("tb-sidebar");
    h().run_until_parked();
    h().resize(800, 600);
    EXPECT_FALSE(h().find("sidebar"));
    h().click("tb-preview");
    h().run_until_parked();
    EXPECT_TRUE(h().find("sidebar")) << "the editor alone has room beside it";
    h().click("tb-preview");
    h().run_until_parked();
    EXPECT_FALSE(h().find("sidebar"));
    h().resize(1280, 800);
    EXPECT_TRUE(h().find("sidebar")) << "a sidebar that gave way comes back";
}

// The preview's lines are filled to the width of its column as the page lays the pane out, in
// the frame that lays it out: a new width is drawn once, not first at the width before.
TEST_F(EditorPageTest, ThePreviewIsFilledToItsNewWidthInTheFrameThatLaysItOut) {
    open(true);
    std::string text;
    for (int i = 0; i < 4; ++i) {
        text += "Words around $x_" + std::to_string(i) +
                "^2$ and more words that run on well past the end of one line of the column, so "
                "that the paragraph wraps.\n\n";
    }
    load(text, 0, 0);
    // Each case sets sidebar and full-window state, then a width; widths 1001 and 777 are not
    // round numbers.
    struct Case {
        int width;
        bool sidebar, full_window;
    };
    for (const Case c : {Case{1001, true, false}, Case{1280, false, false}, Case{900, true, true},
                         Case{777, false, false}, Case{1280, true, false}}) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.page.set_sidebar_open(c.sidebar);
            s.page.fullscreen = c.full_window;
            cx.notify();
        });
        h().resize(c.width, 800);
        // frames_drawn not rising while parking means the resize frame already had its final
        // layout and asked for no second frame.
        const int drawn = h().frames_drawn();
        h().run_until_parked();
        EXPECT_EQ(h().frames_drawn(), drawn) << c.width << ": no second frame at the new width";
        // The pane width comes from the page's own formula for that window width, and the column
        // width from the preview's formula for that pane.
        const float pane = state().page.preview_pane_width(static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(h().bounds("preview-pane").size.width, pane) << c.width;
        const ui::Bounds column = h().bounds("preview-column");
        EXPECT_FLOAT_EQ(column.size.width, preview::column_width_in(pane)) << c.width;
        // Filled, each line's words are one text between its formulas; wrapped in the layout,
        // every word would be a text of its own.
        EXPECT_LT(h().texts("paragraph").size(), 8u) << c.width;
        for (const ui::testing::Found& t : h().texts("preview-column"))
            EXPECT_LE(t.bounds.right(), column.right() + 0.5f) << c.width << " " << t.text;
    }
}

// The cache pairs the editor version it was parsed from with the parsed blocks. Here there are
// three blocks: heading, image and display math.
TEST_F(EditorPageTest, ThePreviewFollowsTheEditorAndReparsesOnlyAfterEdits) {
    open(true);
    load("# Title\n\n![a cat](img/logo-1x.png)\n\n$$\nx^2\n$$", 0, 0);
    ASSERT_TRUE(state().page.blocks.cache);
    const std::uint64_t version = state().page.blocks.cache->first;
    EXPECT_EQ(version, editor().version);
    EXPECT_EQ(state().page.blocks.cache->second->size(), 3u);
    ASSERT_TRUE(h().find("math"));

    const markdown::Blocks* parsed = state().page.blocks.cache->second.get();
    // A forced redraw with no edit keeps both the version and the very same blocks object.
    h().draw(true);
    EXPECT_EQ(state().page.blocks.cache->first, version)
        << "a redraw without an edit reuses the blocks";
    EXPECT_EQ(state().page.blocks.cache->second.get(), parsed);

    // Inserting a paragraph at the start bumps the version, so the next frame reparses and finds
    // four blocks.
    with_editor([](EditorView& view, ui::Context<EditorView>& cx) {
        view.snapshot();
        view.replace_range(0, 0, "more\n\n", cx);
    });
    h().draw(true);
    EXPECT_EQ(state().page.blocks.cache->first, editor().version);
    EXPECT_EQ(state().page.blocks.cache->second->size(), 4u);

    // Clicking the picture opens the image dialog with its source and text.
    h().click(element_ids::preview_image, h().find_all(element_ids::preview_image).size() - 1);
    h().run_until_parked();
    ASSERT_TRUE(state().overlays.dialog);
    ASSERT_TRUE(state().overlays.dialog->is<Overlay::Lightbox>());
    EXPECT_EQ(std::get<Overlay::Lightbox>(state().overlays.dialog->value).src, "img/logo-1x.png");
    EXPECT_EQ(std::get<Overlay::Lightbox>(state().overlays.dialog->value).alt, "a cat");
}

// Between frames only the page holds the parse of the text the preview shows: the parse after a
// keystroke then takes its list over, where it lies, instead of copying tens of thousands of
// blocks, however the frames before prepared what lies ahead.
TEST_F(EditorPageTest, AKeystrokeParsesTheTextAgainInThePlaceOfTheParseBefore) {
    open(true);
    std::string text = "# Title\n\n";
    for (int i = 0; i < 400; ++i) text += "Paragraph " + std::to_string(i) + " with $x^2$.\n\n";
    load(text, 0, 0);
    h().run_until_parked();
    ASSERT_TRUE(state().page.blocks.cache);
    // The address of the block list's storage is recorded. Each of three keystrokes must reparse
    // into that same storage rather than a new copy.
    const markdown::Block* storage = state().page.blocks.cache->second->data();
    for (int typed = 0; typed < 3; ++typed) {
        with_editor([](EditorView& view, ui::Context<EditorView>& cx) {
            view.snapshot();
            // Inserts "a" at offset 2, just after "# ", so three keystrokes make the heading
            // "aaaTitle".
            view.replace_range(2, 2, "a", cx);
        });
        h().draw(true);
        h().run_until_parked();
        EXPECT_EQ(state().page.blocks.cache->first, editor().version);
        EXPECT_EQ(state().page.blocks.cache->second->data(), storage) << typed;
    }
    const std::vector<ui::testing::Found> shown = h().texts("preview-column");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().text, "aaaTitle") << "the preview shows the typing";
}

// Typing through the harness reaches the stored document, and the preview typesets the inline
// formula.
TEST_F(EditorPageTest, AFormulaTypedInTheEditorIsTypesetInThePreview) {
    open(true);
    load("", 0, 0);
    h().type("Energy $E=mc^2$ here");
    h().run_until_parked();
    EXPECT_EQ(workspace().docs[0].content, "Energy $E=mc^2$ here");
    const ui::testing::Frame frame = h().render();
    // The formula's segments (it may break after "="), side by side.
    const auto segments = h().find_all("formula");
    // The formula is drawn as two segments placed edge to edge. Their combined width must match
    // the typeset width times the scale factors the test uses.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FLOAT_EQ(segments[0].bounds.right(), segments[1].bounds.left());
    const math::Formula expected = math::typeset("E=mc^2", false);
    ASSERT_GT(expected.width, 0);
    const ui::Bounds b{
        segments[0].bounds.origin,
        {segments[1].bounds.right() - segments[0].bounds.left(), segments[0].bounds.size.height}};
    EXPECT_NEAR(b.size.width, expected.width * 15 * 1.21f, 0.01);
    // Ink inside the canvases: the glyphs were painted.
    int dark = 0;
    for (int y = static_cast<int>(b.top()); y < static_cast<int>(b.bottom()); ++y) {
        for (int x = static_cast<int>(b.left()); x < static_cast<int>(b.right()); ++x) {
            const ui::Rgba c = frame.rgba(x, y);
            dark += c.r + c.g + c.b < 1.5f;
        }
    }
    EXPECT_GT(dark, 30);
}

TEST_F(EditorPageTest, TheEditorsScrollFractionScrollsThePreview) {
    open(true);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "Paragraph " + std::to_string(i) + "\n\n";
    load(long_text, 0, 0);
    const float max = state().page.preview_scroll.max_offset().height;
    ASSERT_GT(max, 1000);
    // An editor Scrolled event with a fraction sets scroll_ratio and moves the preview to
    // -fraction × max offset. The list includes both ends, 0 and 1.
    for (float fraction : {0.5f, 1.0f, 0.0f, 0.25f}) {
        with_editor([&](EditorView&, ui::Context<EditorView>& cx) {
            cx.emit(EditorEvent{EditorEvent::Scrolled{fraction}});
        });
        EXPECT_FLOAT_EQ(state().page.scroll_ratio, fraction);
        EXPECT_FLOAT_EQ(state().page.preview_scroll.offset().y, -fraction * max);
    }
}

// Long documents build only the blocks near the view, wherever the view is: where the editor's
// scrolling puts the preview, and where the wheel over the preview alone moves it.
TEST_F(EditorPageTest, ThePreviewBuildsWhatItShowsWhicheverWayItIsScrolled) {
    open(true);
    std::string long_text;
    for (int i = 0; i < 2000; ++i) long_text += "Paragraph " + std::to_string(i) + "\n\n";
    load(long_text, 0, 0);
    const ui::Bounds pane = h().bounds("preview-pane");
    const auto expect_pane_filled = [&](const char* how) {
        const auto paragraphs = h().find_all("paragraph");
        ASSERT_FALSE(paragraphs.empty()) << how;
        EXPECT_LE(paragraphs.front().bounds.top(), pane.top()) << how;
        EXPECT_GE(paragraphs.back().bounds.bottom(), pane.bottom()) << how;
    };
    with_editor([](EditorView&, ui::Context<EditorView>& cx) {
        cx.emit(EditorEvent{EditorEvent::Scrolled{0.5f}});
    });
    h().draw(true);
    expect_pane_filled("by the editor");

    const float offset = state().page.preview_scroll.offset().y;
    // A 30000 px wheel scroll over the preview moves only the preview's offset: scroll_ratio stays
    // 0.5, and the newly shown region must still be filled.
    h().scroll(pane.center(), ui::ScrollDelta::pixels({0, -30000}));
    h().draw();
    EXPECT_FLOAT_EQ(state().page.preview_scroll.offset().y, offset - 30000);
    EXPECT_FLOAT_EQ(state().page.scroll_ratio, 0.5f) << "the editor stays where it was";
    expect_pane_filled("by the wheel");
}

}  // namespace
}  // namespace quillora_desk::app

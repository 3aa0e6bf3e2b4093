// The search palette and the document switcher.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "src/app/search_index.hpp"
#include "src/app/tests/page_test_support.hpp"
#include "src/base/element_ids.hpp"

namespace quillora_desk::app {
namespace {

using docs::Doc;

std::vector<Doc> numbered_docs(std::size_t count) {
    std::vector<Doc> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = fmt::format("{}", i);
        out.push_back({"doc-" + n, "Title " + n, "Line one of " + n + "\nline two", 0, 0});
    }
    return out;
}

TEST(SearchSnippet, CutsAroundTheFirstMatchOnCharacterBoundaries) {
    const std::string twenty(20, '.');
    const std::string long_tail(100, 'z');
    struct Case {
        std::string content, query, snippet;
    };
    const Case cases[] = {
        // A match at byte 20 starts the snippet at the start; at byte 21, "..." and byte 1.
        {twenty + "match" + long_tail, "match", twenty + "match" + long_tail.substr(0, 60)},
        {"x" + twenty + "match", "match", "..." + twenty + "match"},
        // Near the end the snippet ends with the content; line feeds become spaces.
        {"ab\ncd\nef", "cd", "ab cd ef"},
        // Found in the lower-cased copy, cut from the content as written.
        {"Hello WORLD", "world", "Hello WORLD"},
        // Outer white space of the query is not part of the match.
        {"Hello WORLD", "  world ", "Hello WORLD"},
        // Not found or empty: the first 80 characters.
        {std::string(30, 'a') + "\n" + std::string(79, 'b'), "nothing",
         std::string(30, 'a') + " " + std::string(49, 'b')},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SearchIndex index;
        index.refresh({Doc{"id", "", c.content, 0, 0}});
        EXPECT_EQ(search_snippet(c.content, index.entry(0).lower_content, c.query), c.snippet)
            << c.content;
    }
    // In Chinese text both bounds fall inside characters and move back to their first bytes:
    // the match "目标" is at byte 31, so the cut runs from byte 11 (inside the 中 at 10) to
    // byte 97 (inside the 中 at 96).
    const auto repeat = [](std::string_view text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    const std::string chinese = "a" + repeat("中", 10) + "目标é" + repeat("中", 100);
    EXPECT_EQ(search_snippet(chinese, chinese, "目标"),
              "..." + repeat("中", 7) + "目标é" + repeat("中", 19));
    EXPECT_EQ(search_snippet(chinese, chinese, ""),
              "a" + repeat("中", 10) + "目标é" + repeat("中", 80 - 14));
}

TEST(SearchIndex, LowerCasesOnlyWhatChangedAndFollowsMovedDocuments) {
    std::vector<Doc> docs = numbered_docs(3);
    SearchIndex index;
    index.refresh(docs);
    EXPECT_EQ(index.results("title 1"), (std::vector<std::size_t>{1}));
    const char* kept = index.entry(2).lower_content.data();
    docs[0].content = "Changed MATH";
    docs.insert(docs.begin(), Doc{"new", "Math", "", 0, 0});
    index.refresh(docs);
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index.entry(1).lower_content, "changed math");
    EXPECT_EQ(index.entry(3).lower_content.data(), kept) << "an unchanged document keeps its copy";
    EXPECT_EQ(index.results("math"), (std::vector<std::size_t>{0, 1}));
    docs.erase(docs.begin());
    index.refresh(docs);
    EXPECT_EQ(index.results("math"), (std::vector<std::size_t>{0}));
}

class SearchPaletteTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open();
    }
    void press(std::string_view keystroke) {
        h().key(keystroke);
        h().run_until_parked();
    }
    void set_docs(std::vector<Doc> docs) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.docs = std::move(docs);
            s.shared.workspace.active = 0;
            cx.notify();
        });
    }
};

TEST_F(SearchPaletteTest, AnEmptyQueryListsTheFirst20WithTheirOpeningLines) {
    std::vector<Doc> docs = numbered_docs(25);
    docs[1].content = std::string(100, 'w');
    docs[2].content = "";
    set_docs(docs);
    press("ctrl-k");
    auto rows = h().find_all(element_ids::search_result_row);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_TRUE(rows[0].text.starts_with("Title 0"));
    EXPECT_TRUE(rows[2].text.starts_with("Title 2"));
    const auto snippets = h().find_all("search-snippet");
    EXPECT_EQ(snippets[0].text, "Line one of 0 line two");
    EXPECT_EQ(snippets[1].text, std::string(80, 'w'));
    EXPECT_EQ(rows[2].text.find("Line one"), std::string::npos)
        << "an empty document has no snippet line";
    EXPECT_EQ(snippets[2].text, "Line one of 3 line two");

    // Only the rows near sight are built; scrolling to the end shows the twentieth last.
    const ui::Bounds list = h().bounds("search-scroll");
    h().scroll(list.center(), ui::ScrollDelta::pixels({0, -5000}));
    h().run_until_parked();
    rows = h().find_all(element_ids::search_result_row);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.back().text.starts_with("Title 19"));
    EXPECT_NEAR(rows.back().bounds.bottom(), list.bottom() - 6, 0.5);
    h().click(element_ids::search_result_row, rows.size() - 1);
    h().run_until_parked();
    EXPECT_EQ(workspace().active, 19u);
}

TEST_F(SearchPaletteTest, TypedQueriesFilterEnterOpensTheFirstAndEscapeReturnsToTheEditor) {
    // The fault this guards against: the shortcut moved the focus into a field that was not
    // drawn, so what was typed went nowhere.
    press("ctrl-k");
    EXPECT_TRUE(state().overlays.search.field.focus.is_focused(h().window()));
    h().type("reading");
    EXPECT_EQ(state().overlays.search.field.text, "reading");
    EXPECT_EQ(h().find("field-search")->text, "reading");
    ASSERT_EQ(h().find_all(element_ids::search_result_row).size(), 1u);
    press("enter");
    EXPECT_FALSE(state().overlays.dialog);
    ASSERT_TRUE(workspace().active);
    EXPECT_EQ(workspace().docs[*workspace().active].title, "Reading list");
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));

    const std::size_t before = *workspace().active;
    press("ctrl-k");
    h().type("nothing matches this");
    EXPECT_TRUE(h().find_all(element_ids::search_result_row).empty());
    press("enter");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(workspace().active, before);

    press("ctrl-p");
    press("escape");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_FALSE(h().find("search-palette"));
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
    h().type("x");
    EXPECT_TRUE(editor().text().starts_with("x")) << "the editor has the keys again";
}

TEST_F(SearchPaletteTest, RowsAndTheBackdropClose) {
    press("ctrl-k");
    h().click(element_ids::search_result_row, 3);
    h().run_until_parked();
    EXPECT_EQ(workspace().active, 3u);
    EXPECT_EQ(workspace().recent.front(), workspace().docs[3].id);
    EXPECT_FALSE(state().overlays.dialog);

    press("ctrl-k");
    h().click_at({20, 780});  // beside the panel: the backdrop
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
}

TEST_F(SearchPaletteTest, TheSwitcherListsTheFirstTenInListOrder) {
    set_docs(numbered_docs(12));
    with_state([&](AppState& s, ui::Context<AppState>& cx) {
        s.shared.workspace.set_active(7, h().window(), cx);
    });
    const auto highlighted = [&] {
        const ui::testing::Frame frame = h().render();
        std::vector<std::size_t> out;
        const auto rows = h().find_all(element_ids::switcher_row);
        const ui::Bounds list = h().bounds("switcher-scroll");
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const ui::Bounds b = rows[k].bounds;
            if (b.bottom() > list.bottom()) break;  // scrolled out of sight
            const int x = static_cast<int>(b.left()) + 6;
            const int y = static_cast<int>(b.top() + b.size.height / 2);
            if (frame.pixel(x, y) != 0xffffffffu) out.push_back(k);
        }
        return out;
    };
    // Alt and Tab also types two spaces into a focused editor: keep the titles as they are.
    h().window().blur();
    press("alt-tab");
    const auto rows = h().find_all(element_ids::switcher_row);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_TRUE(rows[k].text.starts_with(fmt::format("Title {}", k))) << k;
    EXPECT_NE(h().find("switcher")->text.find("Alt Tab"), std::string::npos);
    EXPECT_EQ(highlighted(), std::vector<std::size_t>{1});

    // Shift selects the last document, which no row shows.
    press("alt-shift-tab");
    EXPECT_EQ(state().overlays.switcher.selected, 11u);
    EXPECT_TRUE(highlighted().empty());

    h().click_at({20, 780});  // the backdrop takes no click
    h().run_until_parked();
    EXPECT_TRUE(state().overlays.dialog);
    h().click(element_ids::switcher_row, 4);
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(workspace().active, 4u);
}

}  // namespace
}  // namespace quillora_desk::app

// The text-input protocol bridged to Qt's input-method events and queries.

#include <gtest/gtest.h>

#include "ui/tests/test_support.hpp"

namespace {

using ui::Utf16Range;

// A one-line field over the protocol, keeping byte offsets like the editor.
struct Field {
    // UTF-8 text; cursor and anchor are byte offsets into it, and the selection runs from the
    // smaller to the larger of the two, empty when they are equal.
    std::string text;
    std::size_t cursor = 0, anchor = 0;
    // Byte range [first, second) of the composition inside text. replace_and_mark_text_in_range
    // sets it; replace and unmark_text clear it.
    std::optional<std::pair<std::size_t, std::size_t>> marked;
    ui::FocusHandle focus;
    std::vector<std::string> undo;  // texts saved by commits
    // Each character found here is a key the root's capture listener stops, so it never reaches
    // the input handler.
    std::string window_keys;        // keys the root takes before anything else hears them

    explicit Field(ui::Context<Field>& cx) : focus(cx.focus_handle()) {}

    // The protocol speaks UTF-16 units and the field keeps bytes. As the Utf16 test shows, an
    // offset inside a character rounds up to the end of that character, and an offset past the end
    // clamps to the length.
    std::size_t to_byte(std::size_t u16) const { return ui::utf16_to_utf8_offset(text, u16); }
    std::size_t to_u16(std::size_t byte) const { return ui::utf8_to_utf16_offset(text, byte); }

    // Replaces bytes [s, e) and collapses the selection to the end of the insertion, e.g. "ab"
    // with replace(1, 1, "X") gives "aXb" with cursor and anchor at 2. Any composition is dropped,
    // so callers that keep one set it again afterwards.
    void replace(std::size_t s, std::size_t e, std::string_view with) {
        text.replace(s, e - s, with);
        cursor = anchor = s + with.size();
        marked.reset();
    }
    // Chooses the byte range an edit covers: an explicit range first, then the composition, then
    // the selection. A composition therefore replaces itself even while the caret sits elsewhere.
    std::pair<std::size_t, std::size_t> target(std::optional<Utf16Range> r) const {
        if (r) return {to_byte(r->start), to_byte(r->end)};
        if (marked) return *marked;
        return {std::min(cursor, anchor), std::max(cursor, anchor)};
    }

    std::optional<ui::Utf16Selection> selected_text_range(ui::Window&, ui::Context<Field>&) {
        // The last member says whether the selection is reversed, i.e. the cursor lies before the
        // anchor. With anchor 1 and cursor 5 in "a😀b" this gives {1, 3}, not reversed.
        return ui::Utf16Selection{
            {to_u16(std::min(cursor, anchor)), to_u16(std::max(cursor, anchor))}, cursor < anchor};
    }
    std::optional<Utf16Range> marked_text_range(ui::Window&, ui::Context<Field>&) {
        if (!marked) return std::nullopt;
        return Utf16Range{to_u16(marked->first), to_u16(marked->second)};
    }
    std::optional<std::string> text_for_range(Utf16Range r, std::optional<Utf16Range>& adjusted,
                                              ui::Window&, ui::Context<Field>&) {
        std::size_t s = to_byte(r.start), e = to_byte(r.end);
        // Reports the range actually served after snapping to character boundaries, e.g. {2, 3} in
        // "a😀b" becomes bytes 5..5, so the text is empty and adjusted is {3, 3}.
        adjusted = Utf16Range{to_u16(s), to_u16(e)};
        return text.substr(s, e - s);
    }
    void replace_text_in_range(std::optional<Utf16Range> r, std::string_view t, ui::Window&,
                               ui::Context<Field>& cx) {
        auto [s, e] = target(r);
        // The commit path saves the text as it stood before the edit, composition included, which
        // is what the undo check in the composition test reads back.
        undo.push_back(text);
        replace(s, e, t);
        cx.notify();
    }
    void replace_and_mark_text_in_range(std::optional<Utf16Range> r, std::string_view t,
                                        std::optional<Utf16Range> selection, ui::Window&,
                                        ui::Context<Field>& cx) {
        auto [s, e] = target(r);
        // Composing pushes no undo entry. An empty t leaves marked cleared by replace, which is
        // how a cancelled composition disappears.
        replace(s, e, t);
        if (!t.empty()) marked = std::make_pair(s, s + t.size());
        if (selection) {
            std::string_view inserted = t;
            // The selection is in UTF-16 units relative to the inserted text, so it is converted
            // within t and then shifted by the insertion's byte start.
            anchor = s + ui::utf16_to_utf8_offset(inserted, selection->start);
            cursor = s + ui::utf16_to_utf8_offset(inserted, selection->end);
        }
        cx.notify();
    }
    void unmark_text(ui::Window&, ui::Context<Field>&) { marked.reset(); }
    std::optional<ui::Bounds> bounds_for_range(Utf16Range r, ui::Bounds element, ui::Window&,
                                               ui::Context<Field>&) {
        // Fixed metrics: 10 px per UTF-16 unit from the element's left edge, with a 2 × 20 caret.
        // At unit 3 in an element at x 30 this gives x 60.
        return ui::Bounds{{element.origin.x + 10.f * static_cast<float>(r.start), element.origin.y},
                          {2, 20}};
    }
    std::optional<std::size_t> character_index_for_point(ui::Point, ui::Window&,
                                                         ui::Context<Field>&) {
        // Every point maps to index 0.
        return 0;
    }

    ui::AnyElement render(ui::Window&, ui::Context<Field>& cx) {
        auto self = cx.entity();
        return ui::div()
            .size_full()
            .capture_key_down(cx.listener(
                [](Field& f, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<Field>&) {
                    if (f.window_keys.find(e.keystroke.key) != std::string::npos)
                        w.stop_propagation();
                }))
            .child(ui::div().id("field").ml(30).mt(40).w(200).h(20).track_focus(focus).child(
                ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                           [self, focus = focus](ui::Bounds b, ui::Window& w, ui::App&) {
                               // The input handler is registered anew on each paint and only while
                               // focused. Without focus no handler exists, so typed keys are
                               // dropped, and b becomes the element bounds passed to
                               // bounds_for_range.
                               if (focus.is_focused(w))
                                   w.handle_input(focus, ui::element_input_handler(self, b));
                           })
                    .size_full()));
    }
};

struct Fixture : ::testing::Test {
    ui::testing::Harness h;
    // A 300 × 100 window whose root view is a Field.
    ui::Entity<Field> field =
        h.open<Field>({300, 100}, [](ui::Context<Field>& cx) { return Field(cx); });
    const Field& f() { return field.read(h.app()); }
    void focus() {
        h.window().focus(f().focus);
        // Parking lets a frame paint, which registers the input handler; typing straight after
        // focus() depends on this.
        h.run_until_parked();
    }
};

using InputMethod = Fixture;

TEST_F(InputMethod, TypedKeysReachTheHandlerOnlyWhileFocused) {
    h.type("ab");
    EXPECT_EQ(f().text, "");
    EXPECT_FALSE(h.input_method_state().enabled);
    focus();
    EXPECT_TRUE(h.input_method_state().enabled);
    h.type("ab");
    h.key("ctrl-c");  // no text with control held
    h.key("enter");   // control characters are no text
    EXPECT_EQ(f().text, "ab");
}

TEST_F(InputMethod, AKeyTakenOnItsWayDownTypesNothing) {
    focus();
    // A character, not the text "q": g++ 12 at -O3 warns falsely on assigning that literal in
    // place (-Wstringop-overflow, giving a bound past the largest object) when each test source
    // is compiled on its own.
    field.update(h.app(), [](Field& f, ui::Context<Field>&) { f.window_keys = 'q'; });
    h.type("aqb");
    EXPECT_EQ(f().text, "ab");
}

TEST_F(InputMethod, CompositionReplacesItselfUntilCommitted) {
    focus();
    h.type("a");
    // Composing opens at the caret (byte 1), and each later composition replaces the marked range
    // instead of appending to it.
    h.compose("k");
    EXPECT_EQ(f().text, "ak");
    h.compose("\xE3\x81\x8B");  // か
    EXPECT_EQ(f().text, "a\xE3\x81\x8B");
    ASSERT_TRUE(f().marked.has_value());
    // か is three UTF-8 bytes, so the composition covers bytes 1 to 4.
    EXPECT_EQ(*f().marked, std::make_pair(std::size_t{1}, std::size_t{4}));
    h.commit("\xE3\x81\x8B");
    EXPECT_EQ(f().text, "a\xE3\x81\x8B");
    EXPECT_FALSE(f().marked.has_value());
    // The commit's undo entry holds the text just before it, composition included.
    EXPECT_EQ(f().undo.back(), "a\xE3\x81\x8B");
    h.compose("x");
    h.compose("");  // cancelled: the composition text goes away
    EXPECT_EQ(f().text, "a\xE3\x81\x8B");
    EXPECT_FALSE(f().marked.has_value());
}

TEST_F(InputMethod, QueriesReportUtf16PositionsAndTheCaretRectangle) {
    focus();
    field.update(h.app(), [](Field& x, ui::Context<Field>& cx) {
        x.text =
            "a\xF0\x9F\x98\x80"
            "b";  // a😀b: UTF-16 units 0, 1–2, 3
        // 😀 takes bytes 1–4, so byte 1 is UTF-16 unit 1 and byte 5 is unit 3.
        x.anchor = 1;
        x.cursor = 5;
        cx.notify();
    });
    h.run_until_parked();
    auto s = h.input_method_state();
    EXPECT_EQ(s.anchor_position, 1);
    EXPECT_EQ(s.cursor_position, 3);
    EXPECT_EQ(s.surrounding_text,
              "a\xF0\x9F\x98\x80"
              "b");
    EXPECT_EQ(s.current_selection, "\xF0\x9F\x98\x80");
    // bounds_for_range of the caret, given the element's bounds at registration.
    EXPECT_FLOAT_EQ(s.cursor_rectangle.origin.x, 30 + 10 * 3);
    EXPECT_FLOAT_EQ(s.cursor_rectangle.origin.y, 40);
    // A commit replacing relative to the caret, in UTF-16 units.
    h.commit("X", -2, 2);
    // From the caret at unit 3, an offset of −2 and a length of 2 cover units 1–3, which is the
    // whole emoji.
    EXPECT_EQ(f().text, "aXb");
}

TEST(Utf16, OffsetsConvertAtCharacterBoundaries) {
    std::string t =
        "a\xF0\x9F\x98\x80"
        "b\xC3\xA9";  // a 😀 b é
    struct Case {
        std::size_t u16, byte;
    };
    // Unit 2 falls between the two halves of 😀 and rounds up to byte 5; unit 99 clamps to the
    // length, 8.
    for (auto [u16, byte] :
         {Case{0, 0}, Case{1, 1}, Case{2, 5}, Case{3, 5}, Case{4, 6}, Case{5, 8}, Case{99, 8}})
        EXPECT_EQ(ui::utf16_to_utf8_offset(t, u16), byte) << u16;
    // Byte 3 lies inside 😀 and maps to the unit after it, 3.
    for (auto [byte, u16] :
         {Case{0, 0}, Case{1, 1}, Case{5, 3}, Case{6, 4}, Case{8, 5}, Case{3, 3}})
        EXPECT_EQ(ui::utf8_to_utf16_offset(t, byte), u16) << byte;
    // a, b and é take one unit each and 😀 takes two, which makes 5.
    EXPECT_EQ(ui::utf16_length(t), 5u);
    EXPECT_EQ(ui::utf16_length("\xFF\xFE"), 2u);  // malformed bytes count one unit each
}

}  // namespace

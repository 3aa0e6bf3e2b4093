// The editor page: sidebar with the documents and the search box, the toolbar, the editor and
// preview panes side by side, and the status bar.
#include "src/editor_page.hpp"

#include <fmt/format.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <utility>

#include "src/app.hpp"
#include "src/editor_diff.hpp"
#include "src/i18n.hpp"
#include "src/preview.hpp"
#include "src/utf8.hpp"
#include "src/widgets.hpp"

namespace quillora_desk {

namespace page {

namespace {

// The C locale's white space: space, plus tab through carriage return (0x09..0x0D).
bool is_ascii_space(unsigned char byte) {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// The lead bytes of the white-space characters beyond ASCII (U+0085, U+00A0, U+1680,
// U+2000..U+205F, U+3000).
bool may_lead_wide_space(unsigned char byte) {
    // A lead byte listed here that begins no space only costs the slower decoding path. A lead
    // byte left out would let a wide space join the words on both sides in count_text.
    return byte == 0xC2 || byte == 0xE1 || byte == 0xE2 || byte == 0xE3;
}

// Slow path that decodes each character. Every character counts once whatever its byte length, and
// a word begins at each non-space character after white space or the start, since in_word starts
// false. For "a", U+00A0, "b" this gives 3 characters and 2 words.
TextCounts count_decoding(std::string_view text) {
    TextCounts counts;
    bool in_word = false;
    for (std::size_t pos = 0; pos < text.size();) {
        // decode_at sets n to the bytes it consumed. n starts at 1 so that an ASCII byte, which is
        // never decoded, advances by one.
        std::size_t n = 1;
        const auto byte = static_cast<unsigned char>(text[pos]);
        const bool space = byte < 0x80 ? is_ascii_space(byte)
                                       : utf8::is_white_space(utf8::decode_at(text, pos, &n));
        pos += n;
        ++counts.chars;
        counts.words += !space && !in_word;
        in_word = !space;
    }
    return counts;
}

}  // namespace

// The status bar counts the whole document on every frame. Without any byte that can begin a
// white-space character beyond ASCII, both counts come from the bytes alone, sixteen at a time
// where the processor allows: characters are the bytes that are no continuation bytes, words
// the places where a byte that is no ASCII white space follows one that is (or starts the text).
TextCounts count_text(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    TextCounts counts;
    bool after_space = true;  // the start of the text counts as white space
    std::size_t pos = 0;
#if defined(__SSE2__)
    // top_bits and continuation find bytes of the form 10xxxxxx. space, tab and four find ASCII
    // white space, and leads holds the same four lead bytes as may_lead_wide_space.
    const __m128i top_bits = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8(0x09);
    const __m128i four = _mm_set1_epi8(4);
    const __m128i leads[] = {
        _mm_set1_epi8(static_cast<char>(0xC2)), _mm_set1_epi8(static_cast<char>(0xE1)),
        _mm_set1_epi8(static_cast<char>(0xE2)), _mm_set1_epi8(static_cast<char>(0xE3))};
    // Only whole 16-byte blocks are taken here. The scalar loop below finishes the last 0 to 15
    // bytes, with after_space carried across.
    for (; pos + 16 <= size; pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        __m128i lead = _mm_cmpeq_epi8(v, leads[0]);
        for (std::size_t k = 1; k < std::size(leads); ++k)
            lead = _mm_or_si128(lead, _mm_cmpeq_epi8(v, leads[k]));
        // One lead byte anywhere in a block drops the counts so far and recounts the whole text by
        // decoding, because a wide space cannot be told from the bytes alone.
        if (_mm_movemask_epi8(lead) != 0) return count_decoding(text);
        const auto cont = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top_bits), continuation)));
        // 0x09..0x0D: the byte minus 9 is at most 4, unsigned.
        const __m128i shifted = _mm_sub_epi8(v, tab);
        // min_epu8(shifted, 4) equals shifted only where shifted is at most 4. Bytes below 0x09
        // wrap to large values and fail, so 0x0A gives 1 and passes, while 0x08 gives 0xFF and
        // fails.
        const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(shifted, four), shifted);
        const auto spaces = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), controls)));
        // Bit i of before tells whether the byte ahead of byte i is white space: the spaces mask
        // is shifted up one, and bit 0 comes from the previous block's last byte or the text's
        // start. With spaces 0b0010 and after_space true, before is 0b0101.
        const unsigned before = ((spaces << 1) | (after_space ? 1u : 0u)) & 0xFFFFu;
        counts.chars += 16 - static_cast<std::size_t>(__builtin_popcount(cont));
        // A word starts at each non-space byte whose predecessor is space. In valid UTF-8 a
        // continuation byte always follows a non-space lead byte, so a multi-byte character starts
        // at most one word.
        counts.words += static_cast<std::size_t>(__builtin_popcount(~spaces & before & 0xFFFFu));
        // The top bit of spaces is this block's last byte, which the next block or the scalar loop
        // needs for its bit 0.
        after_space = (spaces >> 15) & 1u;
    }
#endif
    // Also the whole count when SSE2 is not available, with the same lead-byte check and the same
    // rules, one byte at a time.
    for (; pos < size; ++pos) {
        const unsigned char byte = bytes[pos];
        if (may_lead_wide_space(byte)) return count_decoding(text);
        const bool is_space = is_ascii_space(byte);
        counts.chars += (byte & 0xC0) != 0x80;
        counts.words += after_space && !is_space;
        after_space = is_space;
    }
    return counts;
}

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Whether the character beginning at pos is white space. pos must be inside the text, and should
// be a character's first byte for the decode to mean anything. n is only the required output of
// decode_at.
bool is_space_at(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    std::size_t n = 1;
    return byte < 0x80 ? is_ascii_space(byte)
                       : utf8::is_white_space(utf8::decode_at(text, pos, &n));
}

// A stretch of text cut at character boundaries, with what its neighbours need to know.
struct Piece {
    // Filled only when piece_of was asked to count. The outer pieces need only their edges.
    TextCounts counts;
    // Empty pieces are skipped by shared_words, so they neither join nor separate the pieces
    // around them.
    bool empty = true;
    bool starts_in_word = false;  // its first character is no white space
    bool ends_in_word = false;    // its last character is no white space
};

// The edges of text[from, to); the counts too when `counted`.
Piece piece_of(std::string_view text, std::size_t from, std::size_t to, bool counted) {
    Piece piece;
    // An empty range stays empty, with zero counts and both edge flags false.
    if (from >= to) return piece;
    piece.empty = false;
    if (counted) piece.counts = count_text(text.substr(from, to - from));
    piece.starts_in_word = !is_space_at(text, from);
    // Backs up over continuation bytes to the last character's first byte, never before from. For
    // a piece ending in "é" (C3 A9), last moves from A9 to C3.
    std::size_t last = to - 1;
    while (last > from && is_continuation(static_cast<unsigned char>(text[last]))) --last;
    piece.ends_in_word = !is_space_at(text, last);
    return piece;
}

// Words that the pieces, laid end to end, share across their seams: a word running over a
// seam was counted once in each piece.
std::size_t shared_words(std::initializer_list<const Piece*> pieces) {
    // For instance, before "ab", removed "c d" and after "e" share 2 words: ab|c and d|e. Their
    // separate counts of 1 + 2 + 1 = 4 minus 2 give the 2 words of "abc de".
    std::size_t shared = 0;
    const Piece* left = nullptr;
    for (const Piece* piece : pieces) {
        // Skipping an empty piece lets its neighbours meet directly, so "ab", "" and "c" still
        // share one word.
        if (piece->empty) continue;
        if (left && left->ends_in_word && piece->starts_in_word) ++shared;
        left = piece;
    }
    return shared;
}

}  // namespace

// Counts the text against the one from the previous call. Only the removed and inserted middles
// are counted, and the unchanged head and tail are handled through their edges alone, so one
// keystroke in a long document costs little per frame. text_ keeps a copy of the last text for the
// next comparison.
TextCounts TextCounter::count(std::string_view text) {
    // Unchanged text returns the stored counts without any scanning.
    if (counted_ && text == text_) return counts_;
    // A full count on the first call or after text that was not valid UTF-8. valid_ decides
    // whether the next call may go incremental, and it is only recomputed here.
    if (!counted_ || !valid_) {
        text_.assign(text);
        counts_ = count_text(text);
        valid_ = utf8::is_valid(text);
        counted_ = true;
        return counts_;
    }
    // Both texts as a common head, a middle that differs and a common tail, cut where both
    // have a character boundary, so that head and tail hold whole characters in either.
    const std::string_view old_text = text_;
    const std::size_t n = old_text.size(), m = text.size();
    std::size_t head = editor_diff::common_prefix(old_text, text);
    // The tail is limited to what is left after the head, so the two never overlap in either text.
    // Old "aa" and new "aaa" give head 2 and tail 0.
    std::size_t tail = editor_diff::common_suffix(old_text, text, std::min(n, m) - head);
    const auto continues = [](std::string_view t, std::size_t pos) {
        return pos < t.size() && is_continuation(static_cast<unsigned char>(t[pos]));
    };
    while (head > 0 && (continues(old_text, head) || continues(text, head))) --head;
    while (tail > 0 && continues(old_text, n - tail)) --tail;
    const std::string_view inserted = text.substr(head, m - tail - head);
    // Setting counted_ to false makes the recursive call take the full-count branch. That branch
    // records valid_ as false, so later edits are counted whole until the text is valid again.
    if (!utf8::is_valid(inserted)) {
        // Counted whole from now on, the way count_text treats broken sequences.
        counted_ = false;
        return count(text);
    }

    // The outer pieces only need their edges to find seams. The removed and added middles are
    // counted from their own bytes.
    const Piece before = piece_of(old_text, 0, head, false);
    const Piece after = piece_of(old_text, n - tail, n, false);
    const Piece removed = piece_of(old_text, head, n - tail, true);
    const Piece added = piece_of(text, head, m - tail, true);
    // The words of head and tail together, from the old total and its seams.
    const std::size_t outer =
        counts_.words - removed.counts.words + shared_words({&before, &removed, &after});
    // For old "ab cd" and new "ab xd": head is "ab ", tail is "d", removed is "c" with 1 word, and
    // removed shares 1 with after. outer = 2 - 1 + 1 = 2. Added "x" has 1 word and shares 1 with
    // after, giving 2 + 1 - 1 = 2 words.
    counts_.words = outer + added.counts.words - shared_words({&before, &added, &after});
    // Characters need no seam correction, because after the cuts no character spans a boundary.
    counts_.chars = counts_.chars - removed.counts.chars + added.counts.chars;
    // Only the middle of text_ is rewritten, so it equals the new text without copying head and
    // tail again.
    text_.replace(head, n - tail - head, inserted);
    return counts_;
}

}  // namespace page

namespace {

// The icon name, translation key and colour shown for one sync status.
struct SyncLook {
    std::string_view icon;
    std::string_view key;
    ui::Hsla color;
};

// Synced, like any status the switch does not name, gets the cloud look after the switch.
SyncLook sync_look(SyncStatus status, const Theme& theme) {
    switch (status) {
        case SyncStatus::Syncing:
            return {"loader-2", "status.syncing", theme::oklch(0.62f, 0.19f, 255, 1)};
        case SyncStatus::Error:
            return {"alert-circle", "status.error", theme.error};
        case SyncStatus::Offline:
            return {"cloud-off", "status.offline", theme::oklch(0.79f, 0.16f, 85, 1)};
        case SyncStatus::Synced:
            break;
    }
    return {"cloud", "status.synced", theme.muted_foreground};
}

// Used as the sidebar header's left padding unless shots is set, in which case the padding is 12.
constexpr float HEADER_LEFT_FOR_WINDOW_BUTTONS = 78;
// The toolbar and the status bar take this much of the window's height from the preview.
constexpr float PREVIEW_CHROME_HEIGHT = 70;

}  // namespace

// Parsed blocks for the editor's text, cached by view version. parsed_ and parsed_text_ keep the
// previous parse and its text so that the next version can be reparsed from them instead of parsed
// from scratch.
markdown::SharedBlocks AppState::current_blocks(const ui::App& cx) {
    const EditorView& view = editor.read(cx);
    // The same version returns the cached blocks without touching the text.
    if (block_cache && block_cache->first == view.version) return block_cache->second;
    // An edit changes a few blocks: the parse of the text before it supplies the others.
    const SharedText text = view.shared_text();
    auto parsed = std::make_shared<const markdown::ParsedSource>(
        parsed_ && parsed_text_ ? markdown::reparse_source(*parsed_, *parsed_text_, *text)
                                : markdown::parse_source(*text));
    // Moving the old parse into a deferred no-op holds it until that call runs, instead of
    // releasing it here in the middle of rendering.
    if (block_cache) {
        // What the edit replaced is freed once this frame is painted.
        ui::App(cx.impl()).defer([retired = std::move(parsed_)](ui::App&) {});
    }
    parsed_ = parsed;
    parsed_text_ = text;
    // The SharedBlocks is built from parsed and a pointer into it, so holding the blocks also
    // holds the whole parse.
    block_cache.emplace(view.version, markdown::SharedBlocks(parsed, &parsed->blocks));
    return block_cache->second;
}

// Builds the page anew on every render from AppState. The sidebar appears only when sidebar_open
// is set, and the preview with its divider only when preview_open is set. The editor pane, toolbar
// and status bar are always present, and the status bar counts the active document each time.
ui::AnyElement AppState::render_editor_page(ui::Window& window, ui::Context<AppState>& cx) {
    const Theme theme = Theme::for_dark(dark);
    // Looks the key up in the current locale and copies the result, so the text does not depend on
    // the lookup's storage.
    const auto t = [&](std::string_view key) { return std::string(i18n::t(locale, key)); };
    const ui::Entity<AppState> self = cx.entity();
    // Each hover handler is tied to a name that hovered is compared with below.
    const auto hover = [&](std::string name) {
        return app::hover_handler(cx.weak_entity(), std::move(name));
    };

    // --- sidebar
    std::optional<ui::AnyElement> sidebar;
    if (sidebar_open) {
        ui::Div header = ui::div()
                             .flex()
                             .flex_row()
                             .items_center()
                             .justify_between()
                             .border_b(1)
                             .border_color(theme.border)
                             .py(ui::Length(4.f))
                             .pr(ui::Length(12.f))
                             .pl(ui::Length(shots ? 12.f : HEADER_LEFT_FOR_WINDOW_BUTTONS));
        header.child(
            ui::div()
                .name("brand")
                .flex()
                .flex_row()
                .items_center()
                .gap(6)
                .child(ui::img(app::logo_for(dark ? "logo" : "logo-light", window.scale_factor()))
                           .size(ui::Length(20.f))
                           .flex_shrink_0())
                .child(ui::div()
                           .text_size(14)
                           .font_weight(600)
                           .text_color(theme.foreground)
                           .whitespace_nowrap()
                           .child(ui::text("Quillora"))));
        header.child(tool_button(
            self, "sb-new", "plus", t("editor.newDocument"),
            [](AppState& s, ui::Window& w, ui::Context<AppState>& c) { s.create_doc(w, c); }));

        // The search box is a clickable div, not an input. A click opens the search overlay, which
        // holds the real field.
        ui::Div search =
            ui::div()
                .id("e10")
                .w_full()
                .h(ui::Length(36.f))
                .flex()
                .flex_row()
                .items_center()
                .gap(8)
                .px(ui::Length(10.f))
                .rounded(theme.radius - 2)
                .border(1)
                .border_color(theme.border)
                .cursor_pointer()
                .text_size(14)
                .text_color(theme.muted_foreground)
                .hover([bg = theme.hover_bg.opacity(0.5f)](ui::StyleRef s) { s.bg(bg); })
                .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                         ui::Context<AppState>& c) { s.open_search(w, c); }))
                .child(widgets::icon("search", 16, theme.muted_foreground))
                .child(ui::div()
                           .flex_1()
                           .min_w(ui::Length(0.f))
                           .whitespace_nowrap()
                           .child(ui::text(t("sidebar.search"))))
                .child(widgets::kbd("⌘K", theme));

        ui::Div list = ui::div()
                           .flex()
                           .flex_col()
                           .gap(2)
                           .pt(ui::Length(0.f))
                           .px(ui::Length(12.f))
                           .pb(ui::Length(12.f));
        // With no documents, a placeholder line takes the list's place.
        if (docs.empty()) {
            list.child(ui::div()
                           .name("no-documents")
                           .w_full()
                           .flex()
                           .justify_center()
                           .py(ui::Length(32.f))
                           .text_size(14)
                           .text_color(theme.muted_foreground)
                           .child(ui::text(t("sidebar.noDocuments"))));
        }
        // Rows are named by index, so hover state belongs to a position in the list rather than to
        // a document.
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const std::string name = fmt::format("doc-{}", i);
            // active is optional, so this holds only when it is set and equals i.
            const bool is_active = active == i;
            const bool is_hovered = hovered == name;
            ui::Div row = ui::div()
                              .id("e11")
                              .relative()
                              .flex()
                              .flex_row()
                              .items_center()
                              .p(ui::Length(8.f))
                              .gap(8)
                              .rounded(theme.radius - 2)
                              .cursor_pointer()
                              .on_hover(hover(name))
                              .on_click(cx.listener(
                                  [i](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                      ui::Context<AppState>& c) { s.set_active(i, w, c); }));
            // The active background wins over the lighter hover one.
            if (is_active)
                row.bg(theme.hover_bg);
            else if (is_hovered)
                row.bg(theme.hover_bg.opacity(0.5f));
            row.child(widgets::icon("file-text", 16, theme.muted_foreground))
                .child(ui::div()
                           .flex()
                           .flex_col()
                           .flex_1()
                           .min_w(ui::Length(0.f))
                           .child(ui::div()
                                      .text_size(14)
                                      .font_weight(500)
                                      .text_color(theme.foreground)
                                      .whitespace_nowrap()
                                      .overflow_hidden()
                                      .child(ui::text(docs[i].title)))
                           .child(ui::div()
                                      .text_size(12)
                                      .text_color(theme.muted_foreground)
                                      .whitespace_nowrap()
                                      .child(ui::text(app::format_time(docs[i].updated_at)))));
            // The delete button exists only on the active or hovered row. Its click only asks for
            // confirmation.
            if (is_active || is_hovered) {
                row.child(ui::div()
                              .id("e12")
                              .size(ui::Length(28.f))
                              .flex_shrink_0()
                              .flex()
                              .items_center()
                              .justify_center()
                              .cursor_pointer()
                              .rounded(theme.radius - 4)
                              .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
                              .on_click(cx.listener(
                                  [i](AppState& s, const ui::ClickEvent&, ui::Window&,
                                      ui::Context<AppState>& c) { s.ask_delete(i, c); }))
                              .child(widgets::icon("trash-2", 14, theme.foreground)));
            }
            list.child(std::move(row));
        }

        // Fixed 256 px width. min_h of 0 lets the list's container shrink in the column, so that
        // the list scrolls inside it instead of growing the sidebar.
        sidebar = ui::div()
                      .name("sidebar")
                      .w(ui::Length(256.f))
                      .h_full()
                      .flex_shrink_0()
                      .flex()
                      .flex_col()
                      .border_r(1)
                      .border_color(theme.border)
                      .bg(theme.background)
                      .child(std::move(header))
                      .child(ui::div()
                                 .flex()
                                 .flex_col()
                                 .gap(8)
                                 .flex_1()
                                 .min_h(ui::Length(0.f))
                                 .pt(ui::Length(12.f))
                                 .child(ui::div().px(ui::Length(12.f)).child(std::move(search)))
                                 .child(ui::div()
                                            .id("doc-scroll")
                                            .flex_1()
                                            .min_h(ui::Length(0.f))
                                            .overflow_y_scroll()
                                            .child(std::move(list))));
    }

    // --- panes
    ui::Div panes =
        ui::div().name("panes").flex().flex_row().flex_1().min_h(ui::Length(0.f)).overflow_hidden();
    panes.child(ui::div()
                    .name("editor-pane")
                    .flex_1()
                    .min_w(ui::Length(0.f))
                    .overflow_hidden()
                    .child(editor));
    // The preview, the full-window button and the divider are built only when the preview is open.
    if (preview_open) {
        const bool full_hovered = hovered == "preview-full";
        ui::Div full =
            ui::div()
                .id("e16")
                .size(ui::Length(28.f))
                .flex()
                .items_center()
                .justify_center()
                .cursor_pointer()
                .rounded(theme.radius - 4)
                .bg(full_hovered ? theme.hover_bg : ui::transparent_black())
                .on_hover(hover("preview-full"))
                .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                         ui::Context<AppState>& c) { s.open_fullscreen(w, c); }));
        // The button's area is always there and clickable, but its icon is drawn only while the
        // pointer is over it.
        if (full_hovered) full.child(widgets::icon("maximize-2", 14, theme.muted_foreground));

        // The image handler keeps only a weak handle to the state, and each click opens the
        // lightbox through it.
        auto open_image = std::make_shared<const std::function<void(
            const std::string&, const std::string&, ui::Window&, ui::App&)>>(
            [weak = cx.weak_entity()](const std::string& src, const std::string& alt, ui::Window&,
                                      ui::App& app) {
                weak.update(app, [&](AppState& s, ui::Context<AppState>& c) {
                    s.open_lightbox(src, alt, c);
                });
            });
        // The preview renders only what falls in its window, given the scroll ratio and the
        // visible height: the viewport minus the toolbar and the status bar.
        ui::AnyElement preview = preview::render_blocks(
            current_blocks(cx), theme, window.text_system(), std::move(open_image), preview_scroll,
            preview::Windowing{scroll_ratio, viewport.height - PREVIEW_CHROME_HEIGHT});

        // A 1 px divider between the panes.
        panes.child(ui::div().w(ui::Length(1.f)).h_full().flex_shrink_0().bg(theme.border));
        panes.child(ui::div()
                        .name("preview-pane")
                        .relative()
                        .flex_1()
                        .min_w(ui::Length(0.f))
                        .overflow_hidden()
                        // The full-window button floats over the editor pane, 8 px left of the
                        // divider and 8 px below the top, in the window's top layer.
                        .child(ui::div()
                                   .absolute()
                                   .top(ui::Length(0.f))
                                   .left(ui::Length(0.f))
                                   .child(ui::anchored()
                                              .anchor(ui::Corner::TopRight)
                                              .offset({-8, 8})
                                              .child(std::move(full))))
                        .child(std::move(preview)));
    }

    // --- status bar
    std::string_view content;
    // With no active document, or an index past the end, content stays empty and both counts are
    // 0.
    if (active && *active < docs.size()) content = docs[*active].content;
    // Called on every frame. The counter only recounts what changed since the last call.
    const page::TextCounts counts = status_counter_.count(content);
    const ui::Hsla e2ee_color =
        e2ee_verified ? theme::oklch(0.63f, 0.16f, 145, 1) : theme.muted_foreground;
    const SyncLook look = sync_look(sync, theme);
    ui::Div status =
        ui::div()
            .name("status-bar")
            .flex()
            .flex_row()
            .items_center()
            .gap(16)
            .border_t(1)
            .border_color(theme.border)
            .py(ui::Length(6.f))
            .px(ui::Length(16.f))
            .text_size(12)
            .text_color(theme.muted_foreground)
            .whitespace_nowrap()
            .child(ui::text(fmt::format("{} {}", counts.words, t("status.words"))))
            .child(ui::text(fmt::format("{} {}", counts.chars, t("status.chars"))))
            .child(ui::div().flex_1())
            .child(
                ui::div()
                    .id("e15")
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(4)
                    .cursor_pointer()
                    .text_color(e2ee_color)
                    .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                             ui::Context<AppState>& c) { s.open_e2ee(w, c); }))
                    .child(widgets::icon(e2ee_verified ? "shield-check" : "shield", 12, e2ee_color))
                    .child(ui::text(t(e2ee_verified ? "status.encrypted" : "status.notEncrypted"))))
            .child(ui::div()
                       .name("sync")
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(4)
                       .text_color(look.color)
                       .child(widgets::icon(look.icon, 12, look.color))
                       .child(ui::text(t(look.key))));

    return ui::div()
        .name("editor-page")
        .size_full()
        .flex()
        .flex_row()
        .bg(theme.background)
        .text_color(theme.foreground)
        .font_family(std::string(widgets::UI_FONT))
        .child(std::move(sidebar))
        .child(ui::div()
                   .name("main-column")
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w(ui::Length(0.f))
                   .child(render_toolbar(cx))
                   .child(std::move(panes))
                   .child(std::move(status)));
}

// Each opening starts with an empty query, the cursor at 0 and the first result selected, and
// gives the field keyboard focus before redrawing.
void AppState::open_search(ui::Window& window, ui::Context<AppState>& cx) {
    overlay = Overlay{Overlay::Search{}};
    search_field.text.clear();
    search_field.cursor = 0;
    search_selected = 0;
    window.focus(search_field.focus);
    cx.notify();
}

// Only records which index the dialog is about. Nothing is deleted here.
void AppState::ask_delete(std::size_t index, ui::Context<AppState>& cx) {
    overlay = Overlay{Overlay::ConfirmDelete{index}};
    cx.notify();
}

// The flag is kept for the dialogs and Escape; the page's layout does not change with it.
void AppState::open_fullscreen(ui::Window&, ui::Context<AppState>& cx) {
    fullscreen = true;
    cx.notify();
}

// Clears an earlier error so that the dialog opens without it.
void AppState::open_e2ee(ui::Window&, ui::Context<AppState>& cx) {
    e2ee_error.reset();
    overlay = Overlay{Overlay::E2ee{}};
    cx.notify();
}

// The image source and alt text move into the overlay, which owns them while the lightbox is open.
void AppState::open_lightbox(std::string src, std::string alt, ui::Context<AppState>& cx) {
    overlay = Overlay{Overlay::Lightbox{std::move(src), std::move(alt)}};
    cx.notify();
}

}  // namespace quillora_desk

// The platform text-input bridge: typed text, input-method composition and the candidate
// window's position. The platform counts UTF-16 units; everything else here counts bytes, and
// the conversion (the shared converter, with a memo of the last offset converted) happens in this
// file only.
#include <algorithm>

#include "morva-types/src/utf8.hpp"
#include "src/editor_view/editor_view.hpp"
#include "src/editor_view/paint.hpp"

namespace quillora_desk::editor_view {

namespace utf8 = morva_types::utf8;

// Converts a UTF-16 offset from the platform into a byte offset of the current text, then passes
// it through clamp_offset.
std::size_t EditorView::byte_offset(std::size_t utf16) const {
    return clamp_offset(utf8::utf16_to_utf8_offset(text(), utf16));
}

std::size_t EditorView::utf16_offset(std::size_t byte) const {
    // Counted on from the last offset converted in this version of the text: the platform's
    // queries of one frame ask about positions close to each other.
    byte = clamp_offset(byte);
    // The memo keeps the last byte offset converted and its UTF-16 count. It restarts at 0,0 when
    // the version or the string's address changes, since the count would then describe another
    // text.
    Utf16Memo& memo = utf16_memo_;
    if (memo.version != version || memo.text != &text()) {
        memo = {version, &text(), 0, 0};
    }
    // Counts only the units between the memo's byte and the one asked for, forward or back. For
    // example, if the memo holds byte 10 at 8 units, asking for byte 14 adds the units in bytes
    // 10..14, and the memo then moves to 14.
    if (byte >= memo.byte) {
        memo.units += utf8::utf16_units_between(text(), memo.byte, byte);
    } else {
        memo.units -= utf8::utf16_units_between(text(), byte, memo.byte);
    }
    memo.byte = byte;
    return memo.units;
}

// Chooses the platform's range if one is given, otherwise the marked composition, otherwise the
// selection. Each pair is ordered, so a reversed range still yields start <= end.
std::pair<std::size_t, std::size_t> EditorView::input_target(
    std::optional<ui::Utf16Range> range) const {
    if (range) {
        const std::size_t a = byte_offset(range->start), b = byte_offset(range->end);
        return {std::min(a, b), std::max(a, b)};
    }
    if (marked_range) {
        const std::size_t a = clamp_offset(marked_range->first);
        const std::size_t b = clamp_offset(marked_range->second);
        return {std::min(a, b), std::max(a, b)};
    }
    return {selection_start(), selection_end()};
}

std::optional<ui::Utf16Selection> EditorView::selected_text_range(ui::Window&,
                                                                  ui::Context<EditorView>&) {
    // The flag is true for a backward selection, where the caret lies before the anchor.
    return ui::Utf16Selection{{utf16_offset(selection_start()), utf16_offset(selection_end())},
                              cursor < anchor};
}

std::optional<ui::Utf16Range> EditorView::marked_text_range(ui::Window&, ui::Context<EditorView>&) {
    if (!marked_range) return std::nullopt;
    return ui::Utf16Range{utf16_offset(marked_range->first), utf16_offset(marked_range->second)};
}

std::optional<std::string> EditorView::text_for_range(ui::Utf16Range range,
                                                      std::optional<ui::Utf16Range>& adjusted,
                                                      ui::Window&, ui::Context<EditorView>&) {
    const std::size_t a = byte_offset(range.start), b = byte_offset(range.end);
    const std::size_t from = std::min(a, b), to = std::max(a, b);
    // Reports back, in UTF-16 units, the range actually read after its ends were converted and
    // ordered.
    adjusted = ui::Utf16Range{utf16_offset(from), utf16_offset(to)};
    return text().substr(from, to - from);
}

void EditorView::replace_text_in_range(std::optional<ui::Utf16Range> range, std::string_view text,
                                       ui::Window&, ui::Context<EditorView>& cx) {
    const auto [start, end] = input_target(range);
    // Each committed insertion is its own undo step, recorded before the edit.
    snapshot();
    replace_range(start, end, text, cx);
}

void EditorView::replace_and_mark_text_in_range(std::optional<ui::Utf16Range> range,
                                                std::string_view composed,
                                                std::optional<ui::Utf16Range> selection,
                                                ui::Window&, ui::Context<EditorView>& cx) {
    const auto [start, end] = input_target(range);
    // Composition updates are no undo steps, but the text a new composition replaces must
    // stay recoverable.
    if (!marked_range && start < end) snapshot();
    // Repaired here because the marked span and selection below are measured in the inserted
    // bytes.
    const std::string inserted =
        utf8::is_valid(composed) ? std::string(composed) : utf8::repaired(composed);
    replace_range(start, end, inserted, cx);
    // An empty composition sets no marked range.
    if (!inserted.empty()) {
        marked_range = std::pair{start, start + inserted.size()};
    }
    // The platform gives the selection in UTF-16 units within the composed text. It is converted
    // inside the inserted string and then shifted by start.
    if (selection) {
        const auto within = [&](std::size_t units) {
            return utf8::utf16_to_utf8_offset(inserted, units);
        };
        anchor = start + within(selection->start);
        cursor = start + within(selection->end);
    }
}

void EditorView::unmark_text(ui::Window&, ui::Context<EditorView>&) {
    marked_range.reset();
}

std::optional<ui::Bounds> EditorView::bounds_for_range(ui::Utf16Range range,
                                                       ui::Bounds element_bounds,
                                                       ui::Window& window,
                                                       ui::Context<EditorView>&) {
    const std::size_t b = byte_offset(range.start);
    const std::optional<std::size_t> index = layout->vline_containing(b);
    if (!index) return std::nullopt;
    // Only the visual line holding the range's start is shaped. The box returned is 2 pixels wide
    // at that glyph position and as tall as the line.
    const VLine line = layout->vlines[*index];
    // Colours do not move glyphs: the light palette serves for positions.
    const VLineShape shape = shape_vline(text(), line, theme::Theme::light(), window.text_system());
    const float x = shape.shaped.x_for_index(b - shape.start);
    // Moves the line's layout y into window space: the element's top plus the top margin, less the
    // scroll.
    const float top = element_bounds.origin.y + TOP_MARGIN + line.y - scroll_y;
    return ui::Bounds{{geometry(element_bounds).x0 + x, top}, {2, line.height}};
}

std::optional<std::size_t> EditorView::character_index_for_point(ui::Point point, ui::Window&,
                                                                 ui::Context<EditorView>& cx) {
    // If no bounds have been recorded yet, an empty box at the point itself is used.
    const ui::Bounds bounds = last_bounds->value_or(ui::Bounds{point, {0, 0}});
    return utf16_offset(index_for_point(point, bounds, cx));
}

}  // namespace quillora_desk::editor_view

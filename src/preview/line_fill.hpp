// A planned line (line_plan.hpp) set in lines of a known width: its fragments go on a line while
// they fit, as a row wrapping between them would set them, and nothing reaches past the width. A
// word wider than the line is cut between characters as the text layout cuts one; a formula
// wider than the line, in segments that are, has a line of its own in which it scrolls sideways.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "src/preview/line.hpp"
#include "src/preview/line_plan.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

// One element of a fragment, by what the plan holds: a text (the plan's own, or one made for the
// lines), a segment of a formula, a formula's source (shown for its error, or as its placeholder),
// or an image chip.
struct ItemRef {
    enum class Kind : unsigned char { Text, Formula, Source, Chip } kind;
    const PlannedText* text = nullptr;
    const PlannedFormula* formula = nullptr;
    const PlannedImage* image = nullptr;
    std::size_t segment = 0;  // of the formula
    std::optional<float> width = std::nullopt;
};

// A fragment of a line between two places where the line may break: a word, or, of a word whose
// formula breaks, what lies with one segment of the formula.
struct LineFragment {
    // How a fragment too wide for any line is set on the line of its own it has: a formula
    // scrolls sideways, a formula's source wraps.
    enum class Overflow : unsigned char { None, Scrolls, Wraps };

    std::vector<ItemRef> items;
    float room_after = 0;
    std::optional<float> width;  // with the room after, when every item's width is fixed
    Overflow overflow = Overflow::None;
};

// The plan's fragments set in lines of one width, the texts a line holds one after another
// joined, so that a paragraph of CJK, which may break after every character, is a few elements
// a line rather than one a character.
struct FilledLines {
    float width = 0;
    std::deque<PlannedText> texts;  // made for the lines: joined, or cut out of a long word
    std::vector<std::vector<LineFragment>> lines;
};

// The fragments of a line's words, in order.
std::vector<LineFragment> fragments_of(const LinePlan& plan, const LineStyle& style);

// The fragments in lines of at most `width`, or nothing when a width is not known (the row then
// wraps in the layout). Words are cut with `text_system`; without one a word wider than the line
// has a line of its own.
std::shared_ptr<const FilledLines> fill_lines(std::vector<LineFragment> fragments, float width,
                                              const LineStyle& style, ui::TextSystem* text_system);

}  // namespace quillora_desk::preview

// The preview's bridge to the math engine: a formula's TeX to a laid-out display list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "morva-types/src/display_item.hpp"

namespace quillora_desk::math {

using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;

// Bytes [start, end) of a formula's source.
struct SourceSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

// One formula, in em of its base size; empty when the source does not parse, and then it keeps
// the parse error's message, for the page to show the source in its place, with the bytes of
// the source the error names when it names any.
struct Formula {
    DisplayList list;
    float width = 0;
    float height = 0;  // above the baseline
    float depth = 0;   // below the baseline
    std::optional<std::string> error;
    std::optional<SourceSpan> error_span;

    static Formula empty() { return {}; }
};

// Typesets a formula: runs the parser, the layout (display or text style, black, base size) and
// the conversion to a display list. A parse error gives an empty formula with the error's message
// and span.
Formula typeset(std::string_view source, bool display);

}  // namespace quillora_desk::math

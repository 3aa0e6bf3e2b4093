#pragma once

// What is drawn across, around or under laid-out content: cancellation strokes, the actuarial
// and phase angles, slashed symbols, \centernot and the underline of a finished box.

#include <optional>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

// \cancel, \bcancel, \xcancel or \sout (the label) over the body.
LayoutBox layout_cancel(std::string_view label, const ParseNode& body,
                        const ScopedOptions& options);

// \angl: a roof over the body that comes down on its right.
LayoutBox layout_angl(const ParseNode& body, const ScopedOptions& options);

// \phase: the body under a line that ends in a slanted stroke on its left.
LayoutBox layout_phase(const ParseNode& body, const ScopedOptions& options);

// \slashed: a slash through the body, laid out in `font` when one is given.
LayoutBox layout_slashed(const ParseNode& body, const ScopedOptions& options,
                         std::optional<FontId> font = std::nullopt);

// \centernot: the negation bar centred on the body, laid out in `font` when one is given.
LayoutBox layout_centernot(const ParseNode& body, const ScopedOptions& options,
                           std::optional<FontId> font = std::nullopt);

// A rule under a box that is already laid out, a little below its depth, in `color`.
LayoutBox layout_underline_laid_out(LayoutBox box, MathStyle style, Color color);

}  // namespace morva_layout::engine

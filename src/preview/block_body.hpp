// The body of one block of the preview, by its kind: heading, paragraph, list, quote, code,
// display formula, rule or table.
#pragma once

#include <cstddef>
#include <utility>

#include "src/markdown/blocks.hpp"
#include "src/preview/line.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

class PreviewState;

// The lines of a long paragraph, list (its items) or quote that a body holds: [first, second),
// the second as large as the block's count or larger for all of them.
using LineRange = std::pair<std::size_t, std::size_t>;

// The body of `block`, holding its `lines`, in the text style of the column (in_column_text),
// for the preview of `state`.
ui::AnyElement block_body(PreviewState& state, const markdown::Block& block, LineRange lines,
                          const theme::Theme& theme, BodyMetrics metrics,
                          const ImageCallback& on_image);

// The body font's metrics at the body size, and the text system that measured them.
BodyMetrics measure_body_font(ui::TextSystem& text_system, const theme::Theme& theme);

// `element` with the text style the column gives the blocks in it.
ui::Div in_column_text(ui::Div element, const theme::Theme& theme);

}  // namespace quillora_desk::preview

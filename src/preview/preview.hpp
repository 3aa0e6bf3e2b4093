// The preview pane: the document's blocks as one element tree, a centred column at most 600 px
// wide in a vertical scroller. Long documents render only the blocks near the visible part and
// stand spacers in for the rest, sized from height estimates (placement.hpp).
#pragma once

#include <optional>

#include "src/markdown/blocks.hpp"
#include "src/preview/line.hpp"
#include "src/preview/placement.hpp"
#include "src/preview/preview_state.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

// The scroller is bound to `scroll`, whose offset the workspace sets to follow the editor and
// the wheel moves. Given the height the preview is seen in, a long document builds only the
// blocks near where `scroll` stands. Given the width the page lays the preview's pane out at, the
// lines are filled to the width of the column in it (column_width_in) as the frame is built;
// without one they wrap in the layout. The list is shared, not copied: the page hands over its
// cached parse on every frame, and the elements keep nothing of it beyond the frame.
// `edit` tells how the list came from the one rendered before (see BlockEstimates). What the
// preview keeps from frame to frame is `state`, which the caller owns.
ui::AnyElement render_blocks(PreviewState& state, markdown::SharedBlocks blocks,
                             const theme::Theme& theme, ui::TextSystem& text_system,
                             ImageCallback on_image, const ui::ScrollHandle& scroll,
                             std::optional<float> visible_height,
                             std::optional<float> pane_width = std::nullopt,
                             const std::optional<markdown::BlockEdit>& edit = std::nullopt);

// The width of the column the blocks stand in, in a pane `pane_width` wide: the pane less the
// scroller's padding, at most COLUMN_WIDTH.
float column_width_in(float pane_width);

}  // namespace quillora_desk::preview

/*
 * Moves the preview's formula, line-plan, error-hover and sideways-scroll stores on to the next
 * frame together.
 */
#include "src/preview/preview_state.hpp"

namespace quillora_desk::preview {

void PreviewState::next_frame() {
    formulas.next_frame();
    plans.next_frame();
    error_hover.next_frame();
    side_scrolls.next_frame();
}

}  // namespace quillora_desk::preview

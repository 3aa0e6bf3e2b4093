// What one preview keeps from frame to frame: the formulas typeset lately, the plans of the lines
// with formulas, the sideways scrollers, the formula error under the pointer, the estimates that
// choose the blocks of a long document, and the work prepared ahead of the next frames. The page
// that shows the preview owns it and hands it to render_blocks; the element handlers and the work
// done between frames reach it through a weak handle, and do nothing once it is gone.
#pragma once

#include <cstdint>
#include <memory>

#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/look_ahead.hpp"
#include "src/preview/placement.hpp"
#include "src/preview/side_scroll.hpp"

namespace quillora_desk::preview {

class WorkDeadline;

// Made by std::make_shared: what outlives a frame holds it by weak_from_this().
class PreviewState : public std::enable_shared_from_this<PreviewState> {
  public:
    PreviewState() = default;
    PreviewState(const PreviewState&) = delete;
    PreviewState& operator=(const PreviewState&) = delete;

    // Called once per preview frame, before its blocks are built: what the frame before last
    // used and the last did not is let go.
    void next_frame();

    FormulaCache formulas;
    LinePlans plans;
    SideScrolls side_scrolls;
    ErrorHover error_hover;
    BlockEstimates estimates;
    LookAhead look_ahead;

    // While blocks are built, what they record, and the deadline of work done ahead of need;
    // each set by the object that stands for it while it lives (formula_view.hpp, line_plan.hpp,
    // work_deadline.hpp).
    CanvasRecord* canvas_record = nullptr;
    PlanRecord* plan_record = nullptr;
    WorkDeadline* deadline = nullptr;
};

}  // namespace quillora_desk::preview

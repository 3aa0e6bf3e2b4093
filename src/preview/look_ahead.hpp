// Between frames the preview gets ready what the next frames will likely show: the blocks
// beyond those a frame built, as far as two of the last steps (and at least a view's height), on
// the side the view moves to, or on both sides while it stands. Their formulas are typeset, their
// rows planned, their texts shaped as the layout will shape them and the glyphs of their formulas
// as painting will (those of the formulas in the window too, for painting shapes only the ones
// that show), so that a scroll step finds all of that in the caches and the frame after the input
// only lays out and paints.
//
// The work is done after frames, never in one, in turns that end before the next timer is due
// (the next step of a task, such as the benchmark's next input, then starts on time); a turn
// that ends inside a block leaves it between the words of a line it plans or the texts it
// shapes, and the next turn goes on from there. What was prepared stays in the caches by being
// prepared again after every frame (then it costs lookups), and it stops when the blocks within
// reach are ready: a frame that moves the window brings the next ones.
//
// Once those are ready, the formulas of the rest of the document are typeset once each, nearest
// first and up to a number of them: what a kind of formula needs the first time it is set (the
// chemistry tables, loaded on the first \ce) is then loaded before a frame has to wait for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "src/markdown/blocks.hpp"
#include "src/preview/block_body.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/line.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/placement.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

class PreviewState;

class LookAhead {
  public:
    using Clock = std::chrono::steady_clock;

    // What a frame built.
    struct Built {
        markdown::SharedBlocks blocks;
        WindowRange range;
        Windowing view;  // that the window was chosen for
        // How the list came from the one before (a list that did not is another document,
        // or a view of it that begins afresh).
        std::optional<markdown::BlockEdit> edit;
        // The formulas in the window: painting shapes the glyphs only of those that show.
        std::vector<CanvasRecord::Painted> formulas;
    };
    // Makes the list of what to prepare after the frame that built `window` with `theme` and
    // `metrics`.
    void built(Built window, const theme::Theme& theme, BodyMetrics metrics);
    // Prepares a block, and more until `deadline`, into the caches of `state` (whose look-ahead
    // this is), with the text system of the application that drew the frame; whether any are
    // left.
    bool prepare(PreviewState& state, ui::TextSystem& text_system, Clock::time_point deadline);
    [[nodiscard]] bool pending() const {
        return !formulas_.empty() || next_ < targets_.size() || warming();
    }

    // A round of preparing begins with each frame; the round before it ends there.
    std::uint64_t next_round() { return ++round_; }
    // Ends the round and lets go of the list it prepared from, before the page hands over the
    // list of the next frame: held by nobody else, the earlier parse gives its blocks over to
    // the parse of an edit instead of having them all copied.
    void let_go_of_blocks();
    [[nodiscard]] std::uint64_t round() const { return round_; }

  private:
    // What a turn prepares: a block, or the lines of a long one.
    struct Target {
        std::size_t block = 0;
        LineRange lines{0, WindowRange::ALL_LINES};
    };
    // How far the view moved since the frame before (0 for another view of the document).
    float view_step(const Built& window, bool same_view);
    void add_below(const WindowRange& range, float reach);
    void add_above(const WindowRange& range, float reach);
    // Adds block `i`, or of a long block its lines from `edge` on (`down`) or before `edge`,
    // until `covered` reaches `reach`.
    void add_block(std::size_t i, std::size_t edge, bool down, float reach, float& covered);
    // Whether the target was prepared whole before the deadline.
    bool prepare(PreviewState& state, const Target& target, Clock::time_point deadline);
    [[nodiscard]] bool warming() const;
    // Typesets the formulas of the next block to warm up, below or above in turn.
    void warm_next_block(FormulaCache& formulas);
    void prepare_glyphs(const std::vector<CanvasRecord::Painted>& formulas) const;

    markdown::SharedBlocks blocks_;
    std::optional<theme::Theme> theme_;
    BodyMetrics metrics_;
    ui::TextStyle column_;  // the text style the blocks inherit
    std::vector<CanvasRecord::Painted> formulas_;
    // The plans of the lines prepared last, the latest at the back.
    static constexpr std::size_t MOST_HELD_PLANS = 4096;
    std::deque<SharedLinePlan> held_plans_;
    // The texts prepared last, likewise.
    static constexpr std::size_t MOST_HELD_TEXTS = 4096;
    std::deque<ui::HeldText> held_texts_;
    std::vector<Target> targets_;
    std::size_t next_ = 0;
    std::optional<float> last_offset_;
    // The view has stood, its list unchanged, since it was opened.
    bool untouched_ = false;
    std::uint64_t list_id_ = 0;
    // The next blocks whose formulas to warm up: below (from it on) and above (before it).
    std::size_t warm_below_ = 0;
    std::size_t warm_above_ = 0;
    std::size_t warmed_ = 0;  // formulas typeset so far for this view of the document
    bool warm_below_next_ = true;
    std::uint64_t round_ = 0;
};

// Has the look-ahead of `state` prepare after the frame being drawn, and on the loop's next turns
// while it has more to do: called once per frame by the page that renders the preview, after
// render_blocks.
void look_ahead_after_frame(PreviewState& state, ui::App& app);

}  // namespace quillora_desk::preview

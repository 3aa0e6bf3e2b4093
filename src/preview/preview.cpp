// The preview's element tree: the scroller, the centred column and the blocks in it.
#include "src/preview/preview.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "src/preview/block_body.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/line_plan.hpp"
#include "src/preview/look_ahead.hpp"
#include "src/preview/side_scroll.hpp"

namespace quillora_desk::preview {

using markdown::Block;
using markdown::Blocks;
using markdown::SharedBlocks;

namespace {

constexpr ui::Edges<float> SCROLLER_PADDING{40, 32, 64, 32};

// How far down the column the top of the view is: the scroller's own position, whether the
// editor or the wheel put it there. Up to the first block built, the column is laid out by the
// estimates, so this is the offset among them too.
float scrolled_into_column(const ui::ScrollHandle& scroll) {
    return std::max(-scroll.offset().y - SCROLLER_PADDING.top, 0.0f);
}

ui::AnyElement spacer(float height) {
    return ui::div().name("spacer").w_full().h(ui::Length(height));
}

// Over a block: notes the height it was laid out at when it is built whole, which stands for its
// estimate from the next frame on. The first child of the block, under the rest, so that the
// pointer finds what is drawn there.
ui::AnyElement height_probe(std::size_t index, const Block& block, bool whole) {
    return ui::canvas(
               [index, block, whole, generation = estimates_generation()](ui::Bounds bounds,
                                                                          ui::Window&, ui::App&) {
                   if (whole) note_built_height(generation, index, block, bounds.size.height);
               },
               [](ui::Bounds, ui::Window&, ui::App&) {})
        .paint_key(0)
        .absolute()
        .inset_0()
        .size_full();
}

}  // namespace

ui::AnyElement render_blocks(SharedBlocks shared, const theme::Theme& theme,
                             ui::TextSystem& text_system, ImageCallback on_image,
                             const ui::ScrollHandle& scroll, std::optional<float> visible_height,
                             const std::optional<markdown::BlockEdit>& edit) {
    static const Blocks NONE;
    const Blocks& blocks = shared ? *shared : NONE;
    FormulaCache::shared().next_frame();
    LinePlans::shared().next_frame();
    ErrorHover::shared().next_frame();
    SideScrolls::shared().next_frame();
    // What the wheel shows stays in place while the blocks above it are built and measured.
    ui::ScrollHandle(scroll).set_anchoring(true);
    BodyMetrics metrics = measure_body_font(text_system, theme);
    metrics.column_width = ColumnWidth::known(scroll);
    std::optional<Windowing> windowing;
    if (visible_height) windowing = Windowing{scrolled_into_column(scroll), *visible_height};
    const WindowRange range = window_range(shared, windowing, edit);
    const CanvasRecord formulas;

    ui::Div column =
        ui::div().name("preview-column").flex().flex_col().w_full().max_w(ui::Length(COLUMN_WIDTH));
    column.child(ColumnWidth::probe(scroll));
    if (range.top_spacer > 0) column.child(spacer(range.top_spacer));
    const Block* previous = nullptr;
    for (std::size_t i = range.first; i < range.last; ++i) {
        const Block& block = blocks[i];
        // The first block of the document sits at the top; the first of a later window keeps
        // its own top margin, unless the window cuts it, when the margin is in the spacer.
        const auto lines = range.lines_of(i);
        const float gap = i == 0 || lines.first > 0 ? 0 : block_gap(block, previous);
        // Named by its place in the document, not in the window: as the window moves, a block
        // still in it is known for the one of the frame before, whose layout it takes over
        // unless it changed, and a display formula keeps where it was scrolled to sideways.
        ui::Div wrapper =
            ui::div().id("block-" + std::to_string(i)).name("block").w_full().relative();
        if (gap > 0) wrapper.mt(ui::Length(gap));
        const SideScrolls::InBlock in_block(i);
        if (windowing)
            wrapper.child(height_probe(i, block, lines == LineRange{0, WindowRange::ALL_LINES}));
        wrapper.child(block_body(block, lines, theme, metrics, on_image));
        column.child(std::move(wrapper));
        previous = &block;
    }
    if (range.bottom_spacer > 0) column.child(spacer(range.bottom_spacer));
    LookAhead::shared().built(
        {std::move(shared), range, windowing.value_or(Windowing{}), edit, formulas.painted()},
        theme, metrics);

    return following_indicator_drags(ui::div())
        .id("preview-scroll")
        .track_scroll(scroll)
        .size_full()
        .overflow_y_scroll()
        .pt(ui::Length(SCROLLER_PADDING.top))
        .pr(ui::Length(SCROLLER_PADDING.right))
        .pb(ui::Length(SCROLLER_PADDING.bottom))
        .pl(ui::Length(SCROLLER_PADDING.left))
        .child(in_column_text(ui::div().w_full().flex().flex_row().justify_center(), theme)
                   .child(std::move(column)));
}

}  // namespace quillora_desk::preview

// Block margins, height estimates and the choice of the blocks to build.
#include "src/preview/placement.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "src/base/replace_entries.hpp"

namespace quillora_desk::preview {

using markdown::Block;
using markdown::Blocks;
using markdown::ByteKinds;
using markdown::SharedBlocks;
using markdown::Span;
using markdown::Spans;

namespace {

// Half an em for ASCII characters, a whole one for the rest, at the body size.
float estimated_lines(const ByteKinds& kinds) {
    const float width =
        BODY_SIZE * (0.5f * static_cast<float>(kinds.ascii) + static_cast<float>(kinds.wide));
    return std::max(std::ceil(width / COLUMN_WIDTH), 1.0f);
}

float estimated_lines(const Spans& spans) {
    return estimated_lines(markdown::byte_kinds_of(spans));
}

// Line i of a list or quote.
float estimated_lines(const std::vector<Spans>& lines, const markdown::LineCuts*, std::size_t i) {
    return estimated_lines(lines[i]);
}

// Line i of a paragraph: the slices of a long line by what its cuts counted, other lines by the
// bytes of their spans' texts, which a paragraph not yet parsed tells without being parsed.
// A line whose bounds give one estimate has it without its spans' bytes counted.
float estimated_lines(const markdown::ParagraphLines& lines, const markdown::LineCuts* cuts,
                      std::size_t i) {
    if (cuts) return estimated_lines(cuts->slices[i].kinds);
    const markdown::ByteKindBounds bounds = lines.byte_kind_bounds(i);
    const float most = estimated_lines(bounds.most);
    if (estimated_lines(bounds.least) == most) return most;
    return estimated_lines(lines.byte_kinds(i));
}

template <class Lines>
float estimated_lines(const Lines& lines, const markdown::LineCuts* cuts = nullptr) {
    float sum = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) sum += estimated_lines(lines, cuts, i);
    return sum;
}

// The estimated heights of the lines, without margins.
template <class Lines>
std::vector<float> line_heights(const Lines& lines, const markdown::LineCuts* cuts = nullptr) {
    std::vector<float> heights(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        heights[i] = BODY_LINE_HEIGHT * estimated_lines(lines, cuts, i);
    }
    return heights;
}

const markdown::LineCuts* cuts_of(const Block& block) {
    const auto* p = block.as<Block::Paragraph>();
    return p && p->cuts && p->cuts->slices.size() == p->lines.size() ? p->cuts.get() : nullptr;
}

}  // namespace

float block_gap(const Block& block, const Block* previous) {
    if (const auto* p = block.as<Block::Paragraph>(); p && p->continued) return 0;
    if (!previous) return block_margins(block).top;
    return std::max(block_margins(*previous).bottom, block_margins(block).top);
}

float estimate_height(const Block& block) {
    const Margins m = block_margins(block);
    // Text blocks: their lines at the body's line height between their margins.
    const auto text_lines = [&](float lines) {
        return m.top + BODY_LINE_HEIGHT * lines + m.bottom;
    };
    if (const auto* h = block.as<Block::Heading>()) {
        const HeadingType& type = heading_type(h->level);
        return m.bottom + m.top + type.size * 1.2f + type.size * estimated_lines(h->spans);
    }
    if (const auto* p = block.as<Block::Paragraph>()) {
        return text_lines(estimated_lines(p->lines, cuts_of(block)));
    }
    if (const auto* l = block.as<Block::List>()) return text_lines(estimated_lines(l->items));
    if (const auto* q = block.as<Block::Quote>()) return text_lines(estimated_lines(q->lines));
    if (const auto* c = block.as<Block::Code>()) {
        return static_cast<float>(c->lines.size()) * CODE_TYPE.reckoned_line_height +
               2 * CODE_TYPE.padding + m.bottom;
    }
    if (block.is<Block::Math>()) return 73.275f;
    if (block.is<Block::Rule>()) return m.top + 1 + m.bottom;
    const auto& table = *block.as<Block::Table>();
    return text_lines(static_cast<float>(table.rows.size() + 1));
}

std::optional<std::vector<float>> long_block_lines(const Block& block) {
    // A table's lines are its header and its rows, a line's height each.
    if (const auto* t = block.as<Block::Table>()) {
        if (estimate_height(block) <= LONG_BLOCK_HEIGHT) return std::nullopt;
        return std::vector<float>(t->rows.size() + 1, BODY_LINE_HEIGHT);
    }
    std::vector<float> heights;
    if (const auto* p = block.as<Block::Paragraph>()) {
        heights = line_heights(p->lines, cuts_of(block));
    } else if (const auto* l = block.as<Block::List>()) {
        heights = line_heights(l->items);
    } else if (const auto* q = block.as<Block::Quote>()) {
        heights = line_heights(q->lines);
    } else {
        return std::nullopt;
    }
    const Margins m = block_margins(block);
    float height = m.top + m.bottom;
    for (const float line : heights) height += line;
    if (height <= LONG_BLOCK_HEIGHT) return std::nullopt;
    return heights;
}

const std::vector<float>* LongBlockLines::of(const Block& block, float height) {
    if (height <= LONG_BLOCK_HEIGHT) return nullptr;
    for (auto& entry : recent_) {
        if (entry && &entry->block.value() == &block.value()) {
            return entry->lines ? &*entry->lines : nullptr;
        }
    }
    auto& entry = recent_[next_];
    next_ = (next_ + 1) % recent_.size();
    entry = Estimated{block, long_block_lines(block)};
    return entry->lines ? &*entry->lines : nullptr;
}

namespace {

// The part of the margins between two blocks that their gap shares.
float shared_margin(const Block& above, const Block& below) {
    return std::min(block_margins(above).bottom, block_margins(below).top);
}

float sum_of_runs(const std::vector<float>& runs, std::size_t count) {
    float sum = 0;
    for (std::size_t r = 0; r < count; ++r) sum += runs[r];
    return sum;
}

// The height of the blocks before block `index`: the runs before its run, then its run's blocks
// before it, so that the height before the end of the list is the sum of all the runs.
float height_before(const std::vector<float>& heights, const std::vector<float>& runs,
                    std::size_t index) {
    const std::size_t run = index / HeightRuns::RUN;
    float within = 0;
    for (std::size_t j = run * HeightRuns::RUN; j < index; ++j) within += heights[j];
    return sum_of_runs(runs, run) + within;
}

// The first block that reaches down to `from`, past the runs that end above it.
std::size_t first_reaching(const std::vector<float>& heights, const std::vector<float>& runs,
                           float from) {
    std::size_t run = 0;
    float above = 0;
    while (run < runs.size() && above + runs[run] < from) above += runs[run++];
    std::size_t i = std::min(run * HeightRuns::RUN, heights.size());
    for (float within = 0; i < heights.size(); ++i) {
        if (above + (within + heights[i]) >= from) break;
        within += heights[i];
    }
    return i;
}

WindowRange range_over(const Blocks& blocks, const std::vector<float>& heights,
                       const std::vector<float>& runs, Windowing windowing,
                       LongBlockLines& long_lines) {
    const std::size_t n = heights.size();
    const float total = sum_of_runs(runs, runs.size());

    // Beyond the end of the column, the view shows its last part.
    const float offset =
        std::isfinite(windowing.offset)
            ? std::clamp(windowing.offset, 0.0f, std::max(total - windowing.visible_height, 0.0f))
            : 0;
    const float from = offset - OVERSCAN;
    const float to = offset + windowing.visible_height + OVERSCAN;

    WindowRange range{n, n, 0, 0};
    std::size_t i = first_reaching(heights, runs, from);
    float start = height_before(heights, runs, i);
    range.first = i;
    range.top_spacer = start;
    // A long first block is built from its first line that reaches the window; the spacer
    // stands in for its lines above (and its top margin).
    float cut_above = 0;
    if (i < n) {
        if (const auto lines = long_lines.of(blocks[i], heights[i])) {
            float y = start + block_margins(blocks[i]).top;
            std::size_t k = 0;
            while (k + 1 < lines->size() && y + (*lines)[k] < from) y += (*lines)[k++];
            if (k > 0) {
                range.first_line = k;
                range.top_spacer = y;
                cut_above = y - start;
            }
        }
    }
    // Each estimate holds both margins of its block, but built blocks share the margin between
    // them: built, they take less room than their estimates. Whether the built ones reach the
    // end of the window is reckoned with the margins shared, so that they fill the view.
    const std::size_t first = i;
    float reach = range.top_spacer;
    float lines_top = reach;  // where the lines of the last block taken begin, so reckoned
    for (const Block* previous = nullptr; i < n && reach <= to; previous = &blocks[i], ++i) {
        const float shared = previous ? shared_margin(*previous, blocks[i]) : 0;
        const bool cut = i == first && range.first_line > 0;
        lines_top = cut ? reach : reach - shared + block_margins(blocks[i]).top;
        reach += heights[i] - (cut ? cut_above : 0) - shared;
    }
    range.last = i;
    start = height_before(heights, runs, i);
    range.bottom_spacer = std::max(total - start, 0.0f);
    if (i == first) return range;

    // A long last block stops after its first line below the window; the spacer stands in for
    // the lines after it.
    const std::size_t last = i - 1;
    const auto lines = long_lines.of(blocks[last], heights[last]);
    if (!lines) return range;
    std::size_t k = last == first ? range.first_line : 0;
    for (float y = lines_top; k < lines->size() && y <= to; ++k) y += (*lines)[k];
    if (k >= lines->size()) return range;
    range.end_line = k;
    float built = start - heights[last] + block_margins(blocks[last]).top;
    for (std::size_t j = 0; j < k; ++j) built += (*lines)[j];
    range.bottom_spacer = std::max(total - built, 0.0f);
    return range;
}

// Per block: whether it carries on a paragraph batch above it.
std::vector<char> continuations(const Blocks& blocks, std::size_t from, std::size_t to) {
    std::vector<char> out(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const auto* p = blocks[i].as<Block::Paragraph>();
        out[i - from] = p && p->continued;
    }
    return out;
}

// Whether a block, or a paragraph made of batches, is long.
bool any_long(const std::vector<char>& continued, const std::vector<float>& heights) {
    float paragraph = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        paragraph = continued[i] ? paragraph + heights[i] : heights[i];
        if (paragraph > LONG_BLOCK_HEIGHT) return true;
    }
    return false;
}

// What is kept per block of a list, carried over to a list made from it by `edit`, in place:
// only the new blocks are looked at.
template <class T, class Fresh>
void carry_over(std::vector<T>& kept, const markdown::BlockEdit& edit, Fresh&& fresh) {
    const std::vector<T> added = fresh(edit.first, edit.first + edit.inserted);
    replace_entries(kept, edit.first, edit.first + edit.removed, added.begin(), added.end());
}

std::vector<float> estimate_all(const Blocks& blocks) {
    std::vector<float> heights(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) heights[i] = estimate_height(blocks[i]);
    return heights;
}

// The estimates of `blocks`, taking those of the leading and trailing blocks whose content
// is the very content of the blocks of `before` (estimated as `before_heights`): a parse after
// an edit shares all blocks but the edited ones with the parse before it.
std::vector<float> estimate_sharing(const Blocks& blocks, const Blocks& before,
                                    const std::vector<float>& before_heights) {
    const auto same = [](const Block& a, const Block& b) { return &a.value() == &b.value(); };
    const std::size_t n = blocks.size(), m = before.size();
    std::size_t head = 0;
    while (head < n && head < m && same(blocks[head], before[head])) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && same(blocks[n - 1 - tail], before[m - 1 - tail]))
        ++tail;
    std::vector<float> heights(n);
    std::copy_n(before_heights.begin(), head, heights.begin());
    for (std::size_t i = head; i < n - tail; ++i) heights[i] = estimate_height(blocks[i]);
    std::copy_n(before_heights.end() - static_cast<std::ptrdiff_t>(tail), tail,
                heights.end() - static_cast<std::ptrdiff_t>(tail));
    return heights;
}

}  // namespace

namespace {

bool taller_than_windowing(const std::vector<float>& heights) {
    float total = 0;
    for (const float h : heights) {
        total += h;
        if (total > WINDOWING_HEIGHT) return true;
    }
    return false;
}

}  // namespace

WindowRange window_range(const Blocks& blocks, std::optional<Windowing> windowing) {
    if (!windowing) return {0, blocks.size(), 0, 0};
    const std::vector<float> heights = estimate_all(blocks);
    if (blocks.size() <= WINDOWING_THRESHOLD && !taller_than_windowing(heights) &&
        !any_long(continuations(blocks, 0, blocks.size()), heights)) {
        return {0, blocks.size(), 0, 0};
    }
    HeightRuns runs;
    runs.sum_from(heights);
    LongBlockLines long_lines;
    return range_over(blocks, heights, runs.sums(), *windowing, long_lines);
}

void HeightRuns::sum_between(const std::vector<float>& heights, std::size_t from, std::size_t to) {
    const std::size_t count = (heights.size() + RUN - 1) / RUN;
    sums_.resize(count);
    for (std::size_t run = from / RUN; run < count && run * RUN < std::max(to, from + 1); ++run) {
        float sum = 0;
        for (std::size_t j = run * RUN; j < std::min((run + 1) * RUN, heights.size()); ++j) {
            sum += heights[j];
        }
        sums_[run] = sum;
    }
}

void BlockEstimates::estimate_sharing_held(const Blocks& blocks) {
    static const Blocks NONE;
    heights_ = estimate_sharing(blocks, estimated_ ? *estimated_ : NONE, heights_);
    continued_ = continuations(blocks, 0, blocks.size());
    runs_.sum_from(heights_);
}

bool BlockEstimates::holds_long(std::size_t count) const {
    // Only a list short enough to go unwindowed asks whether it holds a long block: a longer one
    // is windowed anyway, and an edit of it does not look through all its blocks for one.
    return count <= WINDOWING_THRESHOLD && any_long(continued_, heights_);
}

WindowRange BlockEstimates::window_range(const SharedBlocks& blocks,
                                         std::optional<Windowing> windowing,
                                         const std::optional<markdown::BlockEdit>& edit) {
    const std::size_t n = blocks ? blocks->size() : 0;
    if (!windowing || n == 0) return {0, n, 0, 0};
    const auto estimate = [&](std::size_t from, std::size_t to) {
        std::vector<float> out(to - from);
        for (std::size_t i = from; i < to; ++i) out[i - from] = estimate_height((*blocks)[i]);
        return out;
    };
    if (edit) {
        if (edit->id != estimated_id_) {
            const bool follows = estimated_id_ != 0 && edit->from == estimated_id_ &&
                                 edit->first + edit->removed <= heights_.size() &&
                                 heights_.size() - edit->removed + edit->inserted == n;
            if (follows) {
                carry_over(heights_, *edit, estimate);
                // Blocks after an edit that changes their count move to other runs.
                if (edit->removed == edit->inserted) {
                    runs_.sum_between(heights_, edit->first, edit->first + edit->inserted);
                } else {
                    runs_.sum_from(heights_, edit->first);
                }
                carry_over(continued_, *edit, [&](std::size_t from, std::size_t to) {
                    return continuations(*blocks, from, to);
                });
            } else {
                estimate_sharing_held(*blocks);
            }
            estimated_.reset();
            estimated_id_ = edit->id;
            has_long_ = holds_long(n);
            ++generation_;
        }
    } else if (estimated_ != blocks) {
        estimate_sharing_held(*blocks);
        estimated_ = blocks;
        estimated_id_ = 0;
        has_long_ = holds_long(n);
        ++generation_;
    }
    if (n <= WINDOWING_THRESHOLD && !has_long_ && !taller_than_windowing(heights_))
        return {0, n, 0, 0};
    return range_over(*blocks, heights_, runs_.sums(), *windowing, long_lines_);
}

void BlockEstimates::note_built_height(std::uint64_t generation, std::size_t index,
                                       const Block& block, float height) {
    if (generation != generation_ || index >= heights_.size()) return;
    const Margins m = block_margins(block);
    heights_[index] = m.top + height + m.bottom;
    runs_.sum_between(heights_, index, index + 1);
}

}  // namespace quillora_desk::preview

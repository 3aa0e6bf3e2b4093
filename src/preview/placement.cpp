// Block margins, height estimates and the choice of the blocks to build.
#include "src/preview/placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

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
    ByteKinds kinds;
    for (const Span& span : spans) count_byte_kinds(span.text, kinds);
    return estimated_lines(kinds);
}

// Line i of a paragraph, list or quote; the pieces of a long line by what its cuts counted.
float estimated_lines(const std::vector<Spans>& lines, const markdown::LineCuts* cuts,
                      std::size_t i) {
    return cuts ? estimated_lines(cuts->pieces[i].kinds) : estimated_lines(lines[i]);
}

float estimated_lines(const std::vector<Spans>& lines, const markdown::LineCuts* cuts = nullptr) {
    float sum = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) sum += estimated_lines(lines, cuts, i);
    return sum;
}

const markdown::LineCuts* cuts_of(const Block& block) {
    const auto* p = block.as<Block::Paragraph>();
    return p && p->cuts && p->cuts->pieces.size() == p->lines.size() ? p->cuts.get() : nullptr;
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
    const std::vector<Spans>* lines = nullptr;
    if (const auto* p = block.as<Block::Paragraph>()) lines = &p->lines;
    if (const auto* l = block.as<Block::List>()) lines = &l->items;
    if (const auto* q = block.as<Block::Quote>()) lines = &q->lines;
    if (!lines) return std::nullopt;
    std::vector<float> heights(lines->size());
    const Margins m = block_margins(block);
    float height = m.top + m.bottom;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        heights[i] = BODY_LINE_HEIGHT * estimated_lines(*lines, cuts_of(block), i);
        height += heights[i];
    }
    if (height <= LONG_BLOCK_HEIGHT) return std::nullopt;
    return heights;
}

namespace {

// The part of the margins between two blocks that their gap shares.
float shared_margin(const Block& above, const Block& below) {
    return std::min(block_margins(above).bottom, block_margins(below).top);
}

// The lines of a block cut by the window, or nothing when the block is built whole. The long
// blocks at the window's two edges stay there from frame to frame and from edit to edit (an
// edit makes a new block of the edited one only): their lines are estimated once. The blocks
// are held, so that no other block can take their place in memory.
const std::vector<float>* cut_lines(const Block& block, float height) {
    if (height <= LONG_BLOCK_HEIGHT) return nullptr;
    struct Estimated {
        Block block;
        std::optional<std::vector<float>> lines;
    };
    thread_local std::array<std::optional<Estimated>, 2> recent;
    thread_local std::size_t next = 0;
    for (auto& entry : recent) {
        if (entry && &entry->block.value() == &block.value()) {
            return entry->lines ? &*entry->lines : nullptr;
        }
    }
    auto& entry = recent[next];
    next = (next + 1) % recent.size();
    entry = Estimated{block, long_block_lines(block)};
    return entry->lines ? &*entry->lines : nullptr;
}

WindowRange range_over(const Blocks& blocks, const std::vector<float>& heights,
                       Windowing windowing) {
    const std::size_t n = heights.size();
    float total = 0;
    for (const float h : heights) total += h;

    // Beyond the end of the column, the view shows its last part.
    const float offset =
        std::isfinite(windowing.offset)
            ? std::clamp(windowing.offset, 0.0f, std::max(total - windowing.visible_height, 0.0f))
            : 0;
    const float from = offset - OVERSCAN;
    const float to = offset + windowing.visible_height + OVERSCAN;

    WindowRange range{n, n, 0, 0};
    float start = 0;
    std::size_t i = 0;
    for (; i < n; ++i) {
        if (start + heights[i] >= from) break;
        start += heights[i];
    }
    range.first = i;
    range.top_spacer = start;
    // A long first block is built from its first line that reaches the window; the spacer
    // stands in for its lines above (and its top margin).
    float cut_above = 0;
    if (i < n) {
        if (const auto lines = cut_lines(blocks[i], heights[i])) {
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
        start += heights[i];
    }
    range.last = i;
    range.bottom_spacer = std::max(total - start, 0.0f);
    if (i == first) return range;

    // A long last block stops after its first line below the window; the spacer stands in for
    // the lines after it.
    const std::size_t last = i - 1;
    const auto lines = cut_lines(blocks[last], heights[last]);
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

// Per block: whether it carries on a paragraph part above it.
std::vector<char> continuations(const Blocks& blocks, std::size_t from, std::size_t to) {
    std::vector<char> out(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const auto* p = blocks[i].as<Block::Paragraph>();
        out[i - from] = p && p->continued;
    }
    return out;
}

// Whether a block, or a paragraph made of parts, is long.
bool any_long(const std::vector<char>& continued, const std::vector<float>& heights) {
    float paragraph = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        paragraph = continued[i] ? paragraph + heights[i] : heights[i];
        if (paragraph > LONG_BLOCK_HEIGHT) return true;
    }
    return false;
}

// What is kept per block of a list, carried over to a list made from it by `edit`: only the new
// blocks are looked at.
template <class T, class Fresh>
std::vector<T> carried(const std::vector<T>& before, const markdown::BlockEdit& edit,
                       Fresh&& fresh) {
    std::vector<T> out;
    out.reserve(before.size() - edit.removed + edit.inserted);
    out.insert(out.end(), before.begin(), before.begin() + static_cast<std::ptrdiff_t>(edit.first));
    const std::vector<T> added = fresh(edit.first, edit.first + edit.inserted);
    out.insert(out.end(), added.begin(), added.end());
    out.insert(out.end(), before.begin() + static_cast<std::ptrdiff_t>(edit.first + edit.removed),
               before.end());
    return out;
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
    return range_over(blocks, heights, *windowing);
}

namespace {

// What the window of a shared list is chosen by, kept from the list estimated last.
struct Estimates {
    SharedBlocks estimated;
    std::uint64_t estimated_id = 0;
    std::vector<float> heights;
    std::vector<char> continued;
    bool has_long = false;
    // Grows whenever `heights` are worked out anew, so that a height measured for one list is
    // not taken for another's.
    std::uint64_t generation = 0;

    static Estimates& shared() {
        thread_local Estimates estimates;
        return estimates;
    }
};

}  // namespace

// The page hands over the same parsed list frame after frame, and a list never changes once
// parsed: its estimates are worked out once. Told how the list came from the one estimated last
// (`edit`), only its new blocks are estimated. Else the list last estimated is held, which keeps
// its blocks' contents where they are, so that the next list (the parse after an edit) takes the
// estimates of the blocks it shares with it.
WindowRange window_range(const SharedBlocks& blocks, std::optional<Windowing> windowing,
                         const std::optional<markdown::BlockEdit>& edit) {
    const std::size_t n = blocks ? blocks->size() : 0;
    if (!windowing || n == 0) return {0, n, 0, 0};
    static const Blocks NONE;
    Estimates& e = Estimates::shared();
    const auto estimate = [&](std::size_t from, std::size_t to) {
        std::vector<float> out(to - from);
        for (std::size_t i = from; i < to; ++i) out[i - from] = estimate_height((*blocks)[i]);
        return out;
    };
    const auto shared_with_held = [&] {
        e.heights = estimate_sharing(*blocks, e.estimated ? *e.estimated : NONE, e.heights);
        e.continued = continuations(*blocks, 0, n);
    };
    if (edit) {
        if (edit->id != e.estimated_id) {
            const bool follows = e.estimated_id != 0 && edit->from == e.estimated_id &&
                                 edit->first + edit->removed <= e.heights.size() &&
                                 e.heights.size() - edit->removed + edit->inserted == n;
            if (follows) {
                e.heights = carried(e.heights, *edit, estimate);
                e.continued = carried(e.continued, *edit, [&](std::size_t from, std::size_t to) {
                    return continuations(*blocks, from, to);
                });
            } else {
                shared_with_held();
            }
            e.estimated.reset();
            e.estimated_id = edit->id;
            e.has_long = any_long(e.continued, e.heights);
            ++e.generation;
        }
    } else if (e.estimated != blocks) {
        shared_with_held();
        e.estimated = blocks;
        e.estimated_id = 0;
        e.has_long = any_long(e.continued, e.heights);
        ++e.generation;
    }
    if (n <= WINDOWING_THRESHOLD && !e.has_long && !taller_than_windowing(e.heights))
        return {0, n, 0, 0};
    return range_over(*blocks, e.heights, *windowing);
}

std::uint64_t estimates_generation() {
    return Estimates::shared().generation;
}

void note_built_height(std::uint64_t generation, std::size_t index, const Block& block,
                       float height) {
    Estimates& e = Estimates::shared();
    if (generation != e.generation || index >= e.heights.size()) return;
    const Margins m = block_margins(block);
    e.heights[index] = m.top + height + m.bottom;
}

}  // namespace quillora_desk::preview

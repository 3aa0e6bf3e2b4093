/*
 * Lays out a container's children along a main axis, either as a flexbox (row or column,
 * optionally wrapping) or, when built as a block, as a plain top-to-bottom stack with no flexing,
 * stretch alignment and start justification. The steps share state through the object's members,
 * so each must run after the ones whose results it reads. resolve_sizes fills the box insets and
 * the inner sizes that child margins and percentages resolve against. Items are then collected,
 * given base and hypothetical main sizes, broken into lines, flexed, given cross sizes, and
 * stretched. Only then are the container's final size, the item offsets and the absolutely
 * positioned children worked out.
 */
#include "ui/src/detail/container_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/src/detail/lengths.hpp"

namespace ui::detail {

namespace {

// Any overflow other than Visible counts as clipping, which lets automatic_minimum drop an item's
// content-based minimum.
bool clips(Overflow o) {
    return o != Overflow::Visible;
}

// Space before the first item of a line and between its items.
struct Spacing {
    float start = 0, between = 0;
};

// Worked example, 3 items with 30 free: SpaceBetween gives start 0 and between 15, SpaceAround
// gives start 5 and between 10, and SpaceEvenly gives 7.5 for both. With negative free, End and
// Center still shift the start (Center by half), while the three spacing modes fall back to Start.
Spacing justify(JustifyContent justify, std::size_t count, float free) {
    Spacing s;
    switch (justify) {
        case JustifyContent::Start:
            break;
        case JustifyContent::End:
            s.start = free;
            break;
        case JustifyContent::Center:
            s.start = free / 2;
            break;
        case JustifyContent::SpaceBetween:
            if (count > 1 && free > 0) s.between = free / static_cast<float>(count - 1);
            break;
        case JustifyContent::SpaceAround:
            if (count > 0 && free > 0) {
                s.between = free / static_cast<float>(count);
                s.start = s.between / 2;
            }
            break;
        case JustifyContent::SpaceEvenly:
            if (count > 0 && free > 0) {
                s.between = free / static_cast<float>(count + 1);
                s.start = s.between;
            }
            break;
    }
    return s;
}

}  // namespace

// main_ and cross_ index the two-element arrays below, 0 being width and 1 height. A block is
// always a non-wrapping column. The main gap comes from gap.width only when the main axis is
// horizontal.
ContainerLayout::ContainerLayout(LayoutEngine& engine, ElementData& n, const LayoutInput& in,
                                 bool as_block)
    : engine_(engine),
      node_(n),
      in_(in),
      style_(n.style),
      block_(as_block),
      row_(!as_block && n.style.flex_direction == FlexDirection::Row),
      wrap_(!as_block && n.style.flex_wrap == FlexWrap::Wrap),
      main_(row_ ? 0 : 1),
      cross_(1 - main_),
      gap_main_(main_ == 0 ? n.style.gap.width : n.style.gap.height),
      gap_cross_(main_ == 0 ? n.style.gap.height : n.style.gap.width) {}

// ---------------------------------------------------------------- sizes

void ContainerLayout::resolve_sizes() {
    // The box comes first because both later steps subtract inset_, and own sizes come before
    // inner space because inner space is derived from size_.
    resolve_box();
    resolve_own_sizes();
    resolve_inner_space();
}

void ContainerLayout::resolve_box() {
    const Style& s = style_;
    // Padding percentages on every side resolve against the parent's width, and unresolvable
    // padding counts as 0. Negative borders are floored at 0. With padding 4 and border 1 on each
    // side, inset_start_ is {5, 5} and inset_ is {10, 10}.
    padding_ = {resolve_length_or(s.padding.top, in_.parent_w, 0),
                resolve_length_or(s.padding.right, in_.parent_w, 0),
                resolve_length_or(s.padding.bottom, in_.parent_w, 0),
                resolve_length_or(s.padding.left, in_.parent_w, 0)};
    border_ = {std::max(0.f, s.border_widths.top), std::max(0.f, s.border_widths.right),
               std::max(0.f, s.border_widths.bottom), std::max(0.f, s.border_widths.left)};
    inset_start_ = {padding_.left + border_.left, padding_.top + border_.top};
    inset_ = {padding_.left + padding_.right + border_.left + border_.right,
              padding_.top + padding_.bottom + border_.top + border_.bottom};
}

void ContainerLayout::resolve_own_sizes() {
    const Style& s = style_;
    // Own minimums and maximums stay empty when the style sets none or they cannot resolve.
    own_min_ = {resolve_length(s.min_width, in_.parent_w),
                resolve_length(s.min_height, in_.parent_h)};
    own_max_ = {resolve_length(s.max_width, in_.parent_w),
                resolve_length(s.max_height, in_.parent_h)};
    // Sizes the caller already knows win. Otherwise an axis takes its style length clamped to its
    // own limits, except the axis being measured for content alone; a negative content_axis means
    // there is no such axis.
    size_ = {in_.known_w, in_.known_h};
    const std::optional<float> parent_basis[2] = {in_.parent_w, in_.parent_h};
    const Length own_length[2] = {s.width, s.height};
    for (int a = 0; a < 2; ++a) {
        if (!size_[a] && in_.content_axis != a) {
            if (auto v = resolve_length(own_length[a], parent_basis[a]))
                size_[a] = clamp_size(*v, own_min_[a], own_max_[a]);
        }
    }
    // Measuring the content alone, the container's maximum does not hold it back either.
    if (in_.content_axis >= 0) own_max_[in_.content_axis].reset();
}

void ContainerLayout::resolve_inner_space() {
    const Avail outer_avail[2] = {in_.avail_w, in_.avail_h};
    for (int a = 0; a < 2; ++a) {
        if (size_[a]) {
            // A definite own size gives a definite inner size, floored at 0. Otherwise a definite
            // outer space loses the inset and is capped by the maximum less the inset: avail 200,
            // inset 10 and max 150 give 140. Indefinite space passes through unchanged.
            inner_[a] = std::max(0.f, *size_[a] - inset_[a]);
            inner_avail_[a] = Avail::definite(*inner_[a]);
        } else if (outer_avail[a].is_definite()) {
            float v = outer_avail[a].value - inset_[a];
            if (own_max_[a]) v = std::min(v, *own_max_[a] - inset_[a]);
            inner_avail_[a] = Avail::definite(v);
        } else {
            inner_avail_[a] = outer_avail[a];
        }
    }
}

// ---------------------------------------------------------------- items

void ContainerLayout::collect_children() {
    // Items keep the children's order, which breaking into lines and placement rely on. Hidden
    // children are dropped. Absolute ones wait until the container's size is known, while anchored
    // ones stay in the flow at zero size.
    items_.reserve(node_.children.size());
    for (auto& child : node_.children) {
        ElementData& c = *child.data();
        if (c.style.display == Display::None) continue;
        if (c.style.position == Position::Absolute && c.kind != ElementKind::Anchored) {
            absolutes_.push_back(&c);
            continue;
        }
        items_.push_back(c.kind == ElementKind::Anchored ? anchored_item(c) : flow_item(c));
    }
}

ContainerLayout::Item ContainerLayout::flow_item(ElementData& c) const {
    Item it;
    it.node = &c;
    const Style& cs = c.style;
    // Percentages of margins, on either axis, are of the width.
    it.margin[0][0] = resolve_length_or(cs.margin.left, inner_[0], 0);
    // Margins that cannot resolve count as 0, so outer_margin always has a number.
    it.margin[0][1] = resolve_length_or(cs.margin.right, inner_[0], 0);
    it.margin[1][0] = resolve_length_or(cs.margin.top, inner_[0], 0);
    it.margin[1][1] = resolve_length_or(cs.margin.bottom, inner_[0], 0);
    // An item's limits and given sizes resolve against the container's content box, which may be
    // indefinite on either axis.
    it.min[0] = resolve_length(cs.min_width, inner_[0]);
    it.min[1] = resolve_length(cs.min_height, inner_[1]);
    it.max[0] = resolve_length(cs.max_width, inner_[0]);
    it.max[1] = resolve_length(cs.max_height, inner_[1]);
    // An auto minimum is remembered so that main_min substitutes the content-based automatic
    // minimum computed later.
    it.min_auto[0] = cs.min_width.is_auto();
    it.min_auto[1] = cs.min_height.is_auto();
    if (auto v = resolve_length(cs.width, inner_[0]))
        it.given[0] = clamp_size(*v, it.min[0], it.max[0]);
    if (auto v = resolve_length(cs.height, inner_[1]))
        it.given[1] = clamp_size(*v, it.min[1], it.max[1]);
    // Negative grow and shrink factors are floored at 0, and a block gives every item factors of 0
    // so nothing flexes.
    it.grow = block_ ? 0 : std::max(0.f, cs.flex_grow);
    it.shrink = block_ ? 0 : std::max(0.f, cs.flex_shrink);
    it.align = block_ ? AlignItems::Stretch : cs.align_self.value_or(style_.align_items);
    // Images and icons keep their own size rather than stretching.
    bool replaced = c.kind == ElementKind::Img || c.kind == ElementKind::Svg;
    if (replaced && it.align == AlignItems::Stretch) it.align = AlignItems::Start;
    return it;
}

// An anchored element takes no room in the flow.
ContainerLayout::Item ContainerLayout::anchored_item(ElementData& c) {
    Item it;
    it.node = &c;
    // Zero given sizes make flex_base_size and hypothetical_cross_size return 0 without measuring,
    // and Start alignment keeps stretch_items from widening it.
    it.given[0] = 0;
    it.given[1] = 0;
    it.align = AlignItems::Start;
    return it;
}

Size ContainerLayout::item_size(const Item& it) const {
    // Maps the item's main and cross sizes back onto width and height for the current direction.
    return main_ == 0 ? Size{it.target, it.cross} : Size{it.cross, it.target};
}

// An item measured in the container's content box, at the sizes its style sets.
LayoutInput ContainerLayout::child_input(const Item& it) const {
    // The space offered to a child loses its margins on that axis and is floored at 0, so a child
    // wider than the content box gets 0 rather than a negative space.
    LayoutInput li;
    li.parent_w = inner_[0];
    li.parent_h = inner_[1];
    li.avail_w = inner_avail_[0];
    li.avail_h = inner_avail_[1];
    if (li.avail_w.is_definite())
        li.avail_w.value = std::max(0.f, li.avail_w.value - it.outer_margin(0));
    if (li.avail_h.is_definite())
        li.avail_h.value = std::max(0.f, li.avail_h.value - it.outer_margin(1));
    li.known_w = it.given[0];
    li.known_h = it.given[1];
    return li;
}

// The cross size an item is given before its main size is known: its own, or the container's
// when it stretches.
std::optional<float> ContainerLayout::known_cross(const Item& it) const {
    // Stretching is known in advance only for a definite container cross size without wrapping.
    // When wrapping, the line's cross size is unknown until size_line runs.
    if (it.given[cross_]) return it.given[cross_];
    if (it.align == AlignItems::Stretch && inner_[cross_] && !wrap_)
        return clamp_size(*inner_[cross_] - it.outer_margin(cross_), it.min[cross_],
                          it.max[cross_]);
    return std::nullopt;
}

// An item measured for its content's main size under `along_main`.
LayoutInput ContainerLayout::content_input(const Item& it, Avail along_main) const {
    // The main axis is left to the given space with no known size. In a column the width is fixed
    // to the stretched or given cross size, so content wraps at the width it will finally get.
    LayoutInput li = child_input(it);
    if (main_ == 0) {
        li.avail_w = along_main;
        li.known_w.reset();
    } else {
        li.known_w = known_cross(it);
        li.known_h.reset();
        li.avail_h = along_main;
    }
    return li;
}

std::optional<float> ContainerLayout::main_min(const Item& it) const {
    // With an auto minimum the item's automatic minimum applies; otherwise the resolved minimum,
    // which may be empty.
    return it.min_auto[main_] ? std::optional<float>(it.auto_min) : it.min[main_];
}

// Baselines align the items of a row only.
bool ContainerLayout::aligns_on_baseline(const Item& it) const {
    return row_ && it.align == AlignItems::Baseline;
}

// ---------------------------------------------------------------- main sizes

void ContainerLayout::compute_base_sizes() {
    for (Item& it : items_) {
        // basis is floored at 0, and hyp is the basis clamped to the item's limits. For example,
        // basis 50 with an automatic minimum of 80 gives hyp 80. target starts at hyp, so it stays
        // there when flexing is skipped.
        it.basis = std::max(0.f, flex_base_size(it));
        it.auto_min = automatic_minimum(it);
        it.hyp = clamp_size(it.basis, main_min(it), it.max[main_]);
        it.target = it.hyp;
    }
}

float ContainerLayout::flex_base_size(const Item& it) {
    // A flex basis is honoured only outside blocks: Px as is, Relative as value times the definite
    // inner main size (0.5 of 200 gives 100). Otherwise the given main size is used, or failing
    // that the max-content measure.
    const Length& basis = it.node->style.flex_basis;
    if (!block_) {
        if (basis.kind == Length::Kind::Px) return basis.value;
        if (basis.kind == Length::Kind::Relative && inner_[main_])
            return basis.value * *inner_[main_];
    }
    if (it.given[main_]) return *it.given[main_];
    return main_of(engine_.compute(*it.node, content_input(it, Avail::max_content())));
}

// An item does not shrink below its content unless its minimum is set or it clips its overflow.
float ContainerLayout::automatic_minimum(const Item& it) {
    // A block, a set minimum, clipped overflow or an anchored element gives a minimum of 0.
    const Style& cs = it.node->style;
    Overflow main_overflow = main_ == 0 ? cs.overflow_x : cs.overflow_y;
    if (block_ || !it.min_auto[main_] || clips(main_overflow) ||
        it.node->kind == ElementKind::Anchored)
        return 0;
    LayoutInput li = content_input(it, Avail::min_content());
    // A Div measured with content_axis on the main axis ignores its own main size and maximum, so
    // the result is its content's min-content size.
    if (it.node->kind == ElementKind::Div) li.content_axis = main_;
    // The content minimum is then capped by the given size and the maximum. Min-content 120 with
    // width 100 gives 100.
    float content_min = main_of(engine_.compute(*it.node, li));
    if (it.given[main_]) content_min = std::min(content_min, *it.given[main_]);
    if (it.max[main_]) content_min = std::min(content_min, *it.max[main_]);
    return content_min;
}

void ContainerLayout::break_into_lines() {
    // A new line starts only when wrapping into a definite main size, the item is not first on its
    // line, and gap plus outer size overflows by more than 0.001. With inner 100, gap 10 and items
    // of 40, lines hold 40+10+40 and then 40. A lone oversized item keeps its own line. At least
    // one line is always pushed, even with no items.
    Line line;
    float used = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        float outer = items_[i].hyp + items_[i].outer_margin(main_);
        if (wrap_ && inner_[main_] && i > line.begin &&
            used + gap_main_ + outer > *inner_[main_] + 0.001f) {
            line.end = i;
            lines_.push_back(line);
            line = Line{};
            line.begin = i;
            used = 0;
        }
        used += (i > line.begin ? gap_main_ : 0) + outer;
    }
    line.end = items_.size();
    lines_.push_back(line);
}

void ContainerLayout::resolve_flexible_lengths() {
    // Without flexing, every item keeps target equal to hyp.
    if (block_ || !inner_[main_]) return;
    for (const Line& line : lines_) {
        if (line.end > line.begin) flex_line(line);
    }
}

// Distributes the line's free space by the grow or shrink factors, in rounds: the items that a
// minimum or maximum holds back are frozen at it, and the rest share the space again.
void ContainerLayout::flex_line(const Line& line) {
    // Whether the line grows is decided from the hypothetical sizes. Free space, though, is
    // measured from bases. Each round freezes at least one item: either all when the violation is
    // 0, or at least one whose violation has the total's sign. So the count bound is never the
    // limit.
    const float fixed = fixed_space(line);
    float sum_hyp = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) sum_hyp += items_[i].hyp;
    const bool growing = *inner_[main_] - fixed - sum_hyp > 0;
    freeze_inflexible_items(line, growing);
    const float initial_free = free_space(line, fixed);
    const std::size_t count = line.end - line.begin;
    // Example: inner 300, two items with basis 100, grow 1 and 2, the second with max 120. Round
    // one gives 133.3 and 166.7; the second is clamped to 120 with violation -46.7 and frozen.
    // Round two gives the first the remaining 80, so it becomes 180.
    for (std::size_t round = 0; round <= count && any_unfrozen(line); ++round) {
        float violation =
            distribute_free_space(line, growing, free_space(line, fixed), initial_free);
        freeze_violating_items(line, violation);
    }
}

// Gaps and margins: the part of the line that no item's size changes.
float ContainerLayout::fixed_space(const Line& line) const {
    // flex_line calls this only for lines with at least one item, so there is one gap fewer than
    // there are items.
    float fixed = gap_main_ * static_cast<float>(line.end - line.begin - 1);
    for (std::size_t i = line.begin; i < line.end; ++i) fixed += items_[i].outer_margin(main_);
    return fixed;
}

float ContainerLayout::free_space(const Line& line, float fixed) const {
    float used = fixed;
    for (std::size_t i = line.begin; i < line.end; ++i)
        used += items_[i].frozen ? items_[i].target : items_[i].basis;
    return *inner_[main_] - used;
}

bool ContainerLayout::any_unfrozen(const Line& line) const {
    for (std::size_t i = line.begin; i < line.end; ++i) {
        if (!items_[i].frozen) return true;
    }
    return false;
}

// Items without a factor for this direction, and those that their hypothetical size already
// moves against it, keep their hypothetical size.
void ContainerLayout::freeze_inflexible_items(const Line& line, bool growing) {
    // target is reset to hyp first because frozen items keep it. When growing, a basis above hyp
    // means the maximum already cut it; when shrinking, a basis below hyp means the minimum
    // already raised it.
    for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items_[i];
        float factor = growing ? it.grow : it.shrink;
        it.target = it.hyp;
        it.frozen =
            factor == 0 || (growing && it.basis > it.hyp) || (!growing && it.basis < it.hyp);
    }
}

// Gives the unfrozen items their share of `free`, within their limits; the total violation.
float ContainerLayout::distribute_free_space(const Line& line, bool growing, float free,
                                             float initial_free) {
    // Shrinking is weighted by shrink times basis: two items of basis 100 and 200 with shrink 1
    // and free -60 lose 20 and 40.
    float sum_factor = 0, sum_scaled = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        if (items_[i].frozen) continue;
        sum_factor += growing ? items_[i].grow : items_[i].shrink;
        sum_scaled += items_[i].shrink * items_[i].basis;
    }
    // Factors that add up to less than one take only that part of the space.
    if (sum_factor < 1) {
        // The cap uses the free space from before the first round. A single item with grow 0.5 and
        // 100 free takes 50.
        float limited = initial_free * sum_factor;
        if (std::abs(limited) < std::abs(free)) free = limited;
    }
    float violation = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items_[i];
        if (it.frozen) continue;
        float t = it.basis;
        if (growing) {
            if (sum_factor > 0) t += free * it.grow / sum_factor;
        } else if (sum_scaled > 0) {
            t += free * it.shrink * it.basis / sum_scaled;
        }
        float clamped = clamp_size(t, main_min(it), it.max[main_]);
        // A violation is positive when the minimum raised the item and negative when the maximum
        // cut it.
        it.violation = clamped - t;
        violation += it.violation;
        it.target = clamped;
    }
    return violation;
}

// Without a total violation every item is done; otherwise those moved the same way are.
void ContainerLayout::freeze_violating_items(const Line& line, float violation) {
    for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items_[i];
        if (it.frozen) continue;
        // Items clamped the same way as the total are frozen, and the rest share again next round.
        if (violation == 0 || (violation > 0 && it.violation > 0) ||
            (violation < 0 && it.violation < 0))
            it.frozen = true;
    }
}

// ---------------------------------------------------------------- cross sizes

void ContainerLayout::compute_cross_sizes() {
    // Cross sizes are measured only after the main targets are final, because content such as
    // wrapped text depends on them.
    for (Item& it : items_) it.cross = hypothetical_cross_size(it);
}

float ContainerLayout::hypothetical_cross_size(const Item& it) {
    // In a row the width is fixed to the target and the height measured. In a column the height is
    // fixed, and a stretched or given width is returned without measuring.
    if (it.given[cross_]) return *it.given[cross_];
    LayoutInput li = child_input(it);
    if (main_ == 0) {
        li.known_w = it.target;
        li.known_h.reset();
    } else {
        li.known_h = it.target;
        li.known_w = known_cross(it);
        if (li.known_w) return *li.known_w;
    }
    return clamp_size(cross_of(engine_.compute(*it.node, li)), it.min[cross_], it.max[cross_]);
}

void ContainerLayout::size_lines() {
    // One line in a definite cross size takes the whole inner cross size even when its items are
    // smaller, so End and Center align against the container.
    for (Line& line : lines_) size_line(line);
    // A single line fills a definite cross size.
    if (lines_.size() == 1 && inner_[cross_]) lines_[0].cross = *inner_[cross_];
}

void ContainerLayout::size_line(Line& line) {
    float max_outer = 0, max_below = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items_[i];
        float outer = it.cross + it.outer_margin(cross_);
        if (aligns_on_baseline(it)) {
            // A baseline the item states needs no layout of it to be known.
            float b = it.node->style.baseline.value_or(0);
            if (!it.node->style.baseline) {
                // The layout is done at the item's current size so its first baseline is known.
                // laid_out lets place_item skip repeating it when the size does not change.
                perform(*it.node, item_size(it), inner_[0], inner_[1]);
                it.laid_out = true;
                b = it.node->state.first_baseline;
            }
            // An item without a finite baseline aligns its bottom edge instead.
            if (!std::isfinite(b)) b = it.cross;
            it.ascent = it.margin[1][0] + b;
            line.max_ascent = std::max(line.max_ascent, it.ascent);
            max_below = std::max(max_below, outer - it.ascent);
        } else {
            max_outer = std::max(max_outer, outer);
        }
    }
    line.cross = std::max(max_outer, line.max_ascent + max_below);
}

void ContainerLayout::stretch_items() {
    // Runs after lines are sized, because a stretched item fills its own line's cross size less
    // its margins, clamped to its limits.
    for (const Line& line : lines_) {
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Item& it = items_[i];
            if (it.align == AlignItems::Stretch && !it.given[cross_] &&
                it.node->kind != ElementKind::Anchored)
                it.cross = clamp_size(line.cross - it.outer_margin(cross_), it.min[cross_],
                                      it.max[cross_]);
        }
    }
}

// ---------------------------------------------------------------- the container

float ContainerLayout::main_extent(const Line& line) const {
    // The sum of targets, main margins and the gaps between items.
    float used = 0;
    for (std::size_t i = line.begin; i < line.end; ++i)
        used += items_[i].target + items_[i].outer_margin(main_) + (i > line.begin ? gap_main_ : 0);
    return used;
}

Size ContainerLayout::container_size() {
    // The content's main size is its longest line, and its cross size is the lines' cross sizes
    // plus the gaps between them. A definite own size wins. Otherwise content plus inset is
    // clamped to the own limits, giving the border-box size placement reads from final_size_.
    float content_main = 0, content_cross = 0;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        content_main = std::max(content_main, main_extent(lines_[l]));
        content_cross += lines_[l].cross + (l > 0 ? gap_cross_ : 0);
    }
    final_size_[main_] =
        size_[main_] ? *size_[main_]
                     : clamp_size(content_main + inset_[main_], own_min_[main_], own_max_[main_]);
    final_size_[cross_] = size_[cross_] ? *size_[cross_]
                                        : clamp_size(content_cross + inset_[cross_],
                                                     own_min_[cross_], own_max_[cross_]);
    return {final_size_[0], final_size_[1]};
}

// ---------------------------------------------------------------- placement

void ContainerLayout::place_lines() {
    // The baseline is reset to NaN so that place_item records the first finite baseline met in
    // placement order.
    node_.state.first_baseline = std::numeric_limits<float>::quiet_NaN();
    float cross_cursor = inset_start_[cross_];
    for (const Line& line : lines_) {
        place_line(line, cross_cursor);
        cross_cursor += line.cross + gap_cross_;
    }
}

void ContainerLayout::place_line(const Line& line, float cross_start) {
    // free is negative when items overflow, and justify then shifts only End and Center.
    const float free = final_size_[main_] - inset_[main_] - main_extent(line);
    const Spacing spacing = justify(block_ ? JustifyContent::Start : style_.justify_content,
                                    line.end - line.begin, free);
    float cursor = inset_start_[main_] + spacing.start;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items_[i];
        it.offset[main_] = cursor + it.margin[main_][0];
        // The cursor passes the item's margins, one gap and the justified spacing.
        cursor += it.target + it.outer_margin(main_) + gap_main_ + spacing.between;
        it.offset[cross_] = cross_start + cross_offset(it, line);
        place_item(it);
    }
}

// The item's offset from its line's cross start.
float ContainerLayout::cross_offset(const Item& it, const Line& line) const {
    // Offsets are measured from the line's cross start and include the item's start margin.
    // Baseline alignment outside a row acts like Start.
    const float start_margin = it.margin[cross_][0];
    const float outer_cross = it.cross + it.outer_margin(cross_);
    switch (it.align) {
        case AlignItems::Start:
        case AlignItems::Stretch:
            break;
        case AlignItems::End:
            return line.cross - outer_cross + start_margin;
        case AlignItems::Center:
            return (line.cross - outer_cross) / 2 + start_margin;
        case AlignItems::Baseline:
            return row_ ? line.max_ascent - it.ascent + start_margin : start_margin;
    }
    return start_margin;
}

void ContainerLayout::place_item(Item& it) {
    Size sz = item_size(it);
    // The offset stored is relative to the container's border box.
    it.node->state.offset = {it.offset[0], it.offset[1]};
    // An item aligned on its baseline may have been laid out at its size when its line was
    // sized.
    if (!it.laid_out || it.node->state.size != sz) perform(*it.node, sz, inner_[0], inner_[1]);
    // extent_ tracks the far margin edge of flow items only; absolute children never widen it.
    extent_[0] = std::max(extent_[0], it.offset[0] + sz.width + it.margin[0][1]);
    extent_[1] = std::max(extent_[1], it.offset[1] + sz.height + it.margin[1][1]);
    // The container takes its first item's baseline that is finite, moved by that item's vertical
    // offset.
    if (!std::isfinite(node_.state.first_baseline) && std::isfinite(it.node->state.first_baseline))
        node_.state.first_baseline = it.offset[1] + it.node->state.first_baseline;
}

// Absolutely positioned children are placed inside the padding box.
void ContainerLayout::place_absolute_children() {
    // The padding box is the border box without its borders. Absolute insets resolve against it.
    Size padding_box{final_size_[0] - border_.left - border_.right,
                     final_size_[1] - border_.top - border_.bottom};
    for (ElementData* a : absolutes_) place_absolute(*a, padding_box);
}

ContainerLayout::AbsoluteInsets ContainerLayout::resolve_insets(const Style& s, Size cb) {
    return {resolve_length(s.inset.left, cb.width),
            resolve_length(s.inset.right, cb.width),
            resolve_length(s.inset.top, cb.height),
            resolve_length(s.inset.bottom, cb.height),
            resolve_length_or(s.margin.left, cb.width, 0),
            resolve_length_or(s.margin.right, cb.width, 0),
            resolve_length_or(s.margin.top, cb.width, 0),
            resolve_length_or(s.margin.bottom, cb.width, 0)};
}

void ContainerLayout::place_absolute(ElementData& a, Size cb) {
    // Size comes before position because right and bottom anchoring subtract the child's size.
    const AbsoluteInsets at = resolve_insets(a.style, cb);
    const Size size = absolute_size(a, at, cb);
    a.state.offset = absolute_position(at, size);
    perform(a, size, cb.width, cb.height);
}

// The child's own size; both insets of an axis stretch a child without one between them, and
// what is still unknown comes from its content.
Size ContainerLayout::absolute_size(ElementData& a, const AbsoluteInsets& at, Size cb) {
    const Style& as = a.style;
    std::optional<float> min[2] = {resolve_length(as.min_width, cb.width),
                                   resolve_length(as.min_height, cb.height)};
    std::optional<float> max[2] = {resolve_length(as.max_width, cb.width),
                                   resolve_length(as.max_height, cb.height)};
    std::optional<float> w = resolve_length(as.width, cb.width);
    std::optional<float> h = resolve_length(as.height, cb.height);
    // Example: a 200-wide padding box with left 10, right 20 and margins of 5 gives width 160.
    if (!w && at.left && at.right)
        w = cb.width - *at.left - *at.right - at.margin_left - at.margin_right;
    if (!h && at.top && at.bottom)
        h = cb.height - *at.top - *at.bottom - at.margin_top - at.margin_bottom;
    if (w) w = clamp_size(*w, min[0], max[0]);
    if (h) h = clamp_size(*h, min[1], max[1]);
    if (!w || !h) {
        LayoutInput li;
        li.known_w = w;
        li.known_h = h;
        li.parent_w = cb.width;
        li.parent_h = cb.height;
        // Only the content's unknown axes are measured, in the space the present insets and
        // margins leave.
        li.avail_w = Avail::definite(cb.width - at.left.value_or(0) - at.right.value_or(0) -
                                     at.margin_left - at.margin_right);
        li.avail_h = Avail::definite(cb.height - at.top.value_or(0) - at.bottom.value_or(0) -
                                     at.margin_top - at.margin_bottom);
        Size sz = engine_.compute(a, li);
        if (!w) w = clamp_size(sz.width, min[0], max[0]);
        if (!h) h = clamp_size(sz.height, min[1], max[1]);
    }
    return {*w, *h};
}

// From the left (top) inset, else from the right (bottom) one, else where the flow would start.
Point ContainerLayout::absolute_position(const AbsoluteInsets& at, Size size) const {
    // Insets are from the padding edge, so the border is added. A right inset of 10 in a 300-wide
    // box with a 1px border places a 50-wide child at 239.
    float x = at.left    ? border_.left + *at.left + at.margin_left
              : at.right ? final_size_[0] - border_.right - *at.right - size.width - at.margin_right
                         : inset_start_[0] + at.margin_left;
    float y = at.top ? border_.top + *at.top + at.margin_top
              : at.bottom
                  ? final_size_[1] - border_.bottom - *at.bottom - size.height - at.margin_bottom
                  : inset_start_[1] + at.margin_top;
    return {x, y};
}

void ContainerLayout::record_content_size() {
    // extent_ is measured from the border-box origin. Removing the start border and adding the end
    // padding spans from the padding edge to the farthest item plus trailing padding, floored at
    // 0.
    node_.state.content_size = {std::max(0.f, extent_[0] - border_.left + padding_.right),
                                std::max(0.f, extent_[1] - border_.top + padding_.bottom)};
}

void ContainerLayout::perform(ElementData& e, Size size, std::optional<float> parent_w,
                              std::optional<float> parent_h) {
    // Lays an element out at a fixed size with matching definite space. The perform flag marks it
    // apart from the measuring calls, which leave it unset. state.size is set first, and
    // place_item compares against it to skip repeats.
    LayoutInput li;
    li.known_w = size.width;
    li.known_h = size.height;
    li.parent_w = parent_w;
    li.parent_h = parent_h;
    li.avail_w = Avail::definite(size.width);
    li.avail_h = Avail::definite(size.height);
    li.perform = true;
    e.state.size = size;
    engine_.compute(e, li);
}

}  // namespace ui::detail

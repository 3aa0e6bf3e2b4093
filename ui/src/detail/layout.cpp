#include "ui/src/detail/layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/text_layout.hpp"

namespace ui::detail {

namespace {

std::optional<float> resolve(Length l, std::optional<float> basis) {
    if (!std::isfinite(l.value)) return std::nullopt;  // a broken length counts as unset
    switch (l.kind) {
        case Length::Kind::Px:
            return l.value;
        case Length::Kind::Relative:
            if (basis) return l.value * *basis;
            return std::nullopt;
        case Length::Kind::Auto:
            break;
    }
    return std::nullopt;
}

float resolve_or(Length l, std::optional<float> basis, float fallback) {
    auto v = resolve(l, basis);
    return v ? *v : fallback;
}

float clamp_size(float v, std::optional<float> lo, std::optional<float> hi) {
    if (hi && v > *hi) v = *hi;
    if (lo && v < *lo) v = *lo;
    return std::max(v, 0.f);
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t bits(const std::optional<float>& f) {
    return f ? bits(*f) : 0xFFFFFFFFFFULL;
}

std::uint64_t input_key(const LayoutInput& in) {
    std::uint64_t h = 1469598103934665603ULL;
    h = mix(h, bits(in.known_w));
    h = mix(h, bits(in.known_h));
    h = mix(h, bits(in.parent_w));
    h = mix(h, bits(in.parent_h));
    h = mix(h, static_cast<std::uint64_t>(in.avail_w.kind) << 32 | bits(in.avail_w.value));
    h = mix(h, static_cast<std::uint64_t>(in.avail_h.kind) << 32 | bits(in.avail_h.value));
    h = mix(h, static_cast<std::uint64_t>(in.content_axis + 1));
    return h;
}

bool clips(Overflow o) {
    return o != Overflow::Visible;
}

struct Item {
    ElementData* node = nullptr;
    float margin[2][2] = {{0, 0}, {0, 0}};  // [axis][start, end]
    std::optional<float> given[2];          // sizes the item's style sets
    std::optional<float> min[2], max[2];
    bool min_auto[2] = {false, false};
    float grow = 0, shrink = 0;
    AlignItems align = AlignItems::Stretch;
    float basis = 0, hyp = 0, target = 0;
    float cross = 0;
    float auto_min = 0;
    bool frozen = false;
    float ascent = 0;
    float offset[2] = {0, 0};
    [[nodiscard]] float outer_margin(int axis) const { return margin[axis][0] + margin[axis][1]; }
};

struct Line {
    std::size_t begin = 0, end = 0;
    float cross = 0;
    float max_ascent = 0;
    float offset = 0;
};

}  // namespace

void LayoutEngine::layout_root(ElementData& root, Size size) {
    LayoutInput in;
    const Style& s = root.style;
    in.known_w = clamp_size(resolve(s.width, size.width).value_or(size.width),
                            resolve(s.min_width, size.width), resolve(s.max_width, size.width));
    in.known_h = clamp_size(resolve(s.height, size.height).value_or(size.height),
                            resolve(s.min_height, size.height), resolve(s.max_height, size.height));
    in.parent_w = size.width;
    in.parent_h = size.height;
    in.avail_w = Avail::definite(size.width);
    in.avail_h = Avail::definite(size.height);
    in.perform = true;
    root.state.offset = {};
    root.state.size = {*in.known_w, *in.known_h};
    compute(root, in);
}

Size LayoutEngine::compute(ElementData& n, const LayoutInput& in) {
    if (in.perform) return compute_uncached(n, in);
    std::uint64_t key = input_key(in);
    for (const auto& e : n.state.measures) {
        if (e.used && e.input == key) return e.result;
    }
    Size s = compute_uncached(n, in);
    auto& slot = n.state.measures[n.state.measure_next++ % n.state.measures.size()];
    slot = {key, s, true};
    return s;
}

Size LayoutEngine::compute_uncached(ElementData& n, const LayoutInput& in) {
    switch (n.kind) {
        case ElementKind::Text:
        case ElementKind::StyledText:
            return compute_text(n, in);
        case ElementKind::Svg:
        case ElementKind::Img:
        case ElementKind::Canvas:
            return compute_leaf(n, in);
        case ElementKind::Anchored: {
            // Takes no room in the flow; its children are laid out at their content size.
            if (in.perform) {
                LayoutInput inner;
                inner.parent_w = in.parent_w;
                inner.parent_h = in.parent_h;
                inner.perform = false;
                Size s = compute_container(n, inner, true);
                inner.known_w = s.width;
                inner.known_h = s.height;
                inner.perform = true;
                compute_container(n, inner, true);
                n.state.content_size = s;
            }
            return {0, 0};
        }
        case ElementKind::Div:
        case ElementKind::View:
            break;
    }
    return compute_container(n, in, n.style.display != Display::Flex);
}

Size LayoutEngine::compute_text(ElementData& n, const LayoutInput& in) {
    const TextStyle& ts = *n.state.text_style;
    float line_height = ts.line_height_px();
    TextRun single;
    std::span<const TextRun> runs;
    if (n.kind == ElementKind::Text) {
        single.len = n.text.size();
        single.font = Font{ts.font_family, ts.font_weight, ts.font_style};
        single.color = ts.color;
        runs = std::span<const TextRun>(&single, 1);
    } else {
        runs = n.runs;
    }
    float wrap = -1;
    if (ts.white_space != WhiteSpace::NoWrap) {
        if (in.known_w) {
            wrap = *in.known_w;
        } else if (in.avail_w.kind == Avail::Kind::Definite) {
            wrap = in.avail_w.value;
        } else if (in.avail_w.kind == Avail::Kind::MinContent) {
            wrap = 0;
        }
    }
    auto layout = text_.wrapped(n.text, ts.font_size, runs, wrap);
    float w = in.known_w ? *in.known_w : layout->width;
    float h = in.known_h ? *in.known_h : line_height * static_cast<float>(layout->lines.size());
    if (in.perform) {
        n.state.text = layout;
        n.state.first_baseline =
            (line_height - layout->ascent - layout->descent) / 2 + layout->ascent;
    }
    return {w, h};
}

Size LayoutEngine::compute_leaf(ElementData& n, const LayoutInput& in) {
    const Style& s = n.style;
    std::optional<float> w = in.known_w ? in.known_w : resolve(s.width, in.parent_w);
    std::optional<float> h = in.known_h ? in.known_h : resolve(s.height, in.parent_h);
    std::optional<float> max_w = resolve(s.max_width, in.parent_w),
                         max_h = resolve(s.max_height, in.parent_h);
    std::optional<float> min_w = resolve(s.min_width, in.parent_w),
                         min_h = resolve(s.min_height, in.parent_h);
    if (n.kind == ElementKind::Img && (!w || !h)) {
        const QImage* image = app_.image(n.text);
        if (image && !image->isNull()) {
            float iw = static_cast<float>(image->width()), ih = static_cast<float>(image->height());
            if (!w && !h) {
                float scale = 1;
                if (max_w && iw > *max_w) scale = std::min(scale, *max_w / iw);
                if (max_h && ih > *max_h) scale = std::min(scale, *max_h / ih);
                w = iw * scale;
                h = ih * scale;
            } else if (w) {
                h = *w * ih / iw;
            } else {
                w = *h * iw / ih;
            }
        }
    }
    float fw = clamp_size(w.value_or(0), min_w, max_w);
    float fh = clamp_size(h.value_or(0), min_h, max_h);
    if (in.known_w) fw = *in.known_w;
    if (in.known_h) fh = *in.known_h;
    return {fw, fh};
}

Size LayoutEngine::compute_container(ElementData& n, const LayoutInput& in, bool block) {
    const Style& s = n.style;
    const bool row = !block && s.flex_direction == FlexDirection::Row;
    const int M = row ? 0 : 1;
    const int C = 1 - M;
    const bool wrap = !block && s.flex_wrap == FlexWrap::Wrap;

    Edges<float> pad{
        resolve_or(s.padding.top, in.parent_w, 0), resolve_or(s.padding.right, in.parent_w, 0),
        resolve_or(s.padding.bottom, in.parent_w, 0), resolve_or(s.padding.left, in.parent_w, 0)};
    Edges<float> bor{std::max(0.f, s.border_widths.top), std::max(0.f, s.border_widths.right),
                     std::max(0.f, s.border_widths.bottom), std::max(0.f, s.border_widths.left)};
    const float inset_start[2] = {pad.left + bor.left, pad.top + bor.top};
    const float inset[2] = {pad.left + pad.right + bor.left + bor.right,
                            pad.top + pad.bottom + bor.top + bor.bottom};

    std::optional<float> own_min[2] = {resolve(s.min_width, in.parent_w),
                                       resolve(s.min_height, in.parent_h)};
    std::optional<float> own_max[2] = {resolve(s.max_width, in.parent_w),
                                       resolve(s.max_height, in.parent_h)};
    std::optional<float> size[2] = {in.known_w, in.known_h};
    const std::optional<float> parent_basis[2] = {in.parent_w, in.parent_h};
    const Length own_len[2] = {s.width, s.height};
    for (int a = 0; a < 2; ++a) {
        if (!size[a] && in.content_axis != a) {
            if (auto v = resolve(own_len[a], parent_basis[a]))
                size[a] = clamp_size(*v, own_min[a], own_max[a]);
        }
    }
    if (in.content_axis >= 0) own_max[in.content_axis].reset();
    std::optional<float> inner[2];
    Avail inner_avail[2];
    const Avail in_avail[2] = {in.avail_w, in.avail_h};
    for (int a = 0; a < 2; ++a) {
        if (size[a]) {
            inner[a] = std::max(0.f, *size[a] - inset[a]);
            inner_avail[a] = Avail::definite(*inner[a]);
        } else if (in_avail[a].is_definite()) {
            float v = in_avail[a].value - inset[a];
            if (own_max[a]) v = std::min(v, *own_max[a] - inset[a]);
            inner_avail[a] = Avail::definite(v);
        } else {
            inner_avail[a] = in_avail[a];
        }
    }
    const float gap_main = M == 0 ? s.gap.width : s.gap.height;
    const float gap_cross = M == 0 ? s.gap.height : s.gap.width;

    // --- items
    std::vector<Item> items;
    std::vector<ElementData*> absolutes;
    items.reserve(n.children.size());
    for (auto& child : n.children) {
        ElementData& c = *child.data();
        if (c.style.display == Display::None) continue;
        if (c.style.position == Position::Absolute && c.kind != ElementKind::Anchored) {
            absolutes.push_back(&c);
            continue;
        }
        Item it;
        it.node = &c;
        const Style& cs = c.style;
        if (c.kind != ElementKind::Anchored) {
            it.margin[0][0] = resolve_or(cs.margin.left, inner[0], 0);
            it.margin[0][1] = resolve_or(cs.margin.right, inner[0], 0);
            it.margin[1][0] = resolve_or(cs.margin.top, inner[0], 0);
            it.margin[1][1] = resolve_or(cs.margin.bottom, inner[0], 0);
            it.min[0] = resolve(cs.min_width, inner[0]);
            it.min[1] = resolve(cs.min_height, inner[1]);
            it.max[0] = resolve(cs.max_width, inner[0]);
            it.max[1] = resolve(cs.max_height, inner[1]);
            it.min_auto[0] = cs.min_width.is_auto();
            it.min_auto[1] = cs.min_height.is_auto();
            if (auto v = resolve(cs.width, inner[0]))
                it.given[0] = clamp_size(*v, it.min[0], it.max[0]);
            if (auto v = resolve(cs.height, inner[1]))
                it.given[1] = clamp_size(*v, it.min[1], it.max[1]);
            it.grow = block ? 0 : std::max(0.f, cs.flex_grow);
            it.shrink = block ? 0 : std::max(0.f, cs.flex_shrink);
            it.align = block ? AlignItems::Stretch : cs.align_self.value_or(s.align_items);
            // Images and icons keep their own size rather than stretching.
            bool replaced = c.kind == ElementKind::Img || c.kind == ElementKind::Svg;
            if (replaced && it.align == AlignItems::Stretch) it.align = AlignItems::Start;
        } else {
            it.given[0] = 0;
            it.given[1] = 0;
            it.align = AlignItems::Start;
        }
        items.push_back(it);
    }

    auto child_input = [&](const Item& it) {
        LayoutInput li;
        li.parent_w = inner[0];
        li.parent_h = inner[1];
        li.avail_w = inner_avail[0];
        li.avail_h = inner_avail[1];
        if (li.avail_w.is_definite())
            li.avail_w.value = std::max(0.f, li.avail_w.value - it.outer_margin(0));
        if (li.avail_h.is_definite())
            li.avail_h.value = std::max(0.f, li.avail_h.value - it.outer_margin(1));
        li.known_w = it.given[0];
        li.known_h = it.given[1];
        return li;
    };
    // The cross size an item is given before its main size is known: its own,
    // or the container's when it stretches.
    auto known_cross = [&](const Item& it) -> std::optional<float> {
        if (it.given[C]) return it.given[C];
        if (it.align == AlignItems::Stretch && inner[C] && !wrap)
            return clamp_size(*inner[C] - it.outer_margin(C), it.min[C], it.max[C]);
        return std::nullopt;
    };

    // --- flex base sizes and hypothetical main sizes
    for (auto& it : items) {
        const Style& cs = it.node->style;
        std::optional<float> basis;
        if (!block) {
            if (cs.flex_basis.kind == Length::Kind::Px) basis = cs.flex_basis.value;
            if (cs.flex_basis.kind == Length::Kind::Relative && inner[M])
                basis = cs.flex_basis.value * *inner[M];
        }
        if (!basis && it.given[M]) basis = *it.given[M];
        if (!basis) {
            LayoutInput li = child_input(it);
            if (M == 0) {
                li.avail_w = Avail::max_content();
                li.known_w.reset();
            } else {
                li.known_w = known_cross(it);
                li.known_h.reset();
                li.avail_h = Avail::max_content();
            }
            Size sz = compute(*it.node, li);
            basis = M == 0 ? sz.width : sz.height;
        }
        it.basis = std::max(0.f, *basis);
        // The automatic minimum: an item does not shrink below its content unless
        // its minimum is set or it clips its overflow.
        it.auto_min = 0;
        Overflow main_overflow = M == 0 ? cs.overflow_x : cs.overflow_y;
        if (!block && it.min_auto[M] && !clips(main_overflow) &&
            it.node->kind != ElementKind::Anchored) {
            LayoutInput li = child_input(it);
            if (M == 0) {
                li.avail_w = Avail::min_content();
                li.known_w.reset();
            } else {
                li.known_w = known_cross(it);
                li.known_h.reset();
                li.avail_h = Avail::min_content();
            }
            if (it.node->kind == ElementKind::Div) li.content_axis = M;
            Size sz = compute(*it.node, li);
            float content_min = M == 0 ? sz.width : sz.height;
            if (it.given[M]) content_min = std::min(content_min, *it.given[M]);
            if (it.max[M]) content_min = std::min(content_min, *it.max[M]);
            it.auto_min = content_min;
        }
        std::optional<float> lo = it.min_auto[M] ? std::optional<float>(it.auto_min) : it.min[M];
        it.hyp = clamp_size(it.basis, lo, it.max[M]);
        it.target = it.hyp;
    }

    // --- lines
    std::vector<Line> lines;
    {
        Line line;
        float used = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            float outer = items[i].hyp + items[i].outer_margin(M);
            if (wrap && inner[M] && i > line.begin &&
                used + gap_main + outer > *inner[M] + 0.001f) {
                line.end = i;
                lines.push_back(line);
                line = Line{};
                line.begin = i;
                used = 0;
            }
            used += (i > line.begin ? gap_main : 0) + outer;
        }
        line.end = items.size();
        lines.push_back(line);
    }

    // --- flexible lengths
    if (!block && inner[M]) {
        for (auto& line : lines) {
            std::size_t count = line.end - line.begin;
            if (count == 0) continue;
            float fixed = gap_main * static_cast<float>(count - 1);
            float sum_hyp = 0;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                fixed += items[i].outer_margin(M);
                sum_hyp += items[i].hyp;
            }
            bool growing = *inner[M] - fixed - sum_hyp > 0;
            for (std::size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                float factor = growing ? it.grow : it.shrink;
                it.target = it.hyp;
                it.frozen = factor == 0 || (growing && it.basis > it.hyp) ||
                            (!growing && it.basis < it.hyp);
            }
            auto space_left = [&] {
                float used = fixed;
                for (std::size_t i = line.begin; i < line.end; ++i)
                    used += items[i].frozen ? items[i].target : items[i].basis;
                return *inner[M] - used;
            };
            const float initial_free = space_left();
            for (std::size_t round = 0; round <= count; ++round) {
                bool any = false;
                for (std::size_t i = line.begin; i < line.end; ++i) any |= !items[i].frozen;
                if (!any) break;
                float free = space_left();
                float sum_factor = 0, sum_scaled = 0;
                for (std::size_t i = line.begin; i < line.end; ++i) {
                    if (items[i].frozen) continue;
                    sum_factor += growing ? items[i].grow : items[i].shrink;
                    sum_scaled += items[i].shrink * items[i].basis;
                }
                if (sum_factor < 1) {
                    float limited = initial_free * sum_factor;
                    if (std::abs(limited) < std::abs(free)) free = limited;
                }
                float violation = 0;
                for (std::size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    float t = it.basis;
                    if (growing) {
                        if (sum_factor > 0) t += free * it.grow / sum_factor;
                    } else if (sum_scaled > 0) {
                        t += free * it.shrink * it.basis / sum_scaled;
                    }
                    std::optional<float> lo =
                        it.min_auto[M] ? std::optional<float>(it.auto_min) : it.min[M];
                    float clamped = clamp_size(t, lo, it.max[M]);
                    violation += clamped - t;
                    it.ascent = clamped - t;  // the item's violation, kept for freezing below
                    it.target = clamped;
                }
                for (std::size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    if (violation == 0 || (violation > 0 && it.ascent > 0) ||
                        (violation < 0 && it.ascent < 0))
                        it.frozen = true;
                    it.ascent = 0;
                }
            }
        }
    }

    // --- cross sizes
    for (auto& it : items) {
        if (it.given[C]) {
            it.cross = *it.given[C];
            continue;
        }
        LayoutInput li = child_input(it);
        if (M == 0) {
            li.known_w = it.target;
            li.known_h.reset();
        } else {
            li.known_h = it.target;
            li.known_w = known_cross(it);
        }
        if (M == 1 && li.known_w) {
            it.cross = *li.known_w;
            continue;
        }
        Size sz = compute(*it.node, li);
        it.cross = clamp_size(M == 0 ? sz.height : sz.width, it.min[C], it.max[C]);
    }

    // Baselines need the items laid out; only rows align on them.
    auto item_size = [&](const Item& it) {
        return M == 0 ? Size{it.target, it.cross} : Size{it.cross, it.target};
    };
    auto perform_item = [&](Item& it) {
        LayoutInput li;
        Size sz = item_size(it);
        li.known_w = sz.width;
        li.known_h = sz.height;
        li.parent_w = inner[0];
        li.parent_h = inner[1];
        li.avail_w = Avail::definite(sz.width);
        li.avail_h = Avail::definite(sz.height);
        li.perform = true;
        it.node->state.size = sz;
        compute(*it.node, li);
    };
    for (auto& line : lines) {
        float max_outer = 0, max_below = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            float outer = it.cross + it.outer_margin(C);
            if (row && it.align == AlignItems::Baseline) {
                perform_item(it);
                float b = it.node->state.first_baseline;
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
    if (lines.size() == 1 && inner[C]) lines[0].cross = *inner[C];
    for (auto& line : lines) {
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            if (it.align == AlignItems::Stretch && !it.given[C] &&
                it.node->kind != ElementKind::Anchored)
                it.cross = clamp_size(line.cross - it.outer_margin(C), it.min[C], it.max[C]);
        }
    }

    // --- the container's own size
    float content_main = 0, content_cross = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        float used = 0;
        for (std::size_t i = lines[l].begin; i < lines[l].end; ++i)
            used +=
                items[i].target + items[i].outer_margin(M) + (i > lines[l].begin ? gap_main : 0);
        content_main = std::max(content_main, used);
        content_cross += lines[l].cross + (l > 0 ? gap_cross : 0);
    }
    float final_size[2];
    final_size[M] =
        size[M] ? *size[M] : clamp_size(content_main + inset[M], own_min[M], own_max[M]);
    final_size[C] =
        size[C] ? *size[C] : clamp_size(content_cross + inset[C], own_min[C], own_max[C]);
    Size result{final_size[0], final_size[1]};
    if (!in.perform) return result;

    // --- placement
    float inner_main = final_size[M] - inset[M];
    float cross_cursor = inset_start[C];
    float extent[2] = {0, 0};
    n.state.first_baseline = std::numeric_limits<float>::quiet_NaN();
    for (auto& line : lines) {
        std::size_t count = line.end - line.begin;
        float used = 0;
        for (std::size_t i = line.begin; i < line.end; ++i)
            used += items[i].target + items[i].outer_margin(M) + (i > line.begin ? gap_main : 0);
        float free = inner_main - used;
        float start = 0, between = 0;
        switch (block ? JustifyContent::Start : s.justify_content) {
            case JustifyContent::Start:
                break;
            case JustifyContent::End:
                start = free;
                break;
            case JustifyContent::Center:
                start = free / 2;
                break;
            case JustifyContent::SpaceBetween:
                if (count > 1 && free > 0) between = free / static_cast<float>(count - 1);
                break;
            case JustifyContent::SpaceAround:
                if (count > 0 && free > 0) {
                    between = free / static_cast<float>(count);
                    start = between / 2;
                }
                break;
            case JustifyContent::SpaceEvenly:
                if (count > 0 && free > 0) {
                    between = free / static_cast<float>(count + 1);
                    start = between;
                }
                break;
        }
        float cursor = inset_start[M] + start;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            it.offset[M] = cursor + it.margin[M][0];
            cursor += it.target + it.outer_margin(M) + gap_main + between;
            float outer_cross = it.cross + it.outer_margin(C);
            float c = it.margin[C][0];
            switch (it.align) {
                case AlignItems::Start:
                case AlignItems::Stretch:
                    break;
                case AlignItems::End:
                    c = line.cross - outer_cross + it.margin[C][0];
                    break;
                case AlignItems::Center:
                    c = (line.cross - outer_cross) / 2 + it.margin[C][0];
                    break;
                case AlignItems::Baseline:
                    c = row ? line.max_ascent - it.ascent + it.margin[C][0] : it.margin[C][0];
                    break;
            }
            it.offset[C] = cross_cursor + c;
            Size sz = item_size(it);
            it.node->state.offset = {it.offset[0], it.offset[1]};
            if (it.node->state.size != sz || !(row && it.align == AlignItems::Baseline))
                perform_item(it);
            extent[0] = std::max(extent[0], it.offset[0] + sz.width + it.margin[0][1]);
            extent[1] = std::max(extent[1], it.offset[1] + sz.height + it.margin[1][1]);
            if (!std::isfinite(n.state.first_baseline) &&
                std::isfinite(it.node->state.first_baseline))
                n.state.first_baseline = it.offset[1] + it.node->state.first_baseline;
        }
        cross_cursor += line.cross + gap_cross;
    }

    // --- absolutely positioned children, inside the padding box
    float cb_w = final_size[0] - bor.left - bor.right, cb_h = final_size[1] - bor.top - bor.bottom;
    for (ElementData* a : absolutes) {
        const Style& as = a->style;
        auto l = resolve(as.inset.left, cb_w), r = resolve(as.inset.right, cb_w);
        auto t = resolve(as.inset.top, cb_h), b = resolve(as.inset.bottom, cb_h);
        float ml = resolve_or(as.margin.left, cb_w, 0), mr = resolve_or(as.margin.right, cb_w, 0);
        float mt = resolve_or(as.margin.top, cb_w, 0), mb = resolve_or(as.margin.bottom, cb_w, 0);
        std::optional<float> amin[2] = {resolve(as.min_width, cb_w), resolve(as.min_height, cb_h)};
        std::optional<float> amax[2] = {resolve(as.max_width, cb_w), resolve(as.max_height, cb_h)};
        std::optional<float> w = resolve(as.width, cb_w), h = resolve(as.height, cb_h);
        if (!w && l && r) w = cb_w - *l - *r - ml - mr;
        if (!h && t && b) h = cb_h - *t - *b - mt - mb;
        if (w) w = clamp_size(*w, amin[0], amax[0]);
        if (h) h = clamp_size(*h, amin[1], amax[1]);
        if (!w || !h) {
            LayoutInput li;
            li.known_w = w;
            li.known_h = h;
            li.parent_w = cb_w;
            li.parent_h = cb_h;
            li.avail_w = Avail::definite(cb_w - l.value_or(0) - r.value_or(0) - ml - mr);
            li.avail_h = Avail::definite(cb_h - t.value_or(0) - b.value_or(0) - mt - mb);
            Size sz = compute(*a, li);
            if (!w) w = clamp_size(sz.width, amin[0], amax[0]);
            if (!h) h = clamp_size(sz.height, amin[1], amax[1]);
        }
        float x = l   ? bor.left + *l + ml
                  : r ? final_size[0] - bor.right - *r - *w - mr
                      : inset_start[0] + ml;
        float y = t   ? bor.top + *t + mt
                  : b ? final_size[1] - bor.bottom - *b - *h - mb
                      : inset_start[1] + mt;
        a->state.offset = {x, y};
        a->state.size = {*w, *h};
        LayoutInput li;
        li.known_w = *w;
        li.known_h = *h;
        li.parent_w = cb_w;
        li.parent_h = cb_h;
        li.avail_w = Avail::definite(*w);
        li.avail_h = Avail::definite(*h);
        li.perform = true;
        compute(*a, li);
    }

    // The content's extent inside the padding box, for scrolling.
    n.state.content_size = {std::max(0.f, extent[0] - bor.left + pad.right),
                            std::max(0.f, extent[1] - bor.top + pad.bottom)};
    return result;
}

}  // namespace ui::detail

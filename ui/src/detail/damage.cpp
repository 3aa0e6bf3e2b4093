/*
 * Finds the window area to repaint by walking the new element tree alongside each element's prior
 * element from the last frame. DamageFinder::visit adds both old and new subtrees when an element
 * appears, disappears or changes its hover look. When an element paints differently it adds its
 * old and new extents, or for a canvas only the regions that changed. It then recurses into the
 * new children and adds every prior child that no new child claimed. Each rectangle goes through
 * extent_within, which grows the box, clips it and rounds it outward to device pixels, and area()
 * unions the rectangles into one region.
 */
#include "ui/src/detail/damage.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/src/detail/paragraph_layout.hpp"
#include "ui/src/element.hpp"

namespace ui::detail {

namespace {

// How far a canvas may draw outside its box (a formula's glyphs overhang it by their italic
// slant, a lapped or smashed part by more), and a glyph outside its line, per point of type.
constexpr float CANVAS_OVERHANG = 16;
constexpr float GLYPH_OVERHANG_PER_SIZE = 0.35f;
// Past this many separate rectangles a damaged area is painted as their bounding rectangle.
constexpr int MOST_RECTANGLES = 48;
// Device pixels far outside any window, where coordinates are cut off to stay inside int.
constexpr double PIXEL_LIMIT = 1 << 24;

// Takes the largest, over all shadows, of |offset x| + |offset y| + spread + blur, with negative
// spread and blur counted as zero; offset (3, -4), spread 2 and blur 6 reach 15.
float shadow_reach(const Style& style) {
    float reach = 0;
    for (const BoxShadow& s : style.box_shadow) {
        reach = std::max(reach, std::abs(s.offset.x) + std::abs(s.offset.y) +
                                    std::max(0.f, s.spread_radius) + std::max(0.f, s.blur_radius));
    }
    return reach;
}

// A text's lines may be wider than its box (a word that does not fit), and centred or
// right-aligned lines then start left of it.
Bounds text_reach(const ElementData& n, Bounds b) {
    // Without a text layout the box is used as it is.
    if (!n.state.text) return b;
    const TextLayout& text = *n.state.text;
    // The overflow is added on both sides because alignment decides which side it lands on: a
    // 120-wide widest line in a 100-wide box gives x − 20 and width 140.
    const float wider = std::max(0.f, text.width - b.size.width);  // its widest line
    // Without a text style the line height is 0, so the box keeps its own height.
    const float line_height = n.state.text_style ? n.state.text_style->line_height_px() : 0;
    const float tall = line_height * static_cast<float>(text.lines.size());
    return {{b.origin.x - wider, b.origin.y},
            {b.size.width + 2 * wider, std::max(b.size.height, tall)}};
}

float overhang(const ElementData& n) {
    switch (n.kind) {
        case ElementKind::Text:
        case ElementKind::StyledText:
            // A 16-point font overhangs 16 × 0.35 = 5.6 points; without a text style a fixed 8 is
            // used.
            return n.state.text_style ? n.state.text_style->font_size * GLYPH_OVERHANG_PER_SIZE : 8;
        case ElementKind::Canvas:
            return CANVAS_OVERHANG;
        default:
            return 0;
    }
}

// Equal pointers cover the case where both are null; otherwise each line's paragraph, range, start
// x and width must match.
bool same_lines(const TextLayout* a, const TextLayout* b) {
    if (a == b) return true;
    if (!a || !b || a->lines.size() != b->lines.size()) return false;
    for (std::size_t i = 0; i < a->lines.size(); ++i) {
        const TextLayout::Line &x = a->lines[i], &y = b->lines[i];
        if (x.paragraph != y.paragraph || x.from != y.from || x.to != y.to || x.x0 != y.x0 ||
            x.width != y.width)
            return false;
    }
    return true;
}

bool hover_look(const ElementData& n) {
    return n.state.hovered && static_cast<bool>(n.hover_style);
}

class DamageFinder {
  public:
    DamageFinder(float scale, const std::function<const void*(const ElementData&)>& image_of)
        : scale_(scale), image_of_(image_of) {}

    void visit(ElementData& n) {
        const ElementData* before = n.state.prior;
        // Marks the prior as claimed, so the loop over the parent's prior children does not add it
        // as removed.
        if (before) before->state.diffed = true;
        // Hidden now, so only where it was painted counts.
        if (n.style.display == Display::None) {
            if (before) add_subtree(*before);
            return;
        }
        // Refreshed before comparing, so paints_alike sees the current decoded image.
        if (n.kind == ElementKind::Img) n.state.image = image_of_(n);
        // A new element, or one that was hidden, is damage with its whole subtree.
        if (!before || before->style.display == Display::None) {
            add_subtree(n);
            return;
        }
        // A hovered look changes the text colour the whole subtree is painted in.
        if (hover_look(n) != before->state.painted_hovered) {
            add_subtree(*before);
            add_subtree(n);
            return;
        }
        // Only the element's own old and new extents are added here; its children are compared by
        // the recursion below.
        if (!paints_alike(n, *before) && !add_changed_regions(n, *before)) {
            add(*before);
            add(n);
        }
        for (const AnyElement& c : n.children) visit(*c.data());
        // This must run after the new children are visited, because it relies on the diffed marks
        // they set; an unmarked prior child was removed.
        for (const AnyElement& c : before->children) {
            if (!c.data()->state.diffed) add_subtree(*c.data());
        }
    }

    QRegion area() const {
        QRegion region;
        for (const QRect& r : rects_) region += r;
        // Past 48 rectangles their bounding rectangle is painted instead.
        if (region.rectCount() > MOST_RECTANGLES) return region.boundingRect();
        return region;
    }

  private:
    // The same own fingerprint, bounds and clip.
    static bool same_place_and_key(const NodeState& now, const NodeState& then) {
        return now.own_fingerprint == then.own_fingerprint && now.bounds == then.bounds &&
               now.clip == then.clip;
    }

    // A canvas needs equal paint keys on both sides, so one without a key never counts as alike;
    // an image needs the same decoded image pointer, and a text the same line breaks.
    static bool paints_alike(const ElementData& n, const ElementData& before) {
        const NodeState &now = n.state, &then = before.state;
        if (!same_place_and_key(now, then)) return false;
        switch (n.kind) {
            case ElementKind::Canvas:
                return now.paint_key && then.paint_key && *now.paint_key == *then.paint_key &&
                       now.paint_regions == then.paint_regions;
            case ElementKind::Img:
                return now.image == then.image;
            case ElementKind::Text:
            case ElementKind::StyledText:
                return same_lines(now.text.get(), then.text.get());
            default:
                return true;
        }
    }

    void add(const ElementData& n) { add(paint_extent(n, scale_)); }

    // Rectangles that are clipped away, non-finite or degenerate come back empty and are dropped.
    void add(const QRect& r) {
        if (!r.isEmpty()) rects_.push_back(r);
    }

    // A canvas in regions whose look is otherwise the same: the regions that differ, where they
    // were and where they are. Whether that was the case.
    bool add_changed_regions(const ElementData& n, const ElementData& before) {
        const NodeState &now = n.state, &then = before.state;
        // This applies only when both frames give regions, place, fingerprint and clip are
        // unchanged, and both paint keys are present and equal.
        if (n.kind != ElementKind::Canvas || !now.paint_regions || !then.paint_regions ||
            !same_place_and_key(now, then) || !now.paint_key || now.paint_key != then.paint_key)
            return false;
        // A region that moved or changed is missing from both lists, so it is added where it was
        // and where it is.
        const auto add_missing = [this](const ElementData& in,
                                        const std::vector<PaintRegion>& regions,
                                        const std::vector<PaintRegion>& others) {
            for (const PaintRegion& region : regions) {
                if (std::find(others.begin(), others.end(), region) == others.end())
                    add(extent_within(in, region.bounds, scale_));
            }
        };
        add_missing(n, *now.paint_regions, *then.paint_regions);
        add_missing(before, *then.paint_regions, *now.paint_regions);
        return true;
    }

    void add_subtree(const ElementData& n) {
        // A hidden subtree paints nothing, so none of it is added.
        if (n.style.display == Display::None) return;
        add(n);
        for (const AnyElement& c : n.children) add_subtree(*c.data());
    }

    float scale_;
    const std::function<const void*(const ElementData&)>& image_of_;
    std::vector<QRect> rects_;
};

}  // namespace

QRect paint_extent(const ElementData& n, float scale) {
    Bounds b = n.state.bounds;
    if (n.kind == ElementKind::Text || n.kind == ElementKind::StyledText) b = text_reach(n, b);
    return extent_within(n, b, scale);
}

QRect extent_within(const ElementData& n, Bounds b, float scale) {
    // One point more for antialiased edges that fall between pixels.
    const float grow = 1 + std::max(shadow_reach(n.style), overhang(n));
    const Bounds reach{{b.origin.x - grow, b.origin.y - grow},
                       {b.size.width + 2 * grow, b.size.height + 2 * grow}};
    // The clip is applied in points, before the rounding to pixels.
    return device_pixels_covering(reach.intersect(n.state.clip), scale);
}

QRect device_pixels_covering(const Bounds& b, float scale) {
    // Empty, non-finite bounds and a scale that is not positive, NaN included, give an empty
    // rectangle.
    if (b.is_empty() || !std::isfinite(b.left()) || !std::isfinite(b.right()) ||
        !std::isfinite(b.top()) || !std::isfinite(b.bottom()) || !(scale > 0))
        return {};
    // The start is floored and the end ceiled in double: at scale 1.5, left 10.3 becomes 15.45 and
    // then 15, and right 20.1 becomes 30.15 and then 31.
    const auto pixel = [scale](float v, bool up) {
        const double at = static_cast<double>(v) * scale;
        return static_cast<int>(
            std::clamp(up ? std::ceil(at) : std::floor(at), -PIXEL_LIMIT, PIXEL_LIMIT));
    };
    const int left = pixel(b.left(), false), top = pixel(b.top(), false);
    const int right = pixel(b.right(), true), bottom = pixel(b.bottom(), true);
    if (right <= left || bottom <= top) return {};
    // QRect's corner points are inclusive, so 1 is subtracted to make the width right − left.
    return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

bool paints_only_when_damaged(const ElementData& n) {
    // A canvas without a paint key never paints alike, so it is repainted every frame.
    return n.kind != ElementKind::Canvas || n.state.paint_key.has_value();
}

QRegion damaged_area(ElementData& root, float scale,
                     const std::function<const void*(const ElementData&)>& image_of) {
    // Each call uses a fresh finder, so no rectangles carry over from another frame.
    DamageFinder finder(scale, image_of);
    finder.visit(root);
    return finder.area();
}

}  // namespace ui::detail

#include "src/math/paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "src/base/text.hpp"
#include "src/math/math_fonts.hpp"

namespace quillora_desk::math {

namespace {

using morva_types::path_command::PathCommand;

constexpr float STROKE_WIDTH = 1.5f;

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite_bounds(const ui::Bounds& b) {
    return std::isfinite(b.origin.x) && std::isfinite(b.origin.y) && std::isfinite(b.size.width) &&
           std::isfinite(b.size.height);
}

ui::Hsla to_hsla(const morva_types::color::Color& c) {
    const auto unit = [](float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); };
    return ui::Hsla::from_rgba({unit(c.r), unit(c.g), unit(c.b), unit(c.a)});
}

// The colour an item keeps; none for the layout's default, which the caller's colour replaces.
std::optional<ui::Hsla> own_color(const morva_types::color::Color& c) {
    if (c == morva_types::color::BLACK) return std::nullopt;
    return to_hsla(c);
}

bool overlaps(const ui::Bounds& a, const ui::Bounds& b) {
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

// The pixel size a glyph item is painted at, `em` pixels per em; none for an item that paints
// nothing: a code point that is no Unicode scalar value, white space, or a size that is no
// positive finite number.
std::optional<float> glyph_size(const DisplayItem::Glyph& g, double em) {
    if (g.codepoint > 0x10FFFF || (g.codepoint >= 0xD800 && g.codepoint <= 0xDFFF)) return {};
    if (text::is_white_space(static_cast<char32_t>(g.codepoint))) return {};
    const float size = static_cast<float>(em * g.scale);
    if (!(size > 0) || !std::isfinite(size)) return {};
    return size;
}

class Planner {
  public:
    Planner(float em, ui::Point origin, ui::Bounds visible, float device_scale)
        : em_(em),
          origin_(origin),
          visible_(visible),
          device_(std::isfinite(device_scale) && device_scale > 0 ? device_scale : 1.0) {}

    void glyph(const DisplayItem::Glyph& g) {
        if (!finite({g.x, g.y})) return;
        const std::optional<float> size = glyph_size(g, em_);
        const ui::Point baseline = at(g.x, g.y);
        if (!size || !std::isfinite(baseline.x) || !std::isfinite(baseline.y)) return;
        const auto cp = static_cast<char32_t>(g.codepoint);
        // Generous reach around the baseline: nothing of the glyph can show beyond it.
        const ui::Bounds reach{{baseline.x - 2 * *size, baseline.y - 3 * *size},
                               {5 * *size, 6 * *size}};
        if (!overlaps(reach, visible_)) return;
        ops_.push_back({GlyphOp{g.font, cp, *size, baseline}, own_color(g.color)});
    }

    // A rule is centred on its y; it is at least one device pixel thick.
    void line(const DisplayItem::Line& l) {
        if (!finite({l.x, l.y, l.width, l.thickness})) return;
        const std::optional<ui::Hsla> color = own_color(l.color);
        const double t = std::max(l.thickness * em_, 1.0 / device_);
        const double left = origin_.x + l.x * em_;
        const double right = left + l.width * em_;
        const double top = origin_.y + l.y * em_ - t / 2;
        if (!std::isfinite(right) || !std::isfinite(top) || !(left < right)) return;
        if (!l.dashed) {
            quad(left, top, right - left, t, color);
            return;
        }
        // Dashes of 2t every 3t from the left end, the last one cut at the right end. Only
        // the dash indices that reach into the visible bounds are walked.
        if (top >= visible_.bottom() || top + t <= visible_.top()) return;
        const double pitch = 3 * t;
        const double count = std::ceil((right - left) / pitch);
        const double first = std::max(0.0, std::floor((visible_.left() - left) / pitch));
        const double last = std::min(count, std::ceil((visible_.right() - left) / pitch));
        if (!(first < last)) return;
        // Counted as an integer and capped by what fits across the visible width, so neither
        // a huge rule nor one whose indices are too large for exact arithmetic can run long.
        const double cap = std::ceil(visible_.size.width / pitch) + 2;
        const auto dashes = static_cast<std::int64_t>(std::min(last - first, cap));
        for (std::int64_t k = 0; k < dashes; ++k) {
            const double d = left + (first + static_cast<double>(k)) * pitch;
            quad(d, top, std::min(2 * t, right - d), t, color);
        }
    }

    void rect(const DisplayItem::Rect& r) {
        if (!finite({r.x, r.y, r.width, r.height})) return;
        quad(origin_.x + r.x * em_, origin_.y + r.y * em_, r.width * em_, r.height * em_,
             own_color(r.color));
    }

    void path(const DisplayItem::Path& p) {
        if (!finite({p.x, p.y})) return;
        ui::PathBuilder builder =
            p.fill ? ui::PathBuilder::fill() : ui::PathBuilder::stroke(STROKE_WIDTH);
        const auto pt = [&](double px, double py) { return at(p.x + px, p.y + py); };
        for (const PathCommand& c : p.commands) {
            switch (c.kind) {
                case PathCommand::MoveTo:
                    builder.move_to(pt(c.x, c.y));
                    break;
                case PathCommand::LineTo:
                    builder.line_to(pt(c.x, c.y));
                    break;
                case PathCommand::CubicTo:
                    builder.cubic_to(pt(c.x1, c.y1), pt(c.x2, c.y2), pt(c.x, c.y));
                    break;
                case PathCommand::QuadTo:
                    builder.quad_to(pt(c.x1, c.y1), pt(c.x, c.y));
                    break;
                case PathCommand::Close:
                    builder.close();
                    break;
            }
        }
        // A path that cannot be built (a coordinate that is no finite number) is skipped.
        auto built = builder.build();
        if (!built) return;
        const ui::Bounds b = built->bounds();
        const float grow = p.fill ? 0 : STROKE_WIDTH;
        const ui::Bounds reach{{b.origin.x - grow, b.origin.y - grow},
                               {b.size.width + 2 * grow, b.size.height + 2 * grow}};
        if (!finite_bounds(reach) || !overlaps_or_touches(reach)) return;
        ops_.push_back({std::move(*built), own_color(p.color)});
    }

    std::vector<PaintOp> take() { return std::move(ops_); }

  private:
    ui::Point at(double x, double y) const {
        return {static_cast<float>(origin_.x + x * em_), static_cast<float>(origin_.y + y * em_)};
    }

    // Degenerate paths (a vertical stroke has no width) still paint.
    bool overlaps_or_touches(const ui::Bounds& b) const {
        return b.left() <= visible_.right() && visible_.left() <= b.right() &&
               b.top() <= visible_.bottom() && visible_.top() <= b.bottom();
    }

    // The span a..b of window pixels with both ends on device-pixel boundaries. A span of a few
    // device pixels is a rule or a border: it keeps a whole number of them, at least one,
    // centred where it was, so that the bars of a formula and the sides of a frame come out
    // alike. A longer span has its ends rounded, so that spans that meet still meet.
    std::pair<double, double> snap(double a, double b) const {
        constexpr double STROKE = 4;  // device pixels
        const double lo = a * device_, hi = b * device_;
        if (hi - lo < STROKE) {
            const double n = std::max(1.0, std::round(hi - lo));
            const double start = std::round((lo + hi - n) / 2);
            return {start / device_, (start + n) / device_};
        }
        return {std::round(lo) / device_, std::round(hi) / device_};
    }

    void quad(double x, double y, double w, double h, std::optional<ui::Hsla> own) {
        if (!(w > 0) || !(h > 0)) return;
        const auto [left, right] = snap(x, x + w);
        const auto [top, bottom] = snap(y, y + h);
        const ui::Bounds b{{static_cast<float>(left), static_cast<float>(top)},
                           {static_cast<float>(right - left), static_cast<float>(bottom - top)}};
        if (!finite_bounds(b) || b.size.width <= 0 || b.size.height <= 0) return;
        if (!overlaps(b, visible_)) return;
        ops_.push_back({b, own});
    }

    double em_;
    ui::Point origin_;
    ui::Bounds visible_;
    double device_;  // device pixels per pixel
    std::vector<PaintOp> ops_;
};

}  // namespace

std::vector<PaintOp> plan_paint(std::span<const DisplayItem> items, float em, ui::Point origin,
                                ui::Bounds visible, float device_scale) {
    Planner planner(em, origin, visible, device_scale);
    if (!std::isfinite(em) || !(em > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return {};
    for (const DisplayItem& item : items) {
        std::visit(
            [&](const auto& kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, DisplayItem::Glyph>)
                    planner.glyph(kind);
                else if constexpr (std::is_same_v<K, DisplayItem::Line>)
                    planner.line(kind);
                else if constexpr (std::is_same_v<K, DisplayItem::Rect>)
                    planner.rect(kind);
                else
                    planner.path(kind);
            },
            item.value);
    }
    return planner.take();
}

void prepare_glyphs(std::span<const DisplayItem> items, float em, ui::TextSystem& text_system) {
    if (!std::isfinite(em) || !(em > 0)) return;
    for (const DisplayItem& item : items) {
        const auto* g = std::get_if<DisplayItem::Glyph>(&item.value);
        if (!g) continue;
        if (const std::optional<float> size = glyph_size(*g, em)) {
            const auto cp = static_cast<char32_t>(g->codepoint);
            text_system.prepare_glyph(face_glyph(g->font, cp, text_system), *size);
        }
    }
}

void paint(std::span<const DisplayItem> items, float em, ui::Point origin, ui::Hsla color,
           ui::Window& window, ui::App&) {
    if (items.empty()) return;
    const ui::Bounds visible{{0, 0}, window.viewport_size()};
    // The glyphs between two rules or paths go to the window together.
    ui::TextSystem& text_system = window.text_system();
    std::vector<ui::PlacedFaceGlyph> glyphs;
    for (const PaintOp& op : plan_paint(items, em, origin, visible, window.scale_factor())) {
        const ui::Hsla c = op.own_color.value_or(color);
        if (const auto* glyph = std::get_if<GlyphOp>(&op.value)) {
            glyphs.push_back({face_glyph(glyph->font, glyph->code_point, text_system), glyph->size,
                              glyph->baseline, c});
            continue;
        }
        window.paint_glyphs(glyphs);
        glyphs.clear();
        if (const auto* quad = std::get_if<ui::Bounds>(&op.value)) {
            window.paint_quad(ui::fill(*quad, c));
        } else {
            window.paint_path(std::get<ui::Path>(op.value), c);
        }
    }
    window.paint_glyphs(glyphs);
}

}  // namespace quillora_desk::math

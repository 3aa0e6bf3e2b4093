#include "ui/src/detail/fingerprint.hpp"

#include <cstring>
#include <functional>

#include "ui/src/element.hpp"

namespace ui::detail {

Fingerprint& Fingerprint::add(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return add(static_cast<std::uint64_t>(bits));
}

Fingerprint& Fingerprint::add(std::string_view s) {
    return add(static_cast<std::uint64_t>(s.size()))
        .add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
}

namespace {

void add_corners(Fingerprint& f, const Corners& c) {
    f.add(c.top_left).add(c.top_right).add(c.bottom_right).add(c.bottom_left);
}

void add_style(Fingerprint& f, const Style& s) {
    f.add(s.display).add(s.flex_direction).add(s.flex_wrap).add(s.align_items).add(s.align_self);
    f.add(s.justify_content).add(s.flex_grow).add(s.flex_shrink).add(s.flex_basis);
    f.add(s.gap.width).add(s.gap.height);
    f.add(s.width).add(s.height).add(s.min_width).add(s.min_height).add(s.max_width);
    f.add(s.max_height).add(s.margin).add(s.padding).add(s.border_widths).add(s.border_color);
    add_corners(f, s.corner_radii);
    f.add(s.background).add(static_cast<std::uint64_t>(s.box_shadow.size()));
    for (const BoxShadow& b : s.box_shadow) {
        f.add(b.color).add(b.offset.x).add(b.offset.y).add(b.blur_radius).add(b.spread_radius);
    }
    f.add(s.position).add(s.inset).add(s.overflow_x).add(s.overflow_y).add(s.cursor);
    f.add(s.object_fit);
}

void add_runs(Fingerprint& f, const std::vector<TextRun>& runs) {
    f.add(static_cast<std::uint64_t>(runs.size()));
    for (const TextRun& r : runs) {
        f.add(static_cast<std::uint64_t>(r.len)).add(std::string_view(r.font.family));
        f.add(r.font.weight).add(r.font.style).add(r.color).add(r.background_color);
        f.add(static_cast<std::uint64_t>(r.underline.has_value()));
        if (r.underline) {
            f.add(r.underline->color).add(r.underline->thickness);
            f.add(static_cast<std::uint64_t>(r.underline->wavy));
        }
        f.add(static_cast<std::uint64_t>(r.strikethrough.has_value()));
        if (r.strikethrough) f.add(r.strikethrough->color).add(r.strikethrough->thickness);
    }
}

}  // namespace

std::uint64_t text_refinement_fingerprint(std::uint64_t inherited, const TextStyleRefinement& r) {
    Fingerprint f(inherited);
    f.add(static_cast<std::uint64_t>(r.font_family.has_value()));
    if (r.font_family) f.add(std::string_view(*r.font_family));
    f.add(r.font_size).add(r.font_weight).add(r.font_style).add(r.color).add(r.line_height);
    f.add(r.white_space).add(r.text_align);
    return f.value();
}

Fingerprint own_fingerprint(const ElementData& n) {
    Fingerprint f;
    f.add(n.kind);
    add_style(f, n.style);
    f.add(n.state.text_style_fingerprint);
    f.add(std::string_view(n.text));
    add_runs(f, n.runs);
    const AnchoredOptions& a = n.anchored;
    f.add(static_cast<std::uint64_t>(a.position.has_value()));
    if (a.position) f.add(a.position->x).add(a.position->y);
    f.add(a.anchor).add(a.offset.x).add(a.offset.y);
    f.add(static_cast<std::uint64_t>(a.snap_to_window));
    return f;
}

}  // namespace ui::detail

/*
 * Builds 64-bit fingerprints by feeding an element's kind, style, text, runs and anchoring into
 * Fingerprint's add rounds. Strings enter as their length and std::hash. Style enumerations are
 * packed a byte each into one word. text_refinement_fingerprint chains from an inherited value,
 * and own_fingerprint takes in the inherited text style only through the stored
 * text_style_fingerprint. Values go in a fixed order, so the same values in another order give
 * another result.
 */
#include "ui/src/detail/fingerprint.hpp"

#include <functional>

#include "ui/src/element.hpp"

namespace ui::detail {

Fingerprint& Fingerprint::add(std::string_view s) {
    // The length goes in a round of its own ahead of the hash.
    return add(static_cast<std::uint64_t>(s.size()))
        .add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(s)));
}

namespace {

// The style's closed choices, a byte each, in one word.
std::uint64_t choices(const Style& s) {
    // Puts enumeration e in bits 8·at to 8·at + 7; the eight choices fill the word.
    const auto byte = [](auto e, int at) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(e)) << (8 * at);
    };
    // An unset option gives 0 and a set value v gives v + 1, so unset differs from the first
    // enumerator.
    const auto chosen = [](const auto& o) {
        return o ? static_cast<unsigned char>(1 + static_cast<unsigned char>(*o)) : 0;
    };
    return byte(s.display, 0) | byte(s.flex_direction, 1) | byte(s.flex_wrap, 2) |
           byte(s.align_items, 3) | byte(chosen(s.align_self), 4) | byte(s.justify_content, 5) |
           byte(s.position, 6) | byte(s.object_fit, 7);
}

void add_style(Fingerprint& f, const Style& s) {
    f.add(choices(s));
    // overflow_x sits in bits 0–7, overflow_y in bits 8–15 and the cursor, plus 1 or 0 when unset,
    // from bit 16. The shadow count is the high half, so shadow lists of different lengths cannot
    // run into the values that follow.
    f.add(static_cast<std::uint32_t>(s.overflow_x) | static_cast<std::uint32_t>(s.overflow_y) << 8 |
              static_cast<std::uint32_t>(s.cursor ? 1 + static_cast<int>(*s.cursor) : 0) << 16,
          static_cast<std::uint32_t>(s.box_shadow.size()));
    f.add(s.flex_grow, s.flex_shrink).add(s.flex_basis).add(s.gap.width, s.gap.height);
    f.add(s.width).add(s.height).add(s.min_width).add(s.min_height).add(s.max_width);
    f.add(s.max_height).add(s.margin).add(s.padding).add(s.border_widths).add(s.border_color);
    f.add(s.corner_radii.top_left, s.corner_radii.top_right);
    f.add(s.corner_radii.bottom_right, s.corner_radii.bottom_left);
    f.add(s.background);
    for (const BoxShadow& b : s.box_shadow) {
        f.add(b.color).add(b.offset.x, b.offset.y).add(b.blur_radius, b.spread_radius);
    }
    f.add(s.inset).add(s.baseline);
}

}  // namespace

Fingerprint& Fingerprint::add(std::span<const TextRun> runs) {
    // The count goes first, so run boundaries cannot shift between lists.
    add(static_cast<std::uint64_t>(runs.size()));
    for (const TextRun& r : runs) {
        add(static_cast<std::uint64_t>(r.len)).add(std::string_view(r.font.family));
        add(r.font.weight).add(r.font.style).add(r.color).add(r.background_color);
        // A presence flag goes in before the optional fields, so an absent underline differs from
        // a present one.
        add(static_cast<std::uint64_t>(r.underline.has_value()));
        if (r.underline) {
            add(r.underline->color).add(r.underline->thickness);
            add(static_cast<std::uint64_t>(r.underline->wavy));
        }
        add(static_cast<std::uint64_t>(r.strikethrough.has_value()));
        if (r.strikethrough) add(r.strikethrough->color).add(r.strikethrough->thickness);
    }
    return *this;
}

std::uint64_t text_refinement_fingerprint(std::uint64_t inherited, const TextStyleRefinement& r) {
    Fingerprint f(inherited);
    // A presence flag, as for the underline, separates an unset family from a set one.
    f.add(static_cast<std::uint64_t>(r.font_family.has_value()));
    if (r.font_family) f.add(std::string_view(*r.font_family));
    f.add(r.font_size).add(r.font_weight).add(r.font_style).add(r.color).add(r.line_height);
    f.add(r.white_space).add(r.text_align);
    return f.value();
}

Fingerprint own_fingerprint(ElementData& n) {
    Fingerprint f;
    f.add(n.kind);
    add_style(f, n.style);
    f.add(n.state.text_style_fingerprint);
    // Above 4096 bytes the digest is computed once, kept in the element's state and reused;
    // shorter texts are hashed whole.
    if (n.text.size() > kDigestedTextSize) {
        if (!n.state.text_digest) n.state.text_digest = digest_of(n.text);
        const TextDigest& d = *n.state.text_digest;
        f.add(d.size).add(d.low).add(d.high);
    } else {
        f.add(std::string_view(n.text));
    }
    f.add(std::span<const TextRun>(n.runs));
    const AnchoredOptions& a = n.anchored;
    // Its presence flag goes in before the position's coordinates.
    f.add(static_cast<std::uint64_t>(a.position.has_value()));
    if (a.position) f.add(a.position->x).add(a.position->y);
    f.add(a.anchor).add(a.offset.x).add(a.offset.y);
    f.add(static_cast<std::uint64_t>(a.snap_to_window));
    return f;
}

}  // namespace ui::detail

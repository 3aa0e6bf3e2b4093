/*
 * Lays out a frame's element tree, with two caches: compute hashes a node's input into a key, and
 * when placing children it takes over the previous frame's layout of an element with the same
 * fingerprint laid out under the same key, while when only measuring it keeps up to twelve sizes
 * per node and overwrites them in turn. compute_uncached picks the method by element kind: text is
 * measured or wrapped by the text system, images, SVGs and canvases are sized from their style and
 * an image's own size, and containers go through ContainerLayout's steps in a fixed order.
 * layout_root seeds the root's input from the window's size and starts the descent.
 */
#include "ui/src/detail/layout.hpp"

#include <algorithm>
#include <cstring>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/container_layout.hpp"
#include "ui/src/detail/fingerprint.hpp"
#include "ui/src/detail/lengths.hpp"
#include "ui/src/detail/text_system_impl.hpp"

namespace ui::detail {

namespace {

// The order of calls matters, so input_key always mixes its fields in the same order.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

// Hashing the bit pattern makes equal floats give equal keys, but 0.0 and -0.0 give different
// ones.
std::uint64_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// An unset value has bits above the low 32, which no float's pattern has, so unset never hashes
// like 0 or any other size.
std::uint64_t bits(const std::optional<float>& f) {
    return f ? bits(*f) : 0xFFFFFFFFFFULL;
}

bool is_relative(const Length& l) {
    return l.kind == Length::Kind::Relative;
}

// The parent's size is the basis of the element's own relative lengths only (its children's are
// of its own content box): where it has none on an axis, the parent's size there does not change
// its layout, and the element keeps its layout when only the parent's size changed.
bool sized_by_parent_width(const Style& s) {
    return is_relative(s.width) || is_relative(s.min_width) || is_relative(s.max_width) ||
           is_relative(s.padding.top) || is_relative(s.padding.right) ||
           is_relative(s.padding.bottom) || is_relative(s.padding.left);
}

bool sized_by_parent_height(const Style& s) {
    return is_relative(s.height) || is_relative(s.min_height) || is_relative(s.max_height);
}

std::uint64_t input_key(const ElementData& n, const LayoutInput& in) {
    // Starts from the 64-bit FNV offset basis.
    std::uint64_t h = 1469598103934665603ULL;
    h = mix(h, bits(in.known_w));
    h = mix(h, bits(in.known_h));
    // The parent's sizes enter the key only where the style uses them, so a fixed-size element
    // keeps its key when only its parent resizes.
    if (sized_by_parent_width(n.style)) h = mix(h, bits(in.parent_w));
    if (sized_by_parent_height(n.style)) h = mix(h, bits(in.parent_h));
    // The kind is put above the value's 32 bits, so a definite 0 and a min-content 0 give
    // different keys.
    h = mix(h, static_cast<std::uint64_t>(in.avail_w.kind) << 32 | bits(in.avail_w.value));
    h = mix(h, static_cast<std::uint64_t>(in.avail_h.kind) << 32 | bits(in.avail_h.value));
    // Adding one maps the unset axis, -1, to 0.
    h = mix(h, static_cast<std::uint64_t>(in.content_axis + 1));
    return h;
}

// The layout of `n`'s subtree is that of `previous`, an element of the previous frame with the
// same fingerprint laid out under the same input: the subtrees have the same shape.
void take_layout_over(ElementData& n, const ElementData& previous) {
    // The node's own offset and size are not copied: its parent sets them, or layout_root does for
    // the root.
    NodeState& to = n.state;
    const NodeState& from = previous.state;
    to.performed_input = from.performed_input;
    to.performed_size = from.performed_size;
    to.text = from.text;
    to.first_baseline = from.first_baseline;
    to.content_size = from.content_size;
    // The children of a hidden element are never laid out.
    if (n.style.display == Display::None) return;
    // Children are paired by index, which holds because an equal fingerprint means the same shape.
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        ElementData& child = *n.children[i].data();
        const ElementData& before = *previous.children[i].data();
        child.state.offset = before.state.offset;
        child.state.size = before.state.size;
        take_layout_over(child, before);
    }
}

}  // namespace

void LayoutEngine::layout_root(ElementData& root, Size size) {
    LayoutInput in;
    const Style& s = root.style;
    // The style's width within its bounds, or else the window's: a 50% width with a 300 px maximum
    // in an 800 px window gives 300.
    in.known_w = clamp_size(resolve_length(s.width, size.width).value_or(size.width),
                            resolve_length(s.min_width, size.width),
                            resolve_length(s.max_width, size.width));
    in.known_h = clamp_size(resolve_length(s.height, size.height).value_or(size.height),
                            resolve_length(s.min_height, size.height),
                            resolve_length(s.max_height, size.height));
    in.parent_w = size.width;
    in.parent_h = size.height;
    in.avail_w = Avail::definite(size.width);
    in.avail_h = Avail::definite(size.height);
    in.perform = true;
    // The root has no parent to place it, so its offset and size are set here before compute.
    root.state.offset = {};
    root.state.size = {*in.known_w, *in.known_h};
    compute(root, in);
}

Size LayoutEngine::compute(ElementData& n, const LayoutInput& in) {
    const std::uint64_t key = input_key(n, in);
    if (in.perform) {
        const ElementData* previous = n.state.previous;
        // previous is set only for a matching fingerprint, so an equal key means an identical
        // result; the subtree's offsets come with it.
        if (previous && previous->state.performed_input == key) {
            take_layout_over(n, *previous);
            return n.state.performed_size;
        }
        const Size s = compute_uncached(n, in);
        n.state.performed_input = key;
        n.state.performed_size = s;
        return s;
    }
    // Measurements are looked up by key; a new one overwrites the slots in turn, so the 13th lands
    // in slot 0.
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
                // The default Avail is max-content, so the first pass finds the content's size,
                // and the second places the children at exactly that size. The element returns
                // zero in either mode, and does nothing when only measuring.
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
    // Div and View are flex containers only when display is Flex; otherwise they lay out as
    // blocks.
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
    // -1 means no wrapping, as with nowrap or max-content; a known width wins over the available
    // one, and min-content wraps at width 0.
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
    // A long text is measured several times a frame: its digest is made once.
    const TextDigest* digest = nullptr;
    // The digest is kept in the node's state, so later measurements in the frame reuse it.
    if (n.text.size() > kDigestedTextSize) {
        if (!n.state.text_digest) n.state.text_digest = digest_of(n.text);
        digest = &*n.state.text_digest;
    }
    if (!in.perform) {
        // Measuring only: the size, without lines for a width the text may never be drawn at.
        const TextSystemImpl::Extent extent =
            text_.measure(n.text, ts.font_size, runs, wrap, digest);
        // Known sizes override the measured ones; the height is the line count times the line
        // height.
        return {in.known_w ? *in.known_w : extent.width,
                in.known_h ? *in.known_h : line_height * static_cast<float>(extent.lines)};
    }
    auto layout = text_.wrapped(n.text, ts.font_size, runs, wrap, digest);
    float w = in.known_w ? *in.known_w : layout->width;
    float h = in.known_h ? *in.known_h : line_height * static_cast<float>(layout->lines.size());
    n.state.text = layout;
    // Centres ascent plus descent in the line box: a line height of 20, ascent 12 and descent 4
    // give (20 - 16) / 2 + 12 = 14.
    n.state.first_baseline = n.style.baseline.value_or(
        (line_height - layout->ascent - layout->descent) / 2 + layout->ascent);
    return {w, h};
}

Size LayoutEngine::compute_leaf(ElementData& n, const LayoutInput& in) {
    const Style& s = n.style;
    std::optional<float> w = in.known_w ? in.known_w : resolve_length(s.width, in.parent_w);
    std::optional<float> h = in.known_h ? in.known_h : resolve_length(s.height, in.parent_h);
    std::optional<float> max_w = resolve_length(s.max_width, in.parent_w),
                         max_h = resolve_length(s.max_height, in.parent_h);
    std::optional<float> min_w = resolve_length(s.min_width, in.parent_w),
                         min_h = resolve_length(s.min_height, in.parent_h);
    // With no size set, the image keeps its own size, scaled down to fit its maximums: 400×200
    // with a maximum width of 100 gives scale 0.25, so 100×50. With one size set, the other
    // follows the image's aspect ratio: a width of 100 gives a height of 50.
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
    // Known sizes are applied after clamping, so the parent's fixed size wins over the element's
    // own bounds.
    if (in.known_w) fw = *in.known_w;
    if (in.known_h) fh = *in.known_h;
    if (in.perform && s.baseline) n.state.first_baseline = *s.baseline;
    return {fw, fh};
}

Size LayoutEngine::compute_container(ElementData& n, const LayoutInput& in, bool as_block) {
    // Each step reads what the earlier ones computed, so their order must be kept.
    ContainerLayout layout(*this, n, in, as_block);
    layout.resolve_sizes();
    layout.collect_children();
    layout.compute_base_sizes();
    layout.break_into_lines();
    layout.resolve_flexible_lengths();
    layout.compute_cross_sizes();
    layout.size_lines();
    layout.stretch_items();
    const Size size = layout.container_size();
    // When only measuring, the method stops before placement, so the children keep the positions
    // of the last layout that placed them.
    if (!in.perform) return size;
    layout.place_lines();
    layout.place_absolute_children();
    layout.record_content_size();
    return size;
}

}  // namespace ui::detail

// Node kinds whose full layout is still to come. Each lays its content out plainly, so that
// every parse tree still gives a sensible box: the content shows, without the decoration.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// \left..\right in one pass: the delimiters reach the body's extent by TeX's delimiter rule;
// \middle delimiters keep their width at the normal size and draw nothing.
LayoutBox left_right(const pn::LeftRight& node, const ScopedOptions& options) {
    // The body is laid out first, since the delimiters are sized to it; r is the larger reach of
    // the body above or below the math axis.
    LayoutBox body = layout_list(node.body, options);
    const double r = std::max(body.height - AXIS_HEIGHT, body.depth + AXIS_HEIGHT);
    // The delimiter target is the largest of r/500*901, 2r − 0.5 and the body's full height plus
    // depth. With r = 1.0 the first gives 1.802 and the second 1.5, so the target is 1.802 unless
    // the body is taller than that.
    const double target = std::max({r / 500 * 901, 2 * r - 0.5, body.height + body.depth});
    LayoutBox left = make_stretchy_delim(node.left, options, target);
    LayoutBox right = make_stretchy_delim(node.right, options, target);
    // The width adds both delimiters to the body, and the height and depth are the largest of the
    // three.
    const double w = left.width + body.width + right.width;
    const double h = std::max({left.height, body.height, right.height});
    const double d = std::max({left.depth, body.depth, right.depth});
    return make_box(BoxContent::LeftRight{std::move(left), std::move(right), std::move(body)}, w, h,
                    d, options.color);
}

LayoutBox middle(const pn::Middle& node, const ScopedOptions& options) {
    // When the options carry a delimiter height, the \middle delimiter is drawn at that height.
    if (options.middle_delim_height) {
        return make_stretchy_delim(node.delim, options, *options.middle_delim_height);
    }
    // Without a height, only the width of the delimiter at size 1.0 is kept, in an empty box that
    // draws nothing.
    const double width = make_stretchy_delim(node.delim, options, 1.0).width;
    return make_box(BoxContent::Empty{}, width, 0.0, 0.0);
}

// Rows stacked like lines, the cells of a row side by side a quad apart.
LayoutBox array_rows(const pn::Array& node, const ScopedOptions& options) {
    // Cells of a row are separated by one quad of the current style, with none before the first
    // cell.
    const double quad = constants(options.style).quad;
    std::vector<LayoutBox> rows;
    for (const NodeList& row : node.body) {
        std::vector<LayoutBox> cells;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) cells.push_back(layout_box::kern_box(quad));
            cells.push_back(layout_node(row[c], options));
        }
        // The row width includes the quad kerns, and its height and depth are the largest over the
        // cells.
        double w = 0, h = 0, d = 0;
        for (const LayoutBox& b : cells) {
            w += b.width;
            h = std::max(h, b.height);
            d = std::max(d, b.depth);
        }
        rows.push_back(make_box(BoxContent::HBox{std::move(cells)}, w, h, d));
    }
    // An array without rows gives an empty box.
    if (rows.empty()) return layout_box::empty_box();
    std::vector<layout_box::VBoxChild> stack;
    double width = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // The kern aims to put baselines 1.2 em apart but never drops below 0.1. A depth of
            // 0.3 over a height of 0.7 gives 0.2, while 0.5 over 0.8 would give −0.1 and so 0.1.
            const double kern = std::max(1.2 - rows[i - 1].depth - rows[i].height, 0.1);
            total += kern;
            stack.push_back(layout_box::VBoxChild::make_kern(kern));
        }
        width = std::max(width, rows[i].width);
        total += rows[i].height + rows[i].depth;
        stack.push_back(layout_box::VBoxChild::make_box(std::move(rows[i])));
    }
    // Centred on the math axis, as a matrix is.
    const double height = total / 2 + AXIS_HEIGHT;
    // The depth is what remains of the stack below the height. A stack totalling 3.0 gets a height
    // of 1.5 plus the axis height.
    return make_box(BoxContent::VBox{std::move(stack)}, width, height, total - height,
                    options.color);
}

// Verbatim text in the typewriter font.
LayoutBox verbatim(const pn::Verb& node, const ScopedOptions& options) {
    std::vector<LayoutBox> glyphs;
    double width = 0.0, height = 0.0, depth = 0.0;
    std::string_view text = node.body;
    while (!text.empty()) {
        std::uint32_t cp = *first_char(text);
        std::size_t length = 1;
        // The count skips the UTF-8 continuation bytes (10xxxxxx) of the character just decoded,
        // so the next decode starts on a lead byte.
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            ++length;
        }
        text.remove_prefix(length);
        // In the starred form a space is shown as the visible space sign U+2423.
        if (node.star && cp == ' ') cp = 0x2423;
        LayoutBox g;
        // Metrics are sought in the typewriter font first, then in the main font. Only when both
        // lack the character does a 0.5 em box of x-height stand in.
        if (const auto m = metrics_of(FontId::TypewriterRegular, cp)) {
            g = glyph_box(cp, FontId::TypewriterRegular, m->width, m->height, m->depth,
                          options.color);
        } else if (const auto m2 = metrics_of(FontId::MainRegular, cp)) {
            g = glyph_box(cp, FontId::MainRegular, m2->width, m2->height, m2->depth, options.color);
        } else {
            g = glyph_box(cp, FontId::TypewriterRegular, 0.5, constants(options.style).xHeight, 0.0,
                          options.color);
        }
        width += g.width;
        height = std::max(height, g.height);
        depth = std::max(depth, g.depth);
        glyphs.push_back(std::move(g));
    }
    return make_box(BoxContent::HBox{std::move(glyphs)}, width, height, depth, options.color);
}

// An extensible arrow drawn as the arrow glyph, its labels above and below.
LayoutBox x_arrow(const pn::XArrow& node, const ScopedOptions& options) {
    const MathStyle style = options.style;
    LayoutBox arrow = layout_symbol("\\rightarrow", Mode::Math, options);
    // The upper label is set in the superscript style, and the lower label, if present, in the
    // subscript style.
    LayoutBox upper = layout_node(*node.body, options.with_style(ms::sup(style)));
    layout_box::OptOwned<LayoutBox> lower;
    if (node.below) lower = layout_node(*node.below, options.with_style(ms::sub(style)));
    // f scales the labels' sizes into the units of the current style, so widths and heights add up
    // in one measure.
    const double f = size_multiplier(ms::sup(style)) / size_multiplier(style);
    const double width = std::max({arrow.width, f * upper.width, lower ? f * lower->width : 0.0});
    constexpr double GAP = 0.111;
    // The height stacks the arrow, a 0.111 em gap and the scaled upper label; the depth gains a
    // gap and the lower label only when there is one.
    const double height = arrow.height + GAP + f * (upper.height + upper.depth);
    const double depth = arrow.depth + (lower ? GAP + f * (lower->height + lower->depth) : 0.0);
    return make_box(BoxContent::OpLimits{std::move(arrow), std::move(upper), std::move(lower), 0.0,
                                         GAP, GAP, 0.0, f, f},
                    width, height, depth, options.color);
}

LayoutBox link(const pn::Href& node, const ScopedOptions& options) {
    // The body is laid out with blue in its options, and the outer box is also coloured blue.
    const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    LayoutBox box = layout_list(node.body, options.with_color(blue));
    box.color = blue;
    return box;
}

}  // namespace

LayoutBox detail::layout_pending_kind(const ParseNode& node, const ScopedOptions& options) {
    using K = pn::NodeKind;
    // Decorated kinds lay out only their base or body, a proof tree only its conclusion, and any
    // kind not listed gives an empty box.
    switch (node.kind()) {
        case K::Accent:
            return layout_node(*node.as<pn::Accent>()->base, options);
        case K::AccentUnder:
            return layout_node(*node.as<pn::AccentUnder>()->base, options);
        case K::HorizBrace:
            return layout_node(*node.as<pn::HorizBrace>()->base, options);
        case K::Enclose:
            return layout_node(*node.as<pn::Enclose>()->body, options);
        case K::LeftRight:
            return left_right(*node.as<pn::LeftRight>(), options);
        case K::Middle:
            return middle(*node.as<pn::Middle>(), options);
        case K::Array:
            return array_rows(*node.as<pn::Array>(), options);
        case K::Verb:
            return verbatim(*node.as<pn::Verb>(), options);
        case K::XArrow:
            return x_arrow(*node.as<pn::XArrow>(), options);
        case K::Href:
            return link(*node.as<pn::Href>(), options);
        case K::Html:
            return layout_list(node.as<pn::Html>()->body, options);
        case K::ProofTree:
            return layout_list(node.as<pn::ProofTree>()->tree.conclusion, options);
        default:
            return layout_box::empty_box();
    }
}

}  // namespace morva_layout::engine

// Fractions: \frac, \binom, \genfrac and their kin, by TeX's rule 15.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine::genfrac {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Space on either side of a fraction without delimiters.
constexpr double NULL_DELIMITER_SPACE = 0.12;
// The least height and depth of a continued fraction's numerator (\cfrac), as if it held a
// strut.
constexpr double CFRAC_NUMERATOR_HEIGHT = 0.85;
constexpr double CFRAC_NUMERATOR_DEPTH = 0.35;

LayoutBox delimited(const pn::GenFrac& node, LayoutBox&& fraction, const ScopedOptions& options);

LayoutBox layout_genfrac(const pn::GenFrac& node, const ScopedOptions& options) {
    const MathStyle s = options.style;
    const auto& K = constants(s);

    double t = 0.0;
    if (node.hasBarLine) {
        t = node.barSize ? measurement_to_em(*node.barSize, s) : K.defaultRuleThickness;
    }

    const MathStyle num_style = ms::frac_num(s);
    const MathStyle den_style = ms::frac_den(s);
    // Laid out straight into their own allocations: the boxes are not moved again on their way
    // into the fraction. The parts count only by their size and by what they draw, but for a
    // continued fraction's numerator, whose size is changed below.
    layout_box::Owned<LayoutBox> numerator(layout_box::BuiltBy{[&] {
        return node.continued ? layout_node(*node.numer, options.with_style(num_style))
                              : layout_node_unwrapped(*node.numer, options.with_style(num_style));
    }});
    layout_box::Owned<LayoutBox> denominator(layout_box::BuiltBy{
        [&] { return layout_node_unwrapped(*node.denom, options.with_style(den_style)); }});
    LayoutBox& N = *numerator;
    const LayoutBox& D = *denominator;
    if (node.continued) {
        N.height = std::max(N.height, CFRAC_NUMERATOR_HEIGHT);
        N.depth = std::max(N.depth, CFRAC_NUMERATOR_DEPTH);
    }
    const double fn = size_multiplier(num_style) / size_multiplier(s);
    const double fd = size_multiplier(den_style) / size_multiplier(s);

    double u;
    double v;
    double clearance;
    if (ms::is_display(s)) {
        u = K.num1;
        v = K.denom1;
        clearance = t > 0 ? 3 * t : 7 * K.defaultRuleThickness;
    } else {
        v = K.denom2;
        if (t > 0) {
            u = K.num2;
            clearance = t;
        } else {
            u = K.num3;
            clearance = 3 * K.defaultRuleThickness;
        }
    }

    if (t > 0) {
        const double above = (u - fn * N.depth) - (AXIS_HEIGHT + t / 2);
        if (above < clearance) u += clearance - above;
        const double below = (AXIS_HEIGHT - t / 2) - (fd * D.height - v);
        if (below < clearance) v += clearance - below;
    } else {
        const double gap = (u - fn * N.depth) - (fd * D.height - v);
        if (clearance > gap) {
            u += (clearance - gap) / 2;
            v += (clearance - gap) / 2;
        }
    }

    const double width = std::max(fn * N.width, fd * D.width);
    const double height = u + fn * N.height;
    const double depth = v + fd * D.depth;
    return delimited(node,
                     make_box(BoxContent::Fraction{std::move(numerator), std::move(denominator), u,
                                                   v, t, fn, fd},
                              width, height, depth, options.color),
                     options);
}

// The fraction between its delimiters, or with a null delimiter's space on either side (none
// after a continued fraction).
LayoutBox delimited(const pn::GenFrac& node, LayoutBox&& fraction, const ScopedOptions& options) {
    if (!is_real_delimiter(node.leftDelim) && !is_real_delimiter(node.rightDelim)) {
        std::vector<LayoutBox> children;
        children.reserve(3);
        layout_box::append_kern(children, NULL_DELIMITER_SPACE);
        children.push_back(std::move(fraction));
        layout_box::append_kern(children, node.continued ? 0.0 : NULL_DELIMITER_SPACE);
        return hbox::make_hbox(std::move(children));
    }
    const double target = genfrac_delim_target_height(options);
    LayoutBox left = make_stretchy_delim(node.leftDelim.value_or("."), options, target);
    LayoutBox right = make_stretchy_delim(node.rightDelim.value_or("."), options, target);
    const double w = fraction.width + left.width + right.width;
    const double h = std::max({fraction.height, left.height, right.height});
    const double d = std::max({fraction.depth, left.depth, right.depth});
    return make_box(BoxContent::LeftRight{std::move(left), std::move(right), std::move(fraction)},
                    w, h, d, options.color);
}

// A fraction in delimiters (\binom and its kin) is an ordinary atom, a bare one an inner atom.
MathClass genfrac_class(const pn::GenFrac& node) {
    return is_real_delimiter(node.leftDelim) || is_real_delimiter(node.rightDelim)
               ? MathClass::Ord
               : MathClass::Inner;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_genfrac, genfrac_class>();
}

}  // namespace morva_layout::engine::genfrac

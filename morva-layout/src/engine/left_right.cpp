// \left..\right groups and \middle. The delimiters reach the body's extent by TeX's delimiter
// rule; a body with \middle is laid out twice, first to find that extent with the \middle
// delimiters drawing nothing, then with all three delimiters at the common height.

#include "morva-layout/src/engine/left_right.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::left_right {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// TeX's delimiter rule: cover the body's extent about the axis at 901/1000 of it, falling short
// by at most 0.5 em, and never less than the body's own height and depth. A body near the end of
// the number range (a rule some 1e308 em tall) would overflow the rule's arithmetic; its
// delimiters stay finite at the largest height there is.
double delimiter_target(const LayoutBox& body) {
    const double r = std::max(body.height - AXIS_HEIGHT, body.depth + AXIS_HEIGHT);
    const double target = std::max({r / 500 * 901, 2 * r - 0.5, body.height + body.depth});
    return std::isfinite(target) ? target : std::numeric_limits<double>::max();
}

// The common delimiter height of a body with \middle, from the call's cache when an equal
// group was measured before (as a group nested in another such group is, on the outer group's
// second pass).
double middle_group_target(const NodeList& body, std::string_view left, std::string_view right,
                           const ScopedOptions& options) {
    std::optional<scoped_options::DelimiterKey> key;
    if (options.delimiter_cache) {
        key.emplace(body, left, right, options);
        auto& cache = options.delimiter_cache->get();
        if (const auto hit = cache.find(*key); hit != cache.end()) return hit->second;
    }
    ScopedOptions measuring = options;
    measuring.middle_delim_height.reset();
    const double target = delimiter_target(layout_list(body, measuring));
    if (key) options.delimiter_cache->get().emplace(*key, target);
    return target;
}

LayoutBox layout_left_right_node(const pn::LeftRight& node, const ScopedOptions& options) {
    return layout_left_right(node.body, node.left, node.right, options);
}

// Without a height to reach, a \middle keeps its room and draws nothing: the first pass over
// its group measures the body without it.
LayoutBox layout_middle(const pn::Middle& node, const ScopedOptions& options) {
    if (options.middle_delim_height) {
        return make_stretchy_delim(node.delim, options, *options.middle_delim_height);
    }
    const double width = make_stretchy_delim(node.delim, options, 1.0).width;
    return make_box(BoxContent::Empty{}, width, 0.0, 0.0);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_left_right_node, MathClass::Inner>();
    routines.add<layout_middle>();
}

}  // namespace morva_layout::engine::left_right

namespace morva_layout::engine {

using namespace detail;

LayoutBox layout_left_right(const NodeList& body_nodes, std::string_view left_name,
                            std::string_view right_name, const ScopedOptions& options) {
    // The three boxes are laid out in their own allocations, which the group then takes over.
    const bool middle = body_contains_middle(body_nodes, options.style);
    double target = 0.0;
    layout_box::Owned<LayoutBox> body(layout_box::BuiltBy{[&] {
        if (!middle) return layout_list_unwrapped(body_nodes, options);
        target = left_right::middle_group_target(body_nodes, left_name, right_name, options);
        ScopedOptions with_middle = options;
        with_middle.middle_delim_height = target;
        return layout_list(body_nodes, with_middle);
    }});
    if (!middle) target = left_right::delimiter_target(*body);
    layout_box::Owned<LayoutBox> left(
        layout_box::BuiltBy{[&] { return make_stretchy_delim(left_name, options, target); }});
    layout_box::Owned<LayoutBox> right(
        layout_box::BuiltBy{[&] { return make_stretchy_delim(right_name, options, target); }});
    const double w = left->width + body->width + right->width;
    const double h = std::max({left->height, body->height, right->height});
    const double d = std::max({left->depth, body->depth, right->depth});
    return make_box(BoxContent::LeftRight{std::move(left), std::move(right), std::move(body)}, w, h,
                    d, options.color);
}

}  // namespace morva_layout::engine

// Links (\href, \url): the content in blue over an underline that breaks for descenders.
// The address is not used here: the preview paints links and never opens them.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/link_underline.hpp"

namespace morva_layout::engine::href {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

constexpr Color LINK_BLUE{0.0f, 0.0f, 1.0f, 1.0f};
// The underline's centre lies at least this many rule thicknesses below the baseline.
constexpr double UNDERLINE_DROP = 3.125;

LayoutBox layout_href(const pn::Href& node, const ScopedOptions& options) {
    LayoutBox body = layout_list(node.body, options.with_color(LINK_BLUE));
    const double W = body.width, H = body.height, D = body.depth;
    const double t = constants(options.style).defaultRuleThickness;
    const double c = std::max(D, UNDERLINE_DROP * t);
    const std::vector<UnderlineSpan> segments = link_underline_segments(descender_gaps(body), W);
    if (segments.size() < 2) {
        return make_box(BoxContent::UnderRule{std::move(body), t, c - D}, W, H, c + t / 2,
                        LINK_BLUE);
    }
    BoxContent::Placed placed;
    placed.children.push_back({std::move(body), 0.0, H});
    for (const UnderlineSpan& span : segments) {
        placed.rules.push_back({span.start, H + c, span.end - span.start, t, false});
    }
    return make_box(std::move(placed), W, H, std::max(D, c + t / 2), LINK_BLUE);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_href>();
}

}  // namespace morva_layout::engine::href

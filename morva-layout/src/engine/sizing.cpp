// \tiny .. \Huge: content in another size.

#include <array>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::sizing {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// \tiny .. \Huge.
constexpr std::array<double, 11> SIZE_MULTIPLIERS{0.5, 0.6,  0.7,   0.8,   0.9,  1.0,
                                                  1.2, 1.44, 1.728, 2.074, 2.488};

// Sizes 1 to 11 pick a multiplier from the table, so size 1 gives 0.5 and size 6 gives 1.0; any
// size outside that range keeps 1.0, the normal size.
LayoutBox layout_sizing(const pn::Sizing& node, const ScopedOptions& options) {
    const double f = node.size >= 1 && node.size <= 11 ? SIZE_MULTIPLIERS[node.size - 1] : 1.0;
    // The body is laid out in the style that text_at_least gives for the current one, with the new
    // size factor replacing the current one.
    ScopedOptions inner = options.with_style(ms::text_at_least(options.style));
    inner.size_multiplier = f;
    LayoutBox box = layout_list(node.body, inner);
    // The finished box is scaled by the new factor over the current size and style factors; when
    // both current factors are 1, size 8 gives r = 1.44.
    const double r = f / (options.size_multiplier * size_multiplier(options.style));
    return scale_box(std::move(box), r, options.color);
}

}  // namespace

// Adds the sizing layout to the dispatcher's routines.
void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_sizing>();
}

}  // namespace morva_layout::engine::sizing

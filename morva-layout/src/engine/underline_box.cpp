// The underline of a box that is already laid out, as the HTML styling draws it.

#include "morva-layout/src/engine/enclosures.hpp"

namespace morva_layout::engine {

using namespace detail;

LayoutBox layout_underline_laid_out(LayoutBox box, MathStyle style, Color color) {
    const double t = constants(style).defaultRuleThickness;
    const double w = box.width, h = box.height, d = box.depth + 3 * t;
    return make_box(BoxContent::UnderRule{std::move(box), t, 2.5 * t}, w, h, d, color);
}

}  // namespace morva_layout::engine

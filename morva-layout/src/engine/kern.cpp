// Kerns (\kern, \mkern, \hskip, \mskip, \hspace): white space of the given width.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/units.hpp"

namespace morva_layout::engine::kern {

namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_kern(const pn::Kern& node, const ScopedOptions& options) {
    return layout_box::kern_box(measurement_to_em(node.dimension, options.style));
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_kern, MathClass::None>();
}

}  // namespace morva_layout::engine::kern

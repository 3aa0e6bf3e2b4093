// \pmb: poor man's bold, the content drawn twice a little apart.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::pmb {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The second copy is drawn this far right of the first.
constexpr double PMB_OFFSET = 0.02;

LayoutBox layout_pmb(const pn::Pmb& node, const ScopedOptions& options) {
    LayoutBox body = layout_list(node.body, options);
    const double w = body.width, h = body.height, d = body.depth;
    std::vector<LayoutBox> children;
    children.reserve(4);
    children.push_back(layout_box::kern_box(PMB_OFFSET));
    children.push_back(body);
    children.push_back(layout_box::kern_box(-w));
    children.push_back(std::move(body));
    return make_box(BoxContent::HBox{std::move(children)}, w, h, d, options.color);
}

// A bold symbol keeps the class of what it emboldens.
MathClass pmb_class(const pn::Pmb& node) {
    return mclass_str_to_math_class(node.mclass);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_pmb, pmb_class>();
}

}  // namespace morva_layout::engine::pmb

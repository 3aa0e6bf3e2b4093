// \html@mathml, which shows its HTML body, and the HTML extensions (\htmlStyle and kin).

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::htmlmathml {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_htmlmathml(const pn::HtmlMathMl& node, const ScopedOptions& options) {
    return layout_list(node.html, options);
}

// The attributes are not drawn yet: the content is laid out plainly.
LayoutBox layout_html(const pn::Html& node, const ScopedOptions& options) {
    return layout_list(node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_htmlmathml>();
    routines.add<layout_html>();
}

}  // namespace morva_layout::engine::htmlmathml

// \mathchoice: the body of the current style.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::mathchoice {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The branch follows the size of the current style, cramped or not: the display styles take the
// display list, the text styles the text list, the script styles the script list, and every other
// style falls to scriptscript. Only the chosen list is laid out, in the options as given.
LayoutBox layout_mathchoice(const pn::MathChoice& node, const ScopedOptions& options) {
    switch (options.style) {
        case MathStyle::Display:
        case MathStyle::DisplayCramped:
            return layout_list(node.display, options);
        case MathStyle::Text:
        case MathStyle::TextCramped:
            return layout_list(node.text, options);
        case MathStyle::Script:
        case MathStyle::ScriptCramped:
            return layout_list(node.script, options);
        default:
            return layout_list(node.scriptscript, options);
    }
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_mathchoice>();
}

}  // namespace morva_layout::engine::mathchoice

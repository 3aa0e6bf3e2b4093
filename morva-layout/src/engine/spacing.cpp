// The fixed spaces (\,, \quad, \nobreakspace ...) as kerns of their width in the current style.

#include "morva-layout/src/engine/spacing.hpp"

#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine {

using namespace detail;

// The width comes from the command's text: mu-based spaces scale with the style's quad, and any
// text not listed gives a kern of zero width.
LayoutBox layout_spacing_command(std::string_view text, MathStyle style) {
    // The space between words, whatever the style.
    constexpr double WORD_SPACE = 0.25;
    const double q = constants(style).quad;
    // One mu is MU_PER_QUAD times smaller than a quad, so \, is 3 mu, \: is 4 mu, \; is 5 mu, and
    // the negative forms take the same amounts away.
    const double mu = q / MU_PER_QUAD;
    double width = 0.0;
    if (text == "~" || text == " ")
        width = WORD_SPACE;
    else if (text == "\\," || text == "\\thinspace")
        width = 3 * mu;
    else if (text == "\\:" || text == "\\medspace")
        width = 4 * mu;
    else if (text == "\\;" || text == "\\thickspace")
        width = 5 * mu;
    else if (text == "\\!" || text == "\\negthinspace")
        width = -3 * mu;
    else if (text == "\\negmedspace")
        width = -4 * mu;
    else if (text == "\\negthickspace")
        width = -5 * mu;
    else if (text == "\\ " || text == "\\space" || text == "\\nobreakspace")
        width = WORD_SPACE;
    else if (text == "\\enspace")
        width = q / 2;
    else if (text == "\\quad")
        width = q;
    else if (text == "\\qquad")
        width = 2 * q;
    // \enspace, \quad and \qquad are half a quad, one quad and two quads wide.
    return layout_box::kern_box(width);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::spacing {

namespace {

LayoutBox layout_spacing(const morva_parser::parse_node::Spacing& node,
                         const ScopedOptions& options) {
    // The dispatcher's entry point passes only the text and the style, so colour and size play no
    // part in a space.
    return layout_spacing_command(node.text, options.style);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    // Spaces are registered with MathClass::None.
    routines.add<layout_spacing, MathClass::None>();
}

}  // namespace morva_layout::engine::spacing

// Enclosures: each label goes to the construct that draws it; \fbox, \colorbox and \fcolorbox
// are framed boxes with an optional background.

#include <optional>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/enclosures.hpp"

namespace morva_layout::engine::enclose {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// The frame's line and the room between it and the content: \fboxrule and \fboxsep.
constexpr double FRAME_RULE = TEXT_SIZE_CONSTANTS.fboxrule;
constexpr double FRAME_PADDING = TEXT_SIZE_CONSTANTS.fboxsep;

// A box colour as \colorbox and \fcolorbox name it: a colour name or a hexadecimal colour.
std::optional<Color> enclosure_color(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (auto named = Color::from_name(*text)) return named;
    return Color::from_hex(*text);
}

// The drawing puts the content at the padding plus the rule's thickness, also when no rule
// is drawn, so the content of a \colorbox sits one rule thickness right of centre.
LayoutBox layout_framed(const pn::Enclose& node, const ScopedOptions& options) {
    const std::optional<Color> background = enclosure_color(node.backgroundColor);
    const Color border_color = enclosure_color(node.borderColor).value_or(options.color);
    LayoutBox inner = layout_node(*node.body, options);
    const bool border = node.label == "\\fbox" || node.label == "\\fcolorbox";
    const double p = border ? FRAME_PADDING + FRAME_RULE : FRAME_PADDING;
    const double w = inner.width + 2 * p, h = inner.height + p, d = inner.depth + p;
    return make_box(BoxContent::Framed{std::move(inner), FRAME_PADDING, FRAME_RULE, border_color,
                                       background, border},
                    w, h, d, options.color);
}

LayoutBox layout_enclose(const pn::Enclose& node, const ScopedOptions& options) {
    const std::string_view label = node.label;
    const ParseNode& body = *node.body;
    if (label == "\\angl") return layout_angl(body, options);
    if (label == "\\sout" || label == "\\cancel" || label == "\\bcancel" || label == "\\xcancel") {
        return layout_cancel(label, body, options);
    }
    if (label == "\\phase") return layout_phase(body, options);
    if (label == "\\centernot") return layout_centernot(body, options);
    if (label == "\\slashed") return layout_slashed(body, options);
    return layout_framed(node, options);
}

// \centernot makes a negated relation; the other enclosures are ordinary.
MathClass enclose_class(const pn::Enclose& node) {
    return node.label == "\\centernot" ? MathClass::Rel : MathClass::Ord;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_enclose, enclose_class>();
}

}  // namespace morva_layout::engine::enclose

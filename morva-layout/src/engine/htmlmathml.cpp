// \html@mathml, which shows its HTML body, and \htmlStyle, whose style attribute can colour,
// embolden, slant, resize, underline and back its content.

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/enclosures.hpp"
#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/style_attribute.hpp"
#include "morva-layout/src/engine/text.hpp"

namespace morva_layout::engine::htmlmathml {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox layout_htmlmathml(const pn::HtmlMathMl& node, const ScopedOptions& options) {
    return layout_list(node.html, options);
}

// A wrapper takes the class of the first node of its list that has one.
MathClass first_class(const NodeList& nodes) {
    for (const ParseNode& child : nodes) {
        const MathClass c = node_math_class(child);
        if (c != MathClass::None) return c;
    }
    return MathClass::None;
}

MathClass htmlmathml_class(const pn::HtmlMathMl& node) {
    return first_class(node.html);
}

MathClass html_class(const pn::Html& node) {
    return first_class(node.body);
}

StyleAttribute style_of(const pn::Html& node) {
    const auto style = node.attributes.find("style");
    if (style == node.attributes.end()) return {};
    return read_style_attribute(style->second);
}

// The body as a group set in a font: each node in the font, operators and relations too,
// neighbouring glyphs merged.
LayoutBox layout_in_font(const NodeList& body, FontId font, const ScopedOptions& options) {
    std::vector<LayoutBox> boxes;
    boxes.reserve(body.size());
    for (const ParseNode& child : body) {
        boxes.push_back(layout_with_font(child, font, options, FontReach::AllSymbols));
    }
    return make_text_runs(std::move(boxes), options.color, options.item_spacing);
}

LayoutBox layout_styled_body(const NodeList& body, const StyleAttribute& style,
                             const ScopedOptions& options) {
    if (style.bold && style.italic) return layout_in_font(body, FontId::MainBoldItalic, options);
    if (style.bold) return layout_in_font(body, FontId::MainBold, options);
    if (style.italic) return layout_in_font(body, FontId::MainItalic, options);
    return layout_list(body, options);
}

LayoutBox layout_html(const pn::Html& node, const ScopedOptions& options) {
    const StyleAttribute style = style_of(node);
    const ScopedOptions styled = style.color ? options.with_color(*style.color) : options;
    LayoutBox box = layout_styled_body(node.body, style, styled);
    if (style.font_scale) box = scale_box(std::move(box), *style.font_scale, styled.color);
    if (style.background) {
        const double w = box.width, h = box.height, d = box.depth;
        box =
            make_box(BoxContent::Framed{std::move(box), 0.0, 0.0, Color{}, style.background, false},
                     w, h, d, styled.color);
    }
    // The underline takes the colour of the text it underlines; the box's own colour would be
    // black for a plain list, whatever colour its glyphs have.
    if (style.underline)
        box = layout_underline_laid_out(std::move(box), options.style, styled.color);
    return box;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_htmlmathml, htmlmathml_class>();
    routines.add<layout_html, html_class>();
}

}  // namespace morva_layout::engine::htmlmathml

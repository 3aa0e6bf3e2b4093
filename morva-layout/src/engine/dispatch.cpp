// The layout entry, the dispatch by node kind and the rules of the simple kinds.

#include <algorithm>
#include <array>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;
using layout_box::empty_box;
using layout_box::kern_box;

namespace {

// \tiny .. \Huge.
constexpr std::array<double, 11> SIZE_MULTIPLIERS{0.5, 0.6,  0.7,   0.8,   0.9,  1.0,
                                                  1.2, 1.44, 1.728, 2.074, 2.488};

MathStyle style_of(pn::StyleStr style) {
    switch (style) {
        case pn::StyleStr::Display:
            return MathStyle::Display;
        case pn::StyleStr::Text:
            return MathStyle::Text;
        case pn::StyleStr::Script:
            return MathStyle::Script;
        case pn::StyleStr::Scriptscript:
            return MathStyle::ScriptScript;
    }
    return MathStyle::Text;
}

LayoutBox layout_color(const pn::Color& node, const ScopedOptions& options) {
    const Color color = Color::parse(node.color).value_or(options.color);
    LayoutBox box = layout_list(node.body, options.with_color(color));
    box.color = color;
    return box;
}

LayoutBox layout_styling(const pn::Styling& node, const ScopedOptions& options) {
    const MathStyle style = style_of(node.style);
    LayoutBox box = layout_list(node.body, options.with_style(style));
    return scale_box(std::move(box), size_multiplier(style) / size_multiplier(options.style),
                     options.color);
}

LayoutBox layout_sizing(const pn::Sizing& node, const ScopedOptions& options) {
    const double f = node.size >= 1 && node.size <= 11 ? SIZE_MULTIPLIERS[node.size - 1] : 1.0;
    ScopedOptions inner = options.with_style(ms::text_at_least(options.style));
    inner.size_multiplier = f;
    LayoutBox box = layout_list(node.body, inner);
    const double r = f / (options.size_multiplier * size_multiplier(options.style));
    return scale_box(std::move(box), r, options.color);
}

LayoutBox layout_op(const pn::Op& node, const ScopedOptions& options) {
    const std::optional<std::string_view> name =
        node.name ? std::optional<std::string_view>(*node.name) : std::nullopt;
    auto [box, slant] =
        build_op_base(name, node.symbol, node.body ? &*node.body : nullptr, options);
    (void)slant;
    const bool suppress = node.suppressBaseShift.value_or(false);
    const double h = box.height;
    const double d = box.depth;
    const double s = (h - d) / 2 - AXIS_HEIGHT;
    if (node.symbol) {
        if (!suppress && std::abs(s) > 0.001) {
            box.height = h - s;
            box.depth = d + s;
        }
        return box;
    }
    if (node.body && !suppress && std::abs(s) > 0.001) {
        const double w = box.width;
        return make_box(BoxContent::Raised{std::move(box), -s}, w, std::max(h - s, 0.0),
                        std::max(d + s, 0.0), options.color);
    }
    return box;
}

LayoutBox layout_overline(const pn::Overline& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options.with_style(ms::cramp(options.style)));
    const double t = constants(options.style).defaultRuleThickness;
    const double w = body.width, h = body.height + 5 * t, d = body.depth;
    return make_box(BoxContent::OverRule{std::move(body), t, 3.5 * t}, w, h, d, options.color);
}

LayoutBox layout_underline(const pn::Underline& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options);
    const double t = constants(options.style).defaultRuleThickness;
    const double w = body.width, h = body.height, d = body.depth + 4.5 * t;
    return make_box(BoxContent::UnderRule{std::move(body), t, 4 * t}, w, h, d, options.color);
}

LayoutBox layout_rule(const pn::Rule& node, const ScopedOptions& options) {
    const double w = measurement_to_em(node.width, options.style);
    const double h = measurement_to_em(node.height, options.style);
    const double s = node.shift ? measurement_to_em(*node.shift, options.style) : 0.0;
    return make_box(BoxContent::Rule{h, s}, w, std::max(h + s, 0.0), std::max(-s, 0.0),
                    options.color);
}

LayoutBox phantom_of(const LayoutBox& body, double width) {
    return make_box(BoxContent::Empty{}, width, body.height, body.depth);
}

LayoutBox layout_smash(const pn::Smash& node, const ScopedOptions& options) {
    LayoutBox box = layout_node(*node.body, options);
    if (node.smashHeight) box.height = 0;
    if (node.smashDepth) box.depth = 0;
    return box;
}

LayoutBox layout_lap(const pn::Lap& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options);
    const double w = body.width;
    const double kern = node.alignment == "llap" ? -w : node.alignment == "clap" ? -w / 2 : 0.0;
    const double h = body.height, d = body.depth;
    std::vector<LayoutBox> children;
    if (kern != 0.0) children.push_back(kern_box(kern));
    children.push_back(std::move(body));
    return make_box(BoxContent::HBox{std::move(children)}, 0.0, h, d, options.color);
}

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

LayoutBox layout_raisebox(const pn::RaiseBox& node, const ScopedOptions& options) {
    const double dy = measurement_to_em(node.dy, options.style);
    LayoutBox body = layout_node(*node.body, options);
    const double w = body.width, h = body.height + dy, d = std::max(body.depth - dy, 0.0);
    return make_box(BoxContent::Raised{std::move(body), dy}, w, h, d, options.color);
}

// The content is raised with the box, so that what is drawn is centred on the math axis as
// the box's sizes say.
LayoutBox layout_vcenter(const pn::VCenter& node, const ScopedOptions& options) {
    LayoutBox body = layout_node(*node.body, options);
    const double h = body.height;
    const double d = body.depth;
    const double height = (h + d) / 2 + AXIS_HEIGHT;
    const double depth = (h + d) - height;
    const double w = body.width;
    const Color color = body.color;
    return make_box(BoxContent::Raised{std::move(body), AXIS_HEIGHT - (h - d) / 2}, w, height,
                    depth, color);
}

LayoutBox layout_pmb(const pn::Pmb& node, const ScopedOptions& options) {
    LayoutBox body = layout_list(node.body, options);
    const double w = body.width, h = body.height, d = body.depth;
    std::vector<LayoutBox> children;
    children.push_back(kern_box(0.02));
    children.push_back(body);
    children.push_back(kern_box(-w));
    children.push_back(std::move(body));
    return make_box(BoxContent::HBox{std::move(children)}, w, h, d, options.color);
}

LayoutBox layout_tag(const pn::Tag& node, const ScopedOptions& options) {
    return layout_list(node.tag, options.with_style(ms::text_at_least(options.style)));
}

LayoutBox layout_supsub_node(const pn::SupSub& node, const ScopedOptions& options) {
    if (node.base && should_use_op_limits(*node.base, options.style)) {
        return layout_op_with_limits(*node.base, node.sup.get(), node.sub.get(), options);
    }
    return layout_supsub(node.base.get(), node.sup.get(), node.sub.get(), options, std::nullopt);
}

LayoutBox layout_text_node(const pn::Text& node, const ScopedOptions& options) {
    if (node.font) return layout_font_list(*node.font, node.body, options);
    return layout_text(node.body, options);
}

}  // namespace

LayoutBox layout(const NodeList& nodes, const LayoutOptions& options) {
    const ScopedOptions scoped(options);
    return layout_expression(nodes, scoped, true);
}

LayoutBox layout_node(const ParseNode& node, const ScopedOptions& options) {
    using K = pn::NodeKind;
    switch (node.kind()) {
        case K::Atom:
            return layout_symbol(node.as<pn::Atom>()->text, node.mode, options);
        case K::MathOrd:
            return layout_symbol(node.as<pn::MathOrd>()->text, node.mode, options);
        case K::TextOrd:
            return layout_symbol(node.as<pn::TextOrd>()->text, node.mode, options);
        case K::OpToken:
            return layout_symbol(node.as<pn::OpToken>()->text, node.mode, options);
        case K::Spacing:
            return layout_spacing_command(node.as<pn::Spacing>()->text, options.style);
        case K::OrdGroup:
            return layout_list(node.as<pn::OrdGroup>()->body, options);
        case K::SupSub:
            return layout_supsub_node(*node.as<pn::SupSub>(), options);
        case K::GenFrac:
            return layout_genfrac(*node.as<pn::GenFrac>(), options);
        case K::Sqrt:
            return layout_sqrt(*node.as<pn::Sqrt>(), options);
        case K::Op:
            return layout_op(*node.as<pn::Op>(), options);
        case K::OperatorName:
            return layout_operatorname(node.as<pn::OperatorName>()->body, options);
        case K::Font: {
            const auto* f = node.as<pn::Font>();
            return layout_font(f->font, *f->body, options);
        }
        case K::Text:
            return layout_text_node(*node.as<pn::Text>(), options);
        case K::Color:
            return layout_color(*node.as<pn::Color>(), options);
        case K::Styling:
            return layout_styling(*node.as<pn::Styling>(), options);
        case K::Sizing:
            return layout_sizing(*node.as<pn::Sizing>(), options);
        case K::DelimSizing:
            return layout_delimsizing(*node.as<pn::DelimSizing>(), options);
        case K::Overline:
            return layout_overline(*node.as<pn::Overline>(), options);
        case K::Underline:
            return layout_underline(*node.as<pn::Underline>(), options);
        case K::Rule:
            return layout_rule(*node.as<pn::Rule>(), options);
        case K::Kern:
            return kern_box(measurement_to_em(node.as<pn::Kern>()->dimension, options.style));
        case K::Phantom: {
            const LayoutBox body = layout_list(node.as<pn::Phantom>()->body, options);
            return phantom_of(body, body.width);
        }
        case K::VPhantom:
            return phantom_of(layout_node(*node.as<pn::VPhantom>()->body, options), 0);
        case K::Smash:
            return layout_smash(*node.as<pn::Smash>(), options);
        case K::MClass:
            return layout_list(node.as<pn::MClass>()->body, options);
        case K::HBox:
            return layout_text(node.as<pn::HBox>()->body, options);
        case K::Lap:
            return layout_lap(*node.as<pn::Lap>(), options);
        case K::MathChoice:
            return layout_mathchoice(*node.as<pn::MathChoice>(), options);
        case K::RaiseBox:
            return layout_raisebox(*node.as<pn::RaiseBox>(), options);
        case K::VCenter:
            return layout_vcenter(*node.as<pn::VCenter>(), options);
        case K::Pmb:
            return layout_pmb(*node.as<pn::Pmb>(), options);
        case K::Tag:
            return layout_tag(*node.as<pn::Tag>(), options);
        case K::HtmlMathMl:
            return layout_list(node.as<pn::HtmlMathMl>()->html, options);
        case K::AccentToken:
        case K::ColorToken:
        case K::Size:
        case K::LeftRightRight:
        case K::Environment:
        case K::Cr:
        case K::Infix:
        case K::Internal:
        case K::Url:
        case K::Raw:
        case K::NoNumber:
        case K::IncludeGraphics:
        case K::CdLabel:
        case K::CdLabelParent:
            return empty_box();
        default:
            return layout_pending_kind(node, options);
    }
}

}  // namespace morva_layout::engine

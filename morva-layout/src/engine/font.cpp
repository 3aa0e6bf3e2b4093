// Content in the font a font command names: \mathbf, \mathcal, \textit, \boldsymbol and kin.

#include "morva-layout/src/engine/font.hpp"

#include "morva-font/src/math_alpha.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/enclosures.hpp"
#include "morva-layout/src/engine/scripts.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/engine/text.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

struct FontName {
    std::string_view name;
    FontId::Value font;
};

// The font commands, with and without their backslash, and the font each one selects.
constexpr FontName FONT_NAMES[] = {
    {"rm", FontId::MainRegular},
    {"\\rm", FontId::MainRegular},
    {"mathrm", FontId::MainRegular},
    {"\\mathrm", FontId::MainRegular},
    {"textrm", FontId::MainRegular},
    {"\\textrm", FontId::MainRegular},
    {"textmd", FontId::MainRegular},
    {"\\textmd", FontId::MainRegular},
    {"textup", FontId::MainRegular},
    {"\\textup", FontId::MainRegular},
    {"textnormal", FontId::MainRegular},
    {"\\textnormal", FontId::MainRegular},
    {"bf", FontId::MainBold},
    {"\\bf", FontId::MainBold},
    {"mathbf", FontId::MainBold},
    {"\\mathbf", FontId::MainBold},
    {"textbf", FontId::MainBold},
    {"\\textbf", FontId::MainBold},
    {"\\emph", FontId::MainItalic},
    {"textit", FontId::MainItalic},
    {"\\textit", FontId::MainItalic},
    {"it", FontId::MathItalic},
    {"\\it", FontId::MathItalic},
    {"mathit", FontId::MathItalic},
    {"\\mathit", FontId::MathItalic},
    {"bm", FontId::MathBoldItalic},
    {"\\bm", FontId::MathBoldItalic},
    {"boldsymbol", FontId::MathBoldItalic},
    {"\\boldsymbol", FontId::MathBoldItalic},
    {"cal", FontId::CaligraphicRegular},
    {"\\cal", FontId::CaligraphicRegular},
    {"mathcal", FontId::CaligraphicRegular},
    {"\\mathcal", FontId::CaligraphicRegular},
    {"frak", FontId::FrakturRegular},
    {"\\frak", FontId::FrakturRegular},
    {"mathfrak", FontId::FrakturRegular},
    {"\\mathfrak", FontId::FrakturRegular},
    {"mathscr", FontId::ScriptRegular},
    {"\\mathscr", FontId::ScriptRegular},
    {"mathsf", FontId::SansSerifRegular},
    {"\\mathsf", FontId::SansSerifRegular},
    {"textsf", FontId::SansSerifRegular},
    {"\\textsf", FontId::SansSerifRegular},
    {"mathtt", FontId::TypewriterRegular},
    {"\\mathtt", FontId::TypewriterRegular},
    {"texttt", FontId::TypewriterRegular},
    {"\\texttt", FontId::TypewriterRegular},
    {"mathbb", FontId::AmsRegular},
    {"\\mathbb", FontId::AmsRegular},
};

FontId font_for_name(std::string_view name) {
    for (const FontName& entry : FONT_NAMES) {
        if (entry.name == name) return entry.font;
    }
    return FontId::None;
}

std::optional<std::string_view> symbol_text(const ParseNode& node) {
    if (const auto* a = node.as<pn::Atom>()) return a->text;
    if (const auto* m = node.as<pn::MathOrd>()) return m->text;
    if (const auto* t = node.as<pn::TextOrd>()) return t->text;
    return std::nullopt;
}

}  // namespace

LayoutBox layout_font_list(std::string_view font_name, const NodeList& body,
                           const ScopedOptions& options) {
    const FontId font = font_for_name(font_name);
    if (font != FontId::None) {
        std::vector<LayoutBox> boxes;
        boxes.reserve(body.size());
        for (const ParseNode& child : body) boxes.push_back(layout_with_font(child, font, options));
        return make_text_runs(std::move(boxes), options.color, options.item_spacing);
    }
    if (font_name == "text" || font_name == "\\text") return layout_text(body, options);
    return layout_expression(body, options, true);
}

LayoutBox layout_font(std::string_view font_name, const ParseNode& body,
                      const ScopedOptions& options) {
    const FontId font = font_for_name(font_name);
    if (font != FontId::None) return layout_with_font(body, font, options);
    if (font_name == "text" || font_name == "\\text") {
        if (const auto* group = body.as<pn::OrdGroup>()) return layout_text(group->body, options);
    }
    return layout_node(body, options);
}

LayoutBox layout_with_font(const ParseNode& node, FontId font, const ScopedOptions& options) {
    if (const auto* group = node.as<pn::OrdGroup>()) {
        std::vector<LayoutBox> boxes;
        boxes.reserve(group->body.size());
        for (const ParseNode& child : group->body) {
            boxes.push_back(layout_with_font(child, font, options));
        }
        return make_text_runs(std::move(boxes), options.color, options.item_spacing);
    }
    if (const auto* s = node.as<pn::SupSub>()) {
        if (s->base && should_use_op_limits(*s->base, options.style)) {
            return layout_op_with_limits(*s->base, s->sup.get(), s->sub.get(), options);
        }
        return layout_supsub(s->base.get(), s->sup.get(), s->sub.get(), options, font);
    }
    if (const auto* enclose = node.as<pn::Enclose>()) {
        if (enclose->label == "\\slashed") return layout_slashed(*enclose->body, options, font);
        if (enclose->label == "\\centernot") return layout_centernot(*enclose->body, options, font);
    }
    if (const auto text = symbol_text(node)) {
        if (auto spec = layout_symbol_from_render_spec(*text, node.mode, options, font)) {
            return std::move(*spec);
        }
        const std::uint32_t c = resolve_symbol_char(*text, node.mode);
        const auto [alpha_font, plain] =
            morva_font::math_alpha::font_and_metric_for_mathematical_alphanumeric(c);
        const std::uint32_t lookup = alpha_font != FontId::None ? plain : c;
        if (const auto m = metrics_of(font, lookup)) {
            const double italic = node.mode == Mode::Math ? m->italic : 0.0;
            return glyph_box(c, font, m->width + italic, m->height, m->depth, options.color);
        }
    }
    return layout_node(node, options);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::font {

namespace {

LayoutBox layout_font_node(const morva_parser::parse_node::Font& node,
                           const ScopedOptions& options) {
    return layout_font(node.font, *node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_font_node>();
}

}  // namespace morva_layout::engine::font

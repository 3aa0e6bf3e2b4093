// Text runs, font commands, fixed spaces and TeX units.

#include <algorithm>
#include <array>

#include "morva-font/src/math_alpha.hpp"
#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/hbox.hpp"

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

LayoutBox close_run(std::vector<LayoutBox>& run, Color color, double spacing) {
    BoxContent::GlyphRun glyphs;
    glyphs.glyphs.reserve(run.size());
    double x = 0.0;
    double height = 0.0;
    double depth = 0.0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto& g = *run[i].as<BoxContent::Glyph>();
        if (i > 0) x += spacing;
        glyphs.glyphs.push_back({x, g.codepoint, g.font});
        x += run[i].width;
        height = std::max(height, run[i].height);
        depth = std::max(depth, run[i].depth);
    }
    run.clear();
    return make_box(std::move(glyphs), x, height, depth, color);
}

struct UnitFactor {
    std::string_view unit;
    double multiply;
    double divide;
};

// Absolute units at 10 pt per em. A px counts as a big point, the size CSS gives a pixel at
// 96 per inch.
constexpr std::array<UnitFactor, 12> ABSOLUTE_UNITS{{
    {"pt", 1.0, 10.0},
    {"mm", 7227.0 / 2540.0, 10.0},
    {"cm", 7227.0 / 254.0, 10.0},
    {"in", 72.27, 10.0},
    {"bp", 803.0 / 800.0, 10.0},
    {"px", 803.0 / 800.0, 10.0},
    {"pc", 12.0, 10.0},
    {"dd", 1238.0 / 1157.0, 10.0},
    {"cc", 14856.0 / 1157.0, 10.0},
    {"nd", 685.0 / 642.0, 10.0},
    {"nc", 1370.0 / 107.0, 10.0},
    {"sp", 1.0, 65536.0 * 10.0},
}};

double raw_measurement_to_em(double n, std::string_view unit, MathStyle style) {
    if (unit == "em") return n;
    if (unit == "ex") return n * 0.431;
    if (unit == "mu") return n * constants(style).quad / 18.0;
    if (unit == "sp") return n / 65536.0 / 10.0;
    for (const UnitFactor& u : ABSOLUTE_UNITS) {
        if (u.unit == unit) return n * u.multiply / u.divide;
    }
    return n;
}

}  // namespace

double measurement_to_em(const Measurement& measurement, MathStyle style) {
    const double em = raw_measurement_to_em(measurement.number, measurement.unit, style);
    // An overflowing length (a kern of hundreds of nines) would otherwise spread infinities
    // through every size it touches.
    return std::isfinite(em) ? em : 0.0;
}

LayoutBox layout_spacing_command(std::string_view text, MathStyle style) {
    const double q = constants(style).quad;
    const double mu = q / 18.0;
    double width = 0.0;
    if (text == "~" || text == " ")
        width = 0.25;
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
        width = 0.25;
    else if (text == "\\enspace")
        width = q / 2;
    else if (text == "\\quad")
        width = q;
    else if (text == "\\qquad")
        width = 2 * q;
    return layout_box::kern_box(width);
}

LayoutBox make_text_runs(std::vector<LayoutBox> boxes, Color color, double spacing) {
    const double s = std::max(spacing, 0.0);
    std::vector<LayoutBox> out;
    out.reserve(boxes.size());
    std::vector<LayoutBox> run;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        LayoutBox& box = boxes[i];
        if (box.is<BoxContent::Glyph>() && box.color == color) {
            if (run.empty() && s > 0 && i > 0) out.push_back(layout_box::kern_box(s));
            run.push_back(std::move(box));
            continue;
        }
        if (!run.empty()) out.push_back(close_run(run, color, s));
        if (s > 0 && i > 0) out.push_back(layout_box::kern_box(s));
        out.push_back(std::move(box));
    }
    if (!run.empty()) out.push_back(close_run(run, color, s));

    return hbox::make_hbox(std::move(out));
}

LayoutBox layout_text(const NodeList& nodes, const ScopedOptions& options) {
    std::vector<LayoutBox> boxes;
    boxes.reserve(nodes.size());
    for (const ParseNode& node : nodes) {
        if (const auto* m = node.as<pn::MathOrd>()) {
            boxes.push_back(layout_symbol(m->text, node.mode, options));
        } else if (const auto* t = node.as<pn::TextOrd>()) {
            boxes.push_back(layout_symbol(t->text, node.mode, options));
        } else if (const auto* sp = node.as<pn::Spacing>()) {
            boxes.push_back(layout_spacing_command(sp->text, options.style));
        } else {
            boxes.push_back(layout_node(node, options));
        }
    }
    return make_text_runs(std::move(boxes), options.color, 0.0);
}

namespace detail {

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

}  // namespace detail

LayoutBox layout_font(std::string_view font_name, const ParseNode& body,
                      const ScopedOptions& options) {
    const FontId font = font_for_name(font_name);
    if (font != FontId::None) return layout_with_font(body, font, options);
    if (font_name == "text" || font_name == "\\text") {
        if (const auto* group = body.as<pn::OrdGroup>()) return layout_text(group->body, options);
    }
    return layout_node(body, options);
}

namespace {

std::optional<std::string_view> symbol_text(const ParseNode& node) {
    if (const auto* a = node.as<pn::Atom>()) return a->text;
    if (const auto* m = node.as<pn::MathOrd>()) return m->text;
    if (const auto* t = node.as<pn::TextOrd>()) return t->text;
    return std::nullopt;
}

}  // namespace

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

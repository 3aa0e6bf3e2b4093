// Content in the font a font command names: \mathbf, \mathcal, \textit, \boldsymbol and kin.

#include "morva-layout/src/engine/font.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "morva-font/src/math_alpha.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/enclosures.hpp"
#include "morva-layout/src/engine/expression.hpp"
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

// The font commands without their backslash, and the font each one selects. Each is known with
// its backslash and, all but \emph, without it too. The commonest come first.
constexpr FontName FONT_NAMES[] = {
    {"mathrm", FontId::MainRegular},
    {"rm", FontId::MainRegular},
    {"textrm", FontId::MainRegular},
    {"textmd", FontId::MainRegular},
    {"textup", FontId::MainRegular},
    {"textnormal", FontId::MainRegular},
    {"mathbf", FontId::MainBold},
    {"bf", FontId::MainBold},
    {"textbf", FontId::MainBold},
    {"emph", FontId::MainItalic},
    {"textit", FontId::MainItalic},
    {"mathit", FontId::MathItalic},
    {"it", FontId::MathItalic},
    {"boldsymbol", FontId::MathBoldItalic},
    {"bm", FontId::MathBoldItalic},
    {"mathcal", FontId::CaligraphicRegular},
    {"cal", FontId::CaligraphicRegular},
    {"mathfrak", FontId::FrakturRegular},
    {"frak", FontId::FrakturRegular},
    {"mathscr", FontId::ScriptRegular},
    {"mathsf", FontId::SansSerifRegular},
    {"mathsfit", FontId::SansSerifItalic},
    {"textsf", FontId::SansSerifRegular},
    {"mathtt", FontId::TypewriterRegular},
    {"texttt", FontId::TypewriterRegular},
    {"mathbb", FontId::AmsRegular},
};

// A font node of a formula in every few: its name is told apart from the others by its length
// and first letter before any is compared in full.
FontId font_for_name(std::string_view name) {
    const bool escaped = name.starts_with('\\');
    if (escaped) name.remove_prefix(1);
    if (name.empty()) return FontId::None;
    for (const FontName& entry : FONT_NAMES) {
        if (entry.name.size() != name.size() || entry.name.front() != name.front()) continue;
        if (entry.name != name) continue;
        return escaped || name != "emph" ? FontId(entry.font) : FontId(FontId::None);
    }
    return FontId::None;
}

std::optional<std::string_view> symbol_text(const ParseNode& node) {
    if (const auto* a = node.as<pn::Atom>()) return a->text;
    if (const auto* m = node.as<pn::MathOrd>()) return m->text;
    if (const auto* t = node.as<pn::TextOrd>()) return t->text;
    return std::nullopt;
}

// What a text font command chooses: a family, a weight or a shape (or several, for
// \textnormal); what it leaves unset comes from the commands around it.
struct TextFontCommand {
    std::string_view name;
    TextFontChoice choice;
};

using Family = TextFontChoice::Family;
using Weight = TextFontChoice::Weight;
using Shape = TextFontChoice::Shape;

constexpr TextFontCommand TEXT_FONT_COMMANDS[] = {
    {"\\textrm", {Family::Roman, Weight::Unset, Shape::Unset}},
    {"\\textsf", {Family::SansSerif, Weight::Unset, Shape::Unset}},
    {"\\texttt", {Family::Typewriter, Weight::Unset, Shape::Unset}},
    {"\\textbf", {Family::Unset, Weight::Bold, Shape::Unset}},
    {"\\textmd", {Family::Unset, Weight::Medium, Shape::Unset}},
    {"\\textit", {Family::Unset, Weight::Unset, Shape::Italic}},
    {"\\emph", {Family::Unset, Weight::Unset, Shape::Italic}},
    {"\\textup", {Family::Unset, Weight::Unset, Shape::Upright}},
    {"\\textnormal", {Family::Roman, Weight::Medium, Shape::Upright}},
    {"\\text", {Family::Unset, Weight::Unset, Shape::Unset}},
};

const TextFontChoice* text_font_command(std::string_view name) {
    for (const TextFontCommand& command : TEXT_FONT_COMMANDS) {
        if (command.name == name) return &command.choice;
    }
    return nullptr;
}

// The choices of a command over those of the commands around it.
TextFontChoice combined(TextFontChoice outer, TextFontChoice inner) {
    if (inner.family != Family::Unset) outer.family = inner.family;
    if (inner.weight != Weight::Unset) outer.weight = inner.weight;
    if (inner.shape != Shape::Unset) outer.shape = inner.shape;
    return outer;
}

// The font with the chosen family, weight and shape, roman, medium and upright where nothing
// chose; none where no font has the combination.
FontId text_font(TextFontChoice choice) {
    const bool bold = choice.weight == Weight::Bold;
    const bool italic = choice.shape == Shape::Italic;
    switch (choice.family) {
        case Family::Unset:
        case Family::Roman:
            return bold ? (italic ? FontId::MainBoldItalic : FontId::MainBold)
                        : (italic ? FontId::MainItalic : FontId::MainRegular);
        case Family::SansSerif:
            if (bold && italic) return FontId::None;
            return bold ? FontId::SansSerifBold
                        : (italic ? FontId::SansSerifItalic : FontId::SansSerifRegular);
        case Family::Typewriter:
            return bold || italic ? FontId::None : FontId::TypewriterRegular;
    }
    return FontId::None;
}

bool is_math_list(const NodeList& nodes) {
    return !nodes.empty() && nodes.front().mode == Mode::Math;
}

// A character's row of the font's metrics, null when the font lacks it. A mathematical
// alphanumeric is measured by its plain letter's row, which is then not its own.
struct FontGlyph {
    const CharMetricsEntry* row;
    bool own_row;
};

FontGlyph font_glyph(std::uint32_t c, FontId font) {
    const auto [alpha_font, plain] =
        morva_font::math_alpha::font_and_metric_for_mathematical_alphanumeric(c);
    const std::uint32_t lookup = alpha_font != FontId::None ? plain : c;
    return {metrics_row(font, lookup), lookup == c};
}

// Only math mode adds a glyph's italic correction to its width.
double glyph_width(const CharMetricsEntry& row, Mode mode) {
    return row.width + (mode == Mode::Math ? row.italic : 0.0);
}

bool is_plain_symbol(const ParseNode& node) {
    return node.is<pn::MathOrd>() || node.is<pn::TextOrd>();
}

// A run of glyphs with its extent, which is built before its box.
struct SymbolRun {
    BoxContent::GlyphRun run;
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
};

// A body of letters, digits and other ordinary characters, the commonest in a font (every
// element of a chemical formula is one), is a single glyph run: its symbols are all of class Ord,
// so nothing spaces them apart, and each is found in the font and placed in the run at once
// instead of becoming a box of its own first. False when a symbol needs more than its row of the
// font's metrics: the white circle, fitted into a cell of its own, or a character the font lacks.
bool set_as_symbol_run(const NodeList& nodes, FontId font, const ScopedOptions& options,
                       SymbolRun& out) {
    if (nodes.empty() || !std::all_of(nodes.begin(), nodes.end(), is_plain_symbol)) return false;
    const double spacing = std::max(options.item_spacing, 0.0);
    std::vector<BoxContent::RunGlyph>& glyphs = out.run.glyphs;
    glyphs.reserve(nodes.size());
    double x = 0.0;
    for (const ParseNode& node : nodes) {
        const std::uint32_t c = resolve_symbol_char(*symbol_text(node), node.mode);
        const FontGlyph glyph = font_glyph(c, font);
        if (c == WHITE_CIRCLE || !glyph.row) return false;
        if (!glyphs.empty()) x += spacing;
        glyphs.push_back({x, c, font, glyph.own_row ? glyph.row : nullptr});
        x += glyph_width(*glyph.row, node.mode);
        out.height = std::max(out.height, glyph.row->height);
        out.depth = std::max(out.depth, glyph.row->depth);
    }
    out.width = x;
    return true;
}

// The list of the run alone, in the colour of the text: as hbox::make_hbox measures it, its
// extent is the run's, whose height and depth are never below 0.
LayoutBox list_of_run(SymbolRun&& symbols, Color color) {
    std::vector<LayoutBox> list;
    list.emplace_back(layout_box::BuiltBy{[&] {
        return make_box(std::move(symbols.run), symbols.width, symbols.height, symbols.depth,
                        color);
    }});
    return make_box(BoxContent::HBox{std::move(list)}, 0.0 + symbols.width, symbols.height,
                    symbols.depth);
}

// The nodes in the font, one box each, joined into glyph runs; math is spaced as anywhere else.
LayoutBox layout_list_with_font(const NodeList& nodes, FontId font, const ScopedOptions& options,
                                FontReach reach = FontReach::Alphabet) {
    if (SymbolRun symbols; set_as_symbol_run(nodes, font, options, symbols)) {
        return list_of_run(std::move(symbols), options.color);
    }
    std::vector<LayoutBox> boxes;
    boxes.reserve(nodes.size());
    for (const ParseNode& child : nodes) {
        boxes.emplace_back(
            layout_box::BuiltBy{[&] { return layout_with_font(child, font, options, reach); }});
    }
    if (!is_math_list(nodes)) {
        return make_text_runs(std::move(boxes), options.color, options.item_spacing);
    }
    // The spaces between atoms become offsets within the glyph runs.
    const AtomSpacing spaces(nodes, options);
    return make_text_runs(std::move(boxes), options.color, options.item_spacing, spaces.gaps());
}

// A text font command's body: in the font that its choices and those of the text font
// commands around it make together, or in its own font when no font has that combination.
// The choices pass on to the commands inside.
LayoutBox layout_text_font_list(const TextFontChoice& command, FontId own_font,
                                const NodeList& body, const ScopedOptions& options) {
    ScopedOptions inner = options;
    inner.text_font = combined(options.text_font, command);
    // \text with nothing chosen around it: plain text.
    if (inner.text_font == TextFontChoice{}) return layout_text(body, inner);
    FontId font = text_font(inner.text_font);
    if (font == FontId::None) font = own_font;
    if (font == FontId::None) return layout_text(body, inner);
    return layout_list_with_font(body, font, inner);
}

}  // namespace

LayoutBox layout_font_list(std::string_view font_name, const NodeList& body,
                           const ScopedOptions& options) {
    const FontId font = font_for_name(font_name);
    if (const TextFontChoice* command = text_font_command(font_name)) {
        return layout_text_font_list(*command, font, body, options);
    }
    if (font != FontId::None) return layout_list_with_font(body, font, options);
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

LayoutBox layout_with_font(const ParseNode& node, FontId font, const ScopedOptions& options,
                           FontReach reach) {
    if (const auto* group = node.as<pn::OrdGroup>()) {
        return layout_list_with_font(group->body, font, options, reach);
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
    if (reach == FontReach::Alphabet && node.mode == Mode::Math && node.is<pn::Atom>()) {
        return layout_node(node, options);
    }
    if (const auto text = symbol_text(node)) {
        // The character is found once: only the white circle is fitted into a cell of its own.
        const std::uint32_t c = resolve_symbol_char(*text, node.mode);
        if (c == WHITE_CIRCLE) {
            if (auto spec = layout_symbol_from_render_spec(*text, node.mode, options, font)) {
                return std::move(*spec);
            }
        }
        const FontGlyph glyph = font_glyph(c, font);
        if (const CharMetricsEntry* m = glyph.row) {
            return glyph_box(c, font, glyph_width(*m, node.mode), m->height, m->depth,
                             options.color, glyph.own_row ? m : nullptr);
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

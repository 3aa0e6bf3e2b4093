// Sub- and superscripts (TeX's rule 18), limits of big operators (rule 13a) and the operators
// themselves.

#include "morva-layout/src/engine/scripts.hpp"

#include <algorithm>

#include "morva-font/src/symbols.hpp"
#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/operatorname.hpp"
#include "morva-layout/src/engine/symbol.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Both fractions of the x-height bound script positions: a superscript's bottom must rise at least
// a quarter x-height, and a subscript's top may reach at most four fifths of it.
constexpr double QUARTER_X_HEIGHT = X_HEIGHT / 4;
constexpr double FOUR_FIFTHS_X_HEIGHT = 0.8 * X_HEIGHT;
// In the current style's units once divided by its size multiplier.
constexpr double SCRIPT_SPACE = 0.05;
constexpr double BRACE_SCRIPT_GAP = 0.2;

// Whether the base is a single character, looking through groups and wrappers of one node.
bool is_character_box(const ParseNode* node) {
    // Groups, colours and HTML wrappers are looked through only when they hold exactly one node; a
    // font wrapper is always looked through, and a null body ends the loop.
    while (node) {
        if (const auto* g = node->as<pn::OrdGroup>()) {
            if (g->body.size() != 1) return false;
            node = &g->body.front();
        } else if (const auto* c = node->as<pn::Color>()) {
            if (c->body.size() != 1) return false;
            node = &c->body.front();
        } else if (const auto* h = node->as<pn::Html>()) {
            if (h->body.size() != 1) return false;
            node = &h->body.front();
        } else if (const auto* f = node->as<pn::Font>()) {
            node = f->body.get();
        } else {
            return node->is<pn::Atom>() || node->is<pn::MathOrd>() || node->is<pn::TextOrd>() ||
                   node->is<pn::AccentToken>();
        }
    }
    // Reached only when the walk meets a null node.
    return false;
}

// Whether the node is an accent over one character. The scripts of such an accented character
// attach to the character itself (TeX's rule 12), so that the accent neither raises nor pushes
// them.
bool is_accented_character(const ParseNode* node) {
    const auto* accent = node ? node->as<pn::Accent>() : nullptr;
    return accent && is_character_box(accent->base.get());
}

// The base, which counts by its size, by what it draws and by whether it is a glyph.
LayoutBox layout_base(const ParseNode& node, const ScopedOptions& options,
                      std::optional<FontId> font) {
    // With a font given, the base is laid out in it; otherwise the unwrapped layout is used.
    return font ? layout_with_font(node, *font, options) : layout_base_unwrapped(node, options);
}

// A script, which counts only by its size and by what it draws.
LayoutBox layout_script(const ParseNode& node, const ScopedOptions& options,
                        std::optional<FontId> font) {
    return font ? layout_with_font(node, *font, options) : layout_node_unwrapped(node, options);
}

bool is_closed_surface_integral(const ParseNode* node) {
    const auto* op = node ? node->as<pn::Op>() : nullptr;
    // Only these two names draw an oval, so only their bases are an HBox whose first glyph gives
    // the tuck.
    return op && op->name && (*op->name == "\\oiint" || *op->name == "\\oiiint");
}

// The stroked oval drawn over ∬ and ∭ for \oiint and \oiiint.
PathCommands oval(double w, double height, double depth) {
    const double cx = w / 2;
    // cy is the midpoint of -height and depth, so the oval is centred between the glyph's top and
    // bottom.
    const double cy = (depth - height) / 2;
    // The horizontal radius follows the glyph's width, while the vertical radius is a fixed 0.3
    // em; both Bézier handles are 0.62 of their radius (0.186 = 0.62 × 0.3), so the four cubic
    // quarter-arcs approximate an ellipse. With w = 1.0, r is 0.402 and kx about 0.249.
    const double r = 0.402 * w;
    constexpr double ry = 0.3;
    constexpr double ky = 0.186;
    const double kx = 0.62 * r;
    return {
        PathCommand::move_to(cx + r, cy),
        PathCommand::cubic_to(cx + r, cy - ky, cx + kx, cy - ry, cx, cy - ry),
        PathCommand::cubic_to(cx - kx, cy - ry, cx - r, cy - ky, cx - r, cy),
        PathCommand::cubic_to(cx - r, cy + ky, cx - kx, cy + ry, cx, cy + ry),
        PathCommand::cubic_to(cx + kx, cy + ry, cx + r, cy + ky, cx + r, cy),
        PathCommand::close(),
    };
}

std::pair<LayoutBox, double> symbol_operator(std::optional<std::string_view> name,
                                             const ScopedOptions& options) {
    // \smallint stays in Size1Regular even in display style; every other operator takes
    // Size2Regular there.
    const bool small = name && *name == "\\smallint";
    const FontId font =
        ms::is_display(options.style) && !small ? FontId::Size2Regular : FontId::Size1Regular;
    const bool oiint = name && *name == "\\oiint";
    const bool oiiint = name && *name == "\\oiiint";
    // The fallback when the name is absent or empty.
    std::uint32_t cp = '?';
    if (oiint) {
        cp = 0x222C;
    } else if (oiiint) {
        cp = 0x222D;
    } else if (name && !name->empty()) {
        const auto symbol = morva_font::symbols::get_symbol(*name, Mode::Math);
        // A name with no symbol entry, or one without a codepoint, draws its own first character.
        cp = symbol && symbol->codepoint != morva_font::symbols::NO_CODEPOINT ? symbol->codepoint
                                                                              : *first_char(*name);
    }
    const CharMetricsEntry* m = metrics_row(font, cp);
    const double italic = m ? m->italic : 0.0;
    // The box width includes the italic correction, which is also returned on its own as the slant
    // that limits use. Without metrics the glyph gets width 1.0, height 0.75, depth 0.25 and no
    // italic.
    const double width = m ? m->width + m->italic : 1.0;
    const double height = m ? m->height : 0.75;
    const double depth = m ? m->depth : 0.25;
    LayoutBox glyph = glyph_box(cp, font, width, height, depth, options.color, m);
    if (!oiint && !oiiint) return {std::move(glyph), italic};

    // The ring has the glyph's exact sizes; the kern of -width brings it back over the glyph, so
    // the HBox is one glyph wide.
    LayoutBox ring = make_box(BoxContent::Path{oval(width, height, depth), false}, width, height,
                              depth, options.color);
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(std::move(glyph));
    children.push_back(layout_box::kern_box(-width));
    children.push_back(std::move(ring));
    return {make_box(BoxContent::HBox{std::move(children)}, width, std::max(height, 0.0),
                     std::max(depth, 0.0)),
            italic};
}

// \sin, \lim and their kin: the name's letters upright.
LayoutBox text_operator(std::optional<std::string_view> name, const ScopedOptions& options) {
    std::string_view text = name.value_or("");
    // "\sin" is set as "sin"; an absent name leaves nothing and an empty box of zero size.
    if (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    std::vector<LayoutBox> glyphs;
    glyphs.reserve(text.size());
    double width = 0.0, height = 0.0, depth = 0.0;
    while (!text.empty()) {
        const std::uint32_t cp = *first_char(text);
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so one step consumes all bytes of
        // the character that first_char decoded.
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            ++length;
        }
        text.remove_prefix(length);
        const CharMetricsEntry* m = metrics_row(FontId::MainRegular, cp);
        LayoutBox g = m ? glyph_box(cp, FontId::MainRegular, m->width + m->italic, m->height,
                                    m->depth, options.color, m)
                        : glyph_box(cp, FontId::MainRegular, 0.5, 0.43, 0.0, options.color);
        // Widths add up along the row; height and depth are the largest of any glyph.
        width += g.width;
        height = std::max(height, g.height);
        depth = std::max(depth, g.depth);
        glyphs.push_back(std::move(g));
    }
    return make_box(BoxContent::HBox{std::move(glyphs)}, width, height, depth);
}

}  // namespace

bool should_use_op_limits(const ParseNode& base, MathStyle style) {
    if (const auto* op = base.as<pn::Op>()) {
        // For an Op, the limits flag is required, and then display style or alwaysHandleSupSub
        // places the scripts as limits.
        return op->limits && (ms::is_display(style) || op->alwaysHandleSupSub.value_or(false));
    }
    if (const auto* name = base.as<pn::OperatorName>()) {
        // For an OperatorName the roles swap: alwaysHandleSupSub is required, and then display
        // style or the limits flag decides.
        return name->alwaysHandleSupSub && (ms::is_display(style) || name->limits);
    }
    return false;
}

std::pair<LayoutBox, double> build_op_base(std::optional<std::string_view> name, bool symbol,
                                           const NodeList* body, const ScopedOptions& options) {
    // Only symbol operators yield a nonzero slant; bodies and text names give 0.
    if (symbol) return symbol_operator(name, options);
    if (body) return {layout_expression(*body, options, true), 0.0};
    return {text_operator(name, options), 0.0};
}

namespace {

struct ScriptShifts {
    double up = 0.0;    // of the superscript's baseline
    double down = 0.0;  // of the subscript's baseline
};

// TeX's rule 18: how far the superscript is raised and the subscript lowered against the base;
// scripts on a horizontal brace sit a gap past it instead.
ScriptShifts script_shifts(const LayoutBox& base, const ParseNode* base_node,
                           const std::optional<LayoutBox>& sup, const std::optional<LayoutBox>& sub,
                           MathStyle style, double f, const pn::HorizBrace* brace) {
    const auto& K = constants(style);
    // Script sizes are scaled by f into the base's units before they enter any comparison.
    const double sup_d = sup ? f * sup->depth : 0.0;
    const double sub_h = sub ? f * sub->height : 0.0;
    double u = 0.0;
    double v = 0.0;
    // A single character starts both shifts at 0; any larger base starts from its own top and
    // bottom, moved by the script styles' drops.
    if (!is_character_box(base_node)) {
        u = base.height - f * constants(ms::sup(style)).supDrop;
        v = base.depth + f * constants(ms::sub(style)).subDrop;
    }
    // Uncramped display takes sup1, any cramped style sup3 and the rest sup2.
    const double p = style == MathStyle::Display ? K.sup1 : ms::is_cramped(style) ? K.sup3 : K.sup2;

    if (sup && sub) {
        u = std::max({u, p, sup_d + QUARTER_X_HEIGHT});
        v = std::max(v, K.sub2);
        const double theta = 4 * K.defaultRuleThickness;
        // When the gap between the superscript's bottom and the subscript's top is under four rule
        // thicknesses, the subscript is lowered to make it exactly that. Example with theta 0.16:
        // u 0.4, sup depth 0.1, sub height 0.4, v 0.2 give a gap of 0.1, so v becomes 0.26; if
        // four fifths of the x-height is, say, 0.35, psi is 0.05, so u becomes 0.45 and v 0.21,
        // and the gap stays 0.16.
        if ((u - sup_d) - (sub_h - v) < theta) {
            v = theta - (u - sup_d) + sub_h;
            const double psi = FOUR_FIFTHS_X_HEIGHT - (u - sup_d);
            if (psi > 0) {
                u += psi;
                v -= psi;
            }
        }
    } else if (sup) {
        u = std::max({u, p, sup_d + QUARTER_X_HEIGHT});
    } else if (sub) {
        // The subscript drops at least sub1 and far enough that its top stays within four fifths
        // of the x-height.
        v = std::max({v, K.sub1, sub_h - FOUR_FIFTHS_X_HEIGHT});
    }

    // On a brace, the script on the brace's side sits a fixed gap past it and overrides rule 18;
    // the other script keeps its rule-18 shift.
    if (brace) {
        if (brace->isOver && sup) u = base.height + BRACE_SCRIPT_GAP + sup_d;
        if (!brace->isOver && sub) v = base.depth + BRACE_SCRIPT_GAP + sub_h;
    }
    return {u, v};
}

// How far the subscript tucks under the base: the base glyph's italic correction.
double subscript_tuck(const LayoutBox& base, const ParseNode* base_node) {
    // A glyph base tucks by its italic correction, taken from the glyph's metrics row.
    if (const auto* glyph = base.as<BoxContent::Glyph>()) {
        const CharMetricsEntry* m = glyph_metrics_row(*glyph);
        return m ? m->italic : 0.0;
    }
    if (is_closed_surface_integral(base_node) && base.is<BoxContent::HBox>())
        return first_glyph_italic(base).value_or(0.0);
    return 0.0;
}

}  // namespace

LayoutBox layout_supsub(const ParseNode* base_node, const ParseNode* sup_node,
                        const ParseNode* sub_node, const ScopedOptions& options,
                        std::optional<FontId> font) {
    const MathStyle style = options.style;
    // An accented character is laid out twice: the scripts are placed against the character,
    // and the accent over it then takes the character's place. The character is laid out as
    // the accent lays out its base.
    const ParseNode* const accent_node = is_accented_character(base_node) ? base_node : nullptr;
    // From here on the scripts are measured against the bare character.
    if (accent_node) base_node = accent_node->as<pn::Accent>()->base.get();
    // The base and the scripts are laid out straight into the one allocation they share: no
    // box is moved again on its way into the scripts box.
    layout_box::Owned<BoxContent::ScriptParts> parts(layout_box::BuiltBy{[&] {
        // A missing base gives an empty box; an accented character is laid out plainly, ignoring
        // any font, as the accent will lay it out.
        return BoxContent::ScriptParts{!base_node    ? layout_box::empty_box()
                                       : accent_node ? layout_node(*base_node, options)
                                                     : layout_base(*base_node, options, font)};
    }});

    const MathStyle sup_style = ms::sup(style);
    if (sup_node) {
        parts->sup.emplace(layout_box::BuiltBy{
            [&] { return layout_script(*sup_node, options.with_style(sup_style), font); }});
    }
    if (sub_node) {
        parts->sub.emplace(layout_box::BuiltBy{
            [&] { return layout_script(*sub_node, options.with_style(ms::sub(style)), font); }});
    }
    const std::optional<LayoutBox>& sup = parts->sup;
    const std::optional<LayoutBox>& sub = parts->sub;
    // The scripts' size relative to the base: were the script style 0.7 and the current style 1.0,
    // f would be 0.7.
    const double f = size_multiplier(sup_style) / size_multiplier(style);
    const LayoutBox& base = parts->base;

    const auto* brace = base_node ? base_node->as<pn::HorizBrace>() : nullptr;
    const auto [u, v] = script_shifts(base, base_node, sup, sub, style, f, brace);
    // Braces place scripts past the brace and do not tuck.
    const double k = sub && !brace ? subscript_tuck(base, base_node) : 0.0;

    // base refers into parts, so from here on height, depth and width use the whole accent box,
    // while u, v and k stay as the bare character gave them.
    if (accent_node) parts->base = layout_node(*accent_node, options);
    const double space = SCRIPT_SPACE / size_multiplier(style);
    const double height = sup ? std::max(base.height, u + f * sup->height) : base.height;
    const double depth = sub ? std::max(base.depth, v + f * sub->depth) : base.depth;
    double width = base.width;
    // Scripts on a brace stand over or under it rather than after it, so they widen the box only
    // past the brace's own width.
    if (brace) {
        if (sup) width = std::max(width, f * sup->width + space);
        if (sub) width = std::max(width, f * sub->width + space);
    } else {
        if (sup) width = std::max(width, base.width + f * sup->width + space);
        // The tucked subscript starts k further left, so it widens the box by k less than the
        // superscript would.
        if (sub) width = std::max(width, base.width - k + f * sub->width + space);
    }
    // The subscript's horizontal offset of -k carries out the tuck.
    return make_box(BoxContent::SupSub{std::move(parts), u, v, f, f, 0.0, -k, brace != nullptr},
                    width, height, depth, options.color);
}

LayoutBox layout_op_with_limits(const ParseNode& base_node, const ParseNode* upper_node,
                                const ParseNode* lower_node, const ScopedOptions& options) {
    const auto* op = base_node.as<pn::Op>();
    const auto* opname = base_node.as<pn::OperatorName>();
    // Bases that are neither operators nor operator names get ordinary scripts, without a font.
    if (!op && !opname)
        return layout_supsub(&base_node, upper_node, lower_node, options, std::nullopt);

    const MathStyle style = options.style;
    const auto& K = constants(style);
    LayoutBox base;
    double slant = 0.0;
    double shift = 0.0;
    bool clearance_flag = true;
    if (opname) {
        base = layout_operatorname(opname->body, options);
    } else {
        const std::optional<std::string_view> name =
            op->name ? std::optional<std::string_view>(*op->name) : std::nullopt;
        auto built = build_op_base(name, op->symbol, op->body ? &*op->body : nullptr, options);
        base = std::move(built.first);
        slant = built.second;
        const bool suppress = op->suppressBaseShift.value_or(false);
        // A symbol operator is centred on the math axis: with height 0.9, depth 0.3 and an axis
        // of, say, 0.25, shift is 0.05, leaving height 0.85 and depth 0.35, whose midpoint is
        // 0.25.
        if (op->symbol && !suppress) shift = (base.height - base.depth) / 2 - AXIS_HEIGHT;
        // Suppressing the shift also drops the extra clearance e.
        clearance_flag = !suppress;
    }
    // Without limits the operator box is returned as it is, without the shift.
    if (!upper_node && !lower_node) return base;

    const MathStyle sup_style = ms::sup(style);
    const MathStyle sub_style = ms::sub(style);
    layout_box::OptOwned<LayoutBox> upper;
    layout_box::OptOwned<LayoutBox> lower;
    if (upper_node) upper = layout_node_unwrapped(*upper_node, options.with_style(sup_style));
    if (lower_node) lower = layout_node_unwrapped(*lower_node, options.with_style(sub_style));
    const double f = size_multiplier(sup_style) / size_multiplier(style);

    // TeX's rule 13a: the upper limit's bottom sits at least bigOpSpacing1 above the operator, and
    // its baseline at least bigOpSpacing3 above; the lower limit likewise, with bigOpSpacing2 and
    // bigOpSpacing4.
    const double a = upper ? std::max(K.bigOpSpacing3 - f * upper->depth, K.bigOpSpacing1) : 0.0;
    const double b = lower ? std::max(K.bigOpSpacing4 - f * lower->height, K.bigOpSpacing2) : 0.0;
    const double e = clearance_flag ? 2 * K.defaultRuleThickness : 0.0;
    // c pads past the outer limits; e, when kept, adds two rule thicknesses on each side that has
    // a limit.
    const double c = K.bigOpSpacing5;

    double height = base.height - shift;
    double depth = base.depth + shift;
    double width = base.width;
    if (upper) {
        height += a + f * (upper->height + upper->depth) + c + e;
        width = std::max(width, f * upper->width);
    }
    if (lower) {
        depth += b + f * (lower->height + lower->depth) + c + e;
        width = std::max(width, f * lower->width);
    }
    // The slant goes along so the upper and lower limits can be offset to follow the operator's
    // italic correction.
    return make_box(BoxContent::OpLimits{std::move(base), std::move(upper), std::move(lower), shift,
                                         a, b, slant, f, f},
                    width, height, depth, options.color);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::scripts {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_supsub_node(const pn::SupSub& node, const ScopedOptions& options) {
    // Limits stack above and below the operator; every other base takes ordinary scripts without a
    // font.
    if (node.base && should_use_op_limits(*node.base, options.style)) {
        return layout_op_with_limits(*node.base, node.sup.get(), node.sub.get(), options);
    }
    return layout_supsub(node.base.get(), node.sup.get(), node.sub.get(), options, std::nullopt);
}

// Scripts take the class of their base; scripts without a base take part in no spacing.
MathClass supsub_class(const pn::SupSub& node) {
    return node.base ? node_math_class(*node.base) : MathClass::None;
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    // The class routine goes along so spacing treats the scripted node as its base.
    routines.add<layout_supsub_node, supsub_class>();
}

}  // namespace morva_layout::engine::scripts

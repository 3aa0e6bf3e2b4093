// Accents over and under a base: glyph accents from Main-Regular, the \vec arrow, the rows of
// dots of \dddot and \ddddot, the circle of \textcircled, the wide path accents, the stretchy
// arrows, and the cedilla under its base.

#include "morva-layout/src/engine/accent.hpp"

#include <algorithm>
#include <array>

#include "morva-layout/src/engine/cut_images.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace accent {

namespace {

// An accent glyph's height counts toward its top only up to this cut.
constexpr double ACCENT_HEIGHT_CUT = BoxContent::Accent::HEIGHT_CUT;
// \bar and \= sit this much lower and skip the x-height clearance.
constexpr double BAR_LOWERING = 0.12;
// The accents that keep their boxes as tall as over a capital.
constexpr double TALL_ACCENT_MIN_HEIGHT = 0.78056;
// The dots of \dddot and \ddddot: radius and centre spacing in absolute em, before dividing by the
// size.
constexpr double DOT_RADIUS = 0.07;
constexpr double DOT_PITCH = 0.27778;
// The usual factor for approximating a quarter circle with one cubic curve, 4(√2 − 1)/3.
constexpr double DOT_BEZIER = 0.5522847498;
// The \textcircled circle keeps this gap around its base and never shrinks below this radius.
constexpr double CIRCLE_CLEARANCE = 0.1;
constexpr double MIN_CIRCLE_RADIUS = 0.35;
constexpr double CIRCLE_BEZIER = 0.5523;
constexpr double MIN_STRETCHY_WIDTH = 0.5;
// Width differences below this are rounding, not a wider accent.
constexpr double WIDER_BY = 2.2e-16;
// An inner over accent no taller than this counts as flat (a bar) rather than a glyph.
constexpr double FLAT_ACCENT = BoxContent::Accent::FLAT_HEIGHT;

constexpr std::array<std::string_view, 11> STRETCHY_ARROW_LABELS{
    "\\overleftarrow",    "\\overrightarrow",     "\\Overrightarrow",     "\\underleftarrow",
    "\\underrightarrow",  "\\overleftharpoon",    "\\overrightharpoon",   "\\overlinesegment",
    "\\underlinesegment", "\\overleftrightarrow", "\\underleftrightarrow"};

bool is_stretchy_arrow(std::string_view label) {
    return std::find(STRETCHY_ARROW_LABELS.begin(), STRETCHY_ARROW_LABELS.end(), label) !=
           STRETCHY_ARROW_LABELS.end();
}

bool is_bar(std::string_view label) {
    return label == "\\bar" || label == "\\=";
}

// The accents whose boxes are at least as tall as over a capital letter.
bool keeps_tall_box(std::string_view label) {
    return label == "\\hat" || label == "\\bar" || label == "\\dot" || label == "\\ddot" ||
           label == "\\=";
}

// The skew of the base's last glyph, which moves a shifty accent over a slanted letter.
double shifty_skew(const LayoutBox& base) {
    const LayoutBox* box = &base;
    // Descends through the last children of nested lists to reach the final glyph; an empty list
    // has no skew.
    while (const auto* list = box->as<BoxContent::HBox>()) {
        if (list->children.empty()) return 0.0;
        box = &list->children.back();
    }
    // The rows the glyphs keep, when they do, are those of their font and code point.
    const CharMetricsEntry* m = nullptr;
    if (const auto* glyph = box->as<BoxContent::Glyph>()) {
        m = glyph_metrics_row(*glyph);
    } else if (const auto* run = box->as<BoxContent::GlyphRun>(); run && !run->glyphs.empty()) {
        const BoxContent::RunGlyph& last = run->glyphs.back();
        // A run glyph that carries its ink row uses it, else the row is looked up by font and code
        // point.
        m = last.ink ? last.ink : metrics_row(last.font, last.codepoint);
    }
    return m ? m->skew : 0.0;
}

// How many characters a wide accent spans: the elements of a group, at least one.
std::size_t char_count(const ParseNode& base) {
    // An empty group still spans one character.
    if (const auto* group = base.as<pn::OrdGroup>())
        return std::max<std::size_t>(group->body.size(), 1);
    return 1;
}

// The accent over a base that is itself an over accent, or none.
const BoxContent::Accent* inner_over_accent(const LayoutBox& base) {
    const auto* inner = base.as<BoxContent::Accent>();
    return inner && !inner->under ? inner : nullptr;
}

LayoutBox accent_box(LayoutBox base, LayoutBox mark, double shift, double skew, double under_gap,
                     bool under, double width, double height, double depth, Color color) {
    return make_box(
        BoxContent::Accent{std::move(base), std::move(mark), shift, skew, under_gap, under}, width,
        height, depth, color);
}

// A circle of radius r around (cx, cy), from its rightmost point, through four cubic curves.
void append_circle(PathCommands& out, double cx, double cy, double r, double bezier) {
    // k is the control-point distance from each quarter's end; with y growing downward, the first
    // curve runs up to the top point.
    const double k = bezier * r;
    out.push_back(PathCommand::move_to(cx + r, cy));
    out.push_back(PathCommand::cubic_to(cx + r, cy - k, cx + k, cy - r, cx, cy - r));
    out.push_back(PathCommand::cubic_to(cx - k, cy - r, cx - r, cy - k, cx - r, cy));
    out.push_back(PathCommand::cubic_to(cx - r, cy + k, cx - k, cy + r, cx, cy + r));
    out.push_back(PathCommand::cubic_to(cx + k, cy + r, cx + r, cy + k, cx + r, cy));
    out.push_back(PathCommand::close());
}

// \textcircled: the base centred in a stroked circle.
LayoutBox circled(LayoutBox base, const ScopedOptions& options) {
    const double w = base.width, h = base.height, d = base.depth;
    // Radius is half the larger of width and total height, plus clearance. For example w = 0.5, h
    // = 0.7, d = 0.2: max(0.5, 0.9)/2 + 0.1 = 0.55.
    const double r = std::max(std::max(w, h + d) / 2 + CIRCLE_CLEARANCE, MIN_CIRCLE_RADIUS);
    // The circle's centre sits halfway between the base's top and bottom; y grows downward, so
    // -0.25 in the example raises it.
    const double cy = -(h - d) / 2;
    PathCommands commands;
    commands.reserve(6);
    append_circle(commands, r, cy, r, CIRCLE_BEZIER);
    // In the example the height is 0.55 + 0.25 = 0.8 and the depth is max(0.55 − 0.25, 0) = 0.3.
    const double height = r - std::min(cy, 0.0);
    const double depth = std::max(r + cy, 0.0);
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(make_box(BoxContent::Path{std::move(commands), false}, 2 * r, height, depth,
                                options.color));
    // After the circle the pen is at 2r; moving back by r + w/2 centres the base on x = r, from
    // 0.3 to 0.8 in the example.
    children.push_back(layout_box::kern_box(-(r + w / 2)));
    children.push_back(std::move(base));
    return make_box(BoxContent::HBox{std::move(children)}, 2 * r, height, depth, options.color);
}

// \dddot and \ddddot: a row of filled dots that keep their absolute size in every style.
LayoutBox dotted(LayoutBox base, int dots, const ScopedOptions& options) {
    double size = size_multiplier(options.style) * options.size_multiplier;
    // A zero, negative or NaN size would divide badly, so it is treated as 1.
    if (!(size > 0)) size = 1.0;
    // Dividing by the size keeps the dots the same absolute size: at 0.7 the radius becomes 0.1
    // local em, which is 0.07 once scaled.
    const double rho = DOT_RADIUS / size;
    const double pitch = DOT_PITCH / size;
    PathCommands commands;
    commands.reserve(6 * static_cast<std::size_t>(dots));
    for (int i = 0; i < dots; ++i) {
        // Each dot is centred within its pitch-wide slot, with its bottom on the baseline (centre
        // at y = -rho).
        append_circle(commands, pitch * (i + 0.5), -rho, rho, DOT_BEZIER);
    }
    const double row_width = dots * pitch;
    LayoutBox row =
        make_box(BoxContent::Path{std::move(commands), true}, row_width, 2 * rho, 0, options.color);
    // The base is widened to the row's width first, so the width and depth below come from the
    // widened base.
    base = widen_base(std::move(base), row_width);
    // The row sits three rule thicknesses above the base's top; the box's height is that shift
    // plus the row's 2·rho.
    const double shift = base.height + 3 * constants(options.style).defaultRuleThickness;
    const double width = base.width, depth = base.depth;
    return accent_box(std::move(base), std::move(row), shift, 0, 0, false, width, shift + 2 * rho,
                      depth, options.color);
}

// The glyph accents take the text-mode character of their label, or the math one when the
// label has no text-mode symbol.
std::uint32_t accent_codepoint(std::string_view label) {
    // An empty label takes '?' as its own character, so the comparison still works.
    const std::uint32_t own = label.empty() ? '?' : *first_char(label);
    const std::uint32_t text = resolve_symbol_char(label, Mode::Text);
    // A text result equal to the label's own first character is taken as "no text symbol", and the
    // math resolution is used.
    return text != own ? text : resolve_symbol_char(label, Mode::Math);
}

LayoutBox glyph_accent(std::string_view label, LayoutBox base, bool shifty, bool under,
                       const ScopedOptions& options) {
    const double w = base.width, h = base.height, d = base.depth;
    const std::uint32_t cp = accent_codepoint(label);
    const std::optional<CharMetrics> m = metrics_of(FontId::MainRegular, cp);
    // Without metrics the glyph is taken as 0.25 em tall with no depth, and as wide as the base.
    const double a = m ? m->height : 0.25;
    const double e = m ? m->depth : 0.0;
    LayoutBox glyph = glyph_box(cp, FontId::MainRegular, m ? m->width : w, a, e, options.color);

    if (under) {
        // Under the base the glyph is shifted down by e + h + d; the box keeps the base's height
        // and takes the glyph's full height and depth in its depth.
        return accent_box(std::move(base), std::move(glyph), e + h + d, 0, 0, true, w, h, a + e + d,
                          options.color);
    }

    const BoxContent::Accent* inner = inner_over_accent(base);
    const bool inner_glyph = inner && inner->accent->height > FLAT_ACCENT;
    const bool inner_flat = inner && !inner_glyph;
    // Over another glyph accent, clear its visible top rather than its box.
    double h_eff = h;
    if (inner_glyph && !is_bar(label)) {
        const double inner_top =
            inner->accent_shift + std::min(inner->accent->height, ACCENT_HEIGHT_CUT);
        // The 0.002 margin ignores a base only a rounding step taller than the inner accent's
        // visible top.
        if (h > inner_top + 0.002) h_eff = inner_top;
    }
    // The shift clears the part of the base above the x-height, plus any glyph height above the
    // cut.
    const double general =
        e + std::max(h_eff - X_HEIGHT, 0.0) + std::max(a - ACCENT_HEIGHT_CUT, 0.0);
    double shift = general;
    if (is_bar(label)) {
        // A bar over a flat inner accent is lowered from the general shift; otherwise from the
        // base's own top, skipping the x-height clearance. Both are kept at zero or above.
        shift = inner_flat ? std::max(general - BAR_LOWERING, 0.0)
                           : std::max(e + h - BAR_LOWERING, 0.0);
    }
    const double top = shift + std::min(a, ACCENT_HEIGHT_CUT);
    // Tall-box accents reach at least 0.78056 em; the others reach the higher of the base and the
    // accent's top.
    const double height =
        keeps_tall_box(label) ? std::max(top, TALL_ACCENT_MIN_HEIGHT) : std::max(h, top);
    const double skew = shifty ? shifty_skew(base) : 0.0;
    return accent_box(std::move(base), std::move(glyph), shift, skew, 0, false, w, height, d,
                      options.color);
}

// The stretchy width: the base's, at least 0.5 em and the image's own minimum.
double stretchy_width(std::string_view label, double base_width) {
    // For example a base 0.3 em wide is widened to 0.5, and then to the image's minimum width if
    // that is larger.
    double width = std::max(base_width, MIN_STRETCHY_WIDTH);
    if (const auto image = katex_svg::katex_image_data(label)) {
        width = std::max(width, image->min_width);
    }
    return width;
}

LayoutBox path_accent(std::string_view label, LayoutBox base, katex_svg::AccentPath path,
                      bool shifty, bool under, const ScopedOptions& options) {
    // The shape box has zero height and the path's height as depth: it hangs below its own
    // baseline, as compose_stretchy expects.
    LayoutBox shape = make_box(BoxContent::Path{std::move(path.commands), path.fill}, path.width, 0,
                               path.height, options.color);
    // \vec is not widened or centred by compose_stretchy: it keeps the base's width, clears only
    // what lies above the x-height, and can be skewed.
    if (label == "\\vec") {
        const double w = base.width, h = base.height, d = base.depth;
        const double shift = std::max(h - X_HEIGHT, 0.0);
        const double skew = shifty ? shifty_skew(base) : 0.0;
        return accent_box(std::move(base), std::move(shape), shift, skew, 0, false, w,
                          path.height + shift, d, options.color);
    }
    base = widen_base(std::move(base), path.width);
    const double gap =
        label == "\\utilde" ? 3 * constants(options.style).defaultRuleThickness : 0.0;
    return compose_stretchy(std::move(base), std::move(shape), under, options.color, gap);
}

LayoutBox arrow_accent(std::string_view label, LayoutBox base, double width, bool under,
                       const ScopedOptions& options) {
    SharedPath commands;
    double height = 0.3;
    bool fill = true;
    // A cut image of the label at this width is preferred and filled; otherwise the arrow of line
    // segments is stroked.
    if (auto image = cut_image(label, width, ImageForm::Hanging)) {
        commands = std::move(image->commands);
        height = image->height;
    } else {
        PathCommands fallback = stretchy_accent_path(label, width);
        // The fallback is moved down by half of the default 0.3 em height.
        shift_path_down(fallback, height / 2);
        commands = std::move(fallback);
        fill = false;
    }
    LayoutBox shape =
        make_box(BoxContent::Path{std::move(commands), fill}, width, 0, height, options.color);
    base = widen_base(std::move(base), width);
    return compose_stretchy(std::move(base), std::move(shape), under, options.color, 0);
}

}  // namespace

}  // namespace accent

LayoutBox layout_accent(std::string_view label, const ParseNode& base_node, bool stretchy,
                        bool shifty, bool under, const ScopedOptions& options) {
    using namespace accent;
    // The base is laid out once, before choosing the kind of accent.
    LayoutBox base = layout_node(base_node, options);
    if (label == "\\textcircled") return circled(std::move(base), options);
    if (label == "\\dddot") return dotted(std::move(base), 3, options);
    if (label == "\\ddddot") return dotted(std::move(base), 4, options);

    const double width = stretchy_width(label, base.width);
    // Labels the image table draws as path accents take precedence over the stretchy arrows and
    // glyph accents, whatever the stretchy flag says.
    if (auto path = katex_svg::katex_accent_path(label, char_count(base_node), width)) {
        return path_accent(label, std::move(base), std::move(*path), shifty, under, options);
    }
    // Arrow labels that are not marked stretchy fall through to glyph accents.
    if (stretchy && is_stretchy_arrow(label)) {
        return arrow_accent(label, std::move(base), width, under, options);
    }
    return glyph_accent(label, std::move(base), shifty, under, options);
}

LayoutBox compose_stretchy(LayoutBox base, LayoutBox shape, bool under, Color color, double gap) {
    const double b = base.height, c = base.depth, w = base.width, e = shape.depth;
    if (under) {
        // Under: the shape starts gap + height + depth below the base's top. For b = 0.7, c = 0.2,
        // e = 0.3, gap 0: height 0.7, depth 0.5.
        return accent::accent_box(std::move(base), std::move(shape), gap + b + c, 0, gap, true, w,
                                  b, gap + c + e, color);
    }
    // Over, with the same numbers: the shape sits 0.7 up, so the box is 1.0 tall with depth 0.2.
    return accent::accent_box(std::move(base), std::move(shape), gap + b, 0, 0, false, w,
                              gap + b + e, c, color);
}

PathCommands stretchy_accent_path(std::string_view label, double width) {
    if (auto image = katex_svg::katex_stretchy_path(label, width))
        return std::move(image->commands);
    const double w = katex_svg::drawable_width(width);
    // The fallback arrow is a shaft at y = -0.15 across the drawable width, with two head strokes
    // 0.105 em back from the tip and 0.105 above and below the shaft.
    return {
        PathCommand::move_to(0, -0.15),          PathCommand::line_to(w, -0.15),
        PathCommand::move_to(w - 0.105, -0.255), PathCommand::line_to(w, -0.15),
        PathCommand::line_to(w - 0.105, -0.045),
    };
}

LayoutBox widen_base(LayoutBox base, double width) {
    // The negated comparison also returns the base unchanged when the width is NaN.
    if (!(width - base.width > accent::WIDER_BY)) return base;
    // The extra width is split evenly: a 0.3 em base in 0.5 em gets 0.1 em on each side.
    const double pad = (width - base.width) / 2;
    // Negative heights and depths of the base are clamped to zero in the wrapper.
    const double h = std::max(base.height, 0.0), d = std::max(base.depth, 0.0);
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(layout_box::kern_box(pad));
    children.push_back(std::move(base));
    children.push_back(layout_box::kern_box(pad));
    return make_box(BoxContent::HBox{std::move(children)}, width, h, d);
}

void shift_path_down(PathCommands& commands, double dy) {
    for (PathCommand& command : commands) {
        // Cut shapes are all moves and lines.
        if (command.kind == PathCommand::MoveTo || command.kind == PathCommand::LineTo) {
            command.y += dy;
        } else {
            // Curves have control points as well, and each of their points moves by dy.
            command.for_each_point([dy](double&, double& y) { y += dy; });
        }
    }
}

namespace accent {

namespace {

LayoutBox layout_accent_node(const pn::Accent& node, const ScopedOptions& options) {
    // Only the cedilla, \c, goes under its base; missing stretchy and shifty flags count as false.
    return layout_accent(node.label, *node.base, node.isStretchy.value_or(false),
                         node.isShifty.value_or(false), node.label == "\\c", options);
}

LayoutBox layout_accent_under_node(const pn::AccentUnder& node, const ScopedOptions& options) {
    // Under accents are never shifty.
    return layout_accent(node.label, *node.base, node.isStretchy.value_or(false), false, true,
                         options);
}

}  // namespace

// Adds both accent node layouts to the dispatch routines.
void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_accent_node>();
    routines.add<layout_accent_under_node>();
}

}  // namespace accent

}  // namespace morva_layout::engine

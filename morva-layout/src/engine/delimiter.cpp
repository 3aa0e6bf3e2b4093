// Delimiters of a target height or a fixed size: font glyphs of growing size, stacked brace
// pieces, tall bracket paths and vertical bars.

#include "morva-layout/src/engine/delimiter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/katex_svg.hpp"
#include "morva-layout/src/stacked_delim.hpp"
#include "morva-types/src/format.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace {

constexpr double PIECE_OVERLAP = 0.008;
constexpr double REPEAT_ALLOWANCE = 0.016;

// Height above the baseline of a delimiter's centre: the math axis, in em of the style.
double centring_height(MathStyle style) {
    return 0.25 * size_multiplier(style);
}

LayoutBox null_delimiter() {
    return layout_box::kern_box(0.0);
}

std::string_view canonical_name(std::string_view name) {
    if (name == "<" || name == "\\lt" || name == "\u27E8") return "\\langle";
    if (name == ">" || name == "\\gt" || name == "\u27E9") return "\\rangle";
    return name;
}

bool is_single_bar(std::string_view n) {
    return n == "|" || n == "\\vert" || n == "\\lvert" || n == "\\rvert";
}
bool is_double_bar(std::string_view n) {
    return n == "\\|" || n == "\\Vert" || n == "\\lVert" || n == "\\rVert";
}

bool never_built_up(std::string_view n) {
    return n == "/" || n == "\\backslash" || n == "\\langle" || n == "\\rangle";
}

struct StackPieces {
    std::uint32_t top;
    std::uint32_t middle;  // 0: none
    std::uint32_t bottom;
};

std::optional<StackPieces> stack_pieces(std::string_view n) {
    if (n == "{" || n == "\\{" || n == "\\lbrace") return StackPieces{0x23A7, 0x23A8, 0x23A9};
    if (n == "}" || n == "\\}" || n == "\\rbrace") return StackPieces{0x23AB, 0x23AC, 0x23AD};
    if (n == "\u27EE" || n == "\\lgroup") return StackPieces{0x23A7, 0, 0x23A9};
    if (n == "\u27EF" || n == "\\rgroup") return StackPieces{0x23AB, 0, 0x23AD};
    return std::nullopt;
}

enum class TallShape : std::uint8_t {
    LParen,
    RParen,
    LBrack,
    RBrack,
    LFloor,
    RFloor,
    LCeil,
    RCeil
};
constexpr std::size_t TALL_SHAPE_COUNT = 8;

struct TallDelim {
    TallShape shape;
    std::uint32_t top;
    std::uint32_t bottom;
    double width;
};

std::optional<TallDelim> tall_delim(std::string_view n) {
    using S = TallShape;
    if (n == "(" || n == "\\lparen") return TallDelim{S::LParen, 0x239B, 0x239D, 0.875};
    if (n == ")" || n == "\\rparen") return TallDelim{S::RParen, 0x239E, 0x23A0, 0.875};
    if (n == "[" || n == "\\lbrack") return TallDelim{S::LBrack, 0x23A1, 0x23A3, 0.667};
    if (n == "]" || n == "\\rbrack") return TallDelim{S::RBrack, 0x23A4, 0x23A6, 0.667};
    if (n == "\u230A" || n == "\\lfloor") return TallDelim{S::LFloor, 0x23A2, 0x23A3, 0.667};
    if (n == "\u230B" || n == "\\rfloor") return TallDelim{S::RFloor, 0x23A5, 0x23A6, 0.667};
    if (n == "\u2308" || n == "\\lceil") return TallDelim{S::LCeil, 0x23A1, 0x23A2, 0.667};
    if (n == "\u2309" || n == "\\rceil") return TallDelim{S::RCeil, 0x23A4, 0x23A5, 0.667};
    return std::nullopt;
}

std::string tall_path_text(TallShape shape, std::int64_t h) {
    switch (shape) {
        case TallShape::LBrack:
            return morva_types::text::format(
                "M403 1759 V84 H666 V0 H319 V1759 v{0} v1759 h347 v-84 H403z "
                "M403 1759 V0 H319 V1759 v{0} v1759 h84z",
                h);
        case TallShape::RBrack:
            return morva_types::text::format(
                "M347 1759 V0 H0 V84 H263 V1759 v{0} v1759 H0 v84 H347z "
                "M347 1759 V0 H263 V1759 v{0} v1759 h84z",
                h);
        case TallShape::LFloor:
            return morva_types::text::format(
                "M319 602 V0 H403 V602 v{0} v1715 h263 v84 H319z M319 602 V0 H403 V602 v{0} "
                "v1715 H319z",
                h);
        case TallShape::RFloor:
            return morva_types::text::format(
                "M319 602 V0 H403 V602 v{0} v1799 H0 v-84 H319z M319 602 V0 H403 V602 v{0} "
                "v1715 H319z",
                h);
        case TallShape::LCeil:
            return morva_types::text::format(
                "M403 1759 V84 H666 V0 H319 V1759 v{0} v602 h84z M403 1759 V0 H319 V1759 v{0} "
                "v602 h84z",
                h);
        case TallShape::RCeil:
            return morva_types::text::format(
                "M347 1759 V0 H0 V84 H263 V1759 v{0} v602 h84z M347 1759 V0 h-84 V1759 v{0} "
                "v602 h84z",
                h);
        case TallShape::LParen:
            return morva_types::text::format(
                "M863,9c0,-2,-2,-5,-6,-9c0,0,-17,0,-17,0c-12.7,0,-19.3,0.3,-20,1c-5.3,5.3,-10.3,"
                "11,-15,17c-242.7,294.7,-395.3,682,-458,1162c-21.3,163.3,-33.3,349,-36,557 l0,{0}"
                "c0.2,6,0,26,0,60c2,159.3,10,310.7,24,454c53.3,528,210,949.7,470,1265c4.7,6,9.7,"
                "11.7,15,17c0.7,0.7,7,1,19,1c0,0,18,0,18,0c4,-4,6,-7,6,-9c0,-2.7,-3.3,-8.7,-10,"
                "-18c-135.3,-192.7,-235.5,-414.3,-300.5,-665c-65,-250.7,-102.5,-544.7,-112.5,"
                "-882c-2,-104,-3,-167,-3,-189 l0,-{1}c0,-162.7,5.7,-314,17,-454c20.7,-272,63.7,"
                "-513,129,-723c65.3,-210,155.3,-396.3,270,-559c6.7,-9.3,10,-15.3,10,-18z",
                h + 84, h + 92);
        case TallShape::RParen:
            return morva_types::text::format(
                "M76,0c-16.7,0,-25,3,-25,9c0,2,2,6.3,6,13c21.3,28.7,42.3,60.3,63,95c96.7,156.7,"
                "172.8,332.5,228.5,527.5c55.7,195,92.8,416.5,111.5,664.5c11.3,139.3,17,290.7,17,"
                "454c0,28,1.7,43,3.3,45l0,{0}c-3,4,-3.3,16.7,-3.3,38c0,162,-5.7,313.7,-17,455c"
                "-18.7,248,-55.8,469.3,-111.5,664c-55.7,194.7,-131.8,370.3,-228.5,527c-20.7,34.7,"
                "-41.7,66.3,-63,95c-2,3.3,-4,7,-6,11c0,7.3,5.7,11,17,11c0,0,11,0,11,0c9.3,0,14.3,"
                "-0.3,15,-1c5.3,-5.3,10.3,-11,15,-17c242.7,-294.7,395.3,-681.7,458,-1161c21.3,"
                "-164.7,33.3,-350.7,36,-558 l0,-{1}c-2,-159.3,-10,-310.7,-24,-454c-53.3,-528,"
                "-210,-949.7,-470,-1265c-4.7,-6,-9.7,-11.7,-15,-17c-0.7,-0.7,-6.7,-1,-18,-1z",
                h + 9, h + 144);
    }
    return {};
}

// One vertical bar outline with its left edge at `left` path units; `c` stretches its middle.
std::string bar_outline(std::int64_t c, std::int64_t left) {
    return morva_types::text::format(
        "M{1} 15 v585 v{0} v585 c2.667,10,9.667,15,21,15 c10,0,16.667,-5,20,-15 v-585 v{2} "
        "v-585 c-2.667,-10,-9.667,-15,-21,-15 c-10,0,-16.667,5,-20,15z M{3} 15 H{1} v585 v{0} "
        "v585 h43z",
        c, left, -c, left + 43);
}

std::string single_bar_text(std::int64_t c) {
    return bar_outline(c, 145);
}

std::string double_bar_text(std::int64_t c) {
    return bar_outline(c, 145) + ' ' + bar_outline(c, 367);
}

template <TallShape shape>
std::string tall_text(std::int64_t h) {
    return tall_path_text(shape, h);
}

using OutlineText = std::string (*)(std::int64_t stretch);

// An outline that stretches by a whole number of path units, as a function of that number. Each
// coordinate of the outline text is affine in it with a whole coefficient (it is written in whole
// multiples, and the commands after it are relative), so two parses made once give the outline
// for every stretch by arithmetic instead of a text to format and parse per delimiter.
class StretchedOutline {
  public:
    explicit StretchedOutline(OutlineText text) : text_(text) {
        base_ = katex_svg::parse_svg_path(text_(0));
        slope_ = katex_svg::parse_svg_path(text_(1000));
        usable_ = !base_.empty() && slope_.size() == base_.size();
        for (std::size_t i = 0; usable_ && i < base_.size(); ++i) {
            usable_ = slope_[i].kind == base_[i].kind;
            for_each_field(slope_[i], base_[i], [](double& s, double b) {
                s = static_cast<double>(saturating_round((s - b) / 1000));
            });
        }
        // The arithmetic must give what the text gives; otherwise the text is parsed each time.
        usable_ = usable_ && matches_text(1234);
    }

    // The outline stretched by `stretch`, in path units.
    PathCommands at(std::int64_t stretch) const {
        if (!usable_) return katex_svg::parse_svg_path(text_(stretch));
        PathCommands out = base_;
        const double k = static_cast<double>(stretch);
        for (std::size_t i = 0; i < out.size(); ++i) {
            for_each_field(out[i], slope_[i], [k](double& o, double s) { o += s * k; });
        }
        return out;
    }

  private:
    bool matches_text(std::int64_t stretch) const {
        const PathCommands computed = at(stretch);
        const PathCommands parsed = katex_svg::parse_svg_path(text_(stretch));
        if (computed.size() != parsed.size()) return false;
        bool same = true;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            PathCommand c = computed[i];
            same = same && c.kind == parsed[i].kind;
            for_each_field(c, parsed[i], [&same](double& a, double b) {
                same = same && std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
            });
        }
        return same;
    }

    template <class F>
    static void for_each_field(PathCommand& a, const PathCommand& b, F f) {
        f(a.x1, b.x1);
        f(a.y1, b.y1);
        f(a.x2, b.x2);
        f(a.y2, b.y2);
        f(a.x, b.x);
        f(a.y, b.y);
    }

    OutlineText text_;
    PathCommands base_;
    PathCommands slope_;
    bool usable_ = false;
};

// The outlines are built once, under the once-guard of function-local statics.
PathCommands tall_outline(TallShape shape, std::int64_t h) {
    static const auto OUTLINES = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<StretchedOutline, sizeof...(I)>{
            StretchedOutline(&tall_text<static_cast<TallShape>(I)>)...};
    }
    (std::make_index_sequence<TALL_SHAPE_COUNT>{});
    return OUTLINES[static_cast<std::size_t>(shape)].at(h);
}

PathCommands bar_outlines(bool double_bar, std::int64_t c) {
    static const StretchedOutline SINGLE(&single_bar_text);
    static const StretchedOutline DOUBLE(&double_bar_text);
    return (double_bar ? DOUBLE : SINGLE).at(c);
}

double piece_extent(std::uint32_t codepoint) {
    const auto m = metrics_of(FontId::Size4Regular, codepoint);
    return m ? m->height + m->depth : 0.0;
}

LayoutBox stacked_brace(const StackPieces& pieces, const ScopedOptions& options, double T,
                        const LayoutBox& fallback) {
    const auto top = metrics_of(FontId::Size4Regular, pieces.top);
    const auto bottom = metrics_of(FontId::Size4Regular, pieces.bottom);
    const auto middle = pieces.middle ? metrics_of(FontId::Size4Regular, pieces.middle)
                                      : std::optional<CharMetrics>{};
    if (!top || !bottom || (pieces.middle && !middle)) return fallback;

    const auto piece = [&](std::uint32_t cp, const CharMetrics& m) {
        return glyph_box(cp, FontId::Size4Regular, m.width, m.height, m.depth, options.color);
    };
    const double t = top->height + top->depth;
    const double b = bottom->height + bottom->depth;
    const double m = middle ? middle->height + middle->depth : 0.0;
    const double r = middle ? std::max((T - t - m - b) / 2, 0.0) + REPEAT_ALLOWANCE
                            : std::max(T - t - b, 0.0) + REPEAT_ALLOWANCE;

    using layout_box::VBoxChild;
    std::vector<VBoxChild> stack;
    stack.reserve(middle ? 9 : 5);
    double width = 0.0;
    double total = 0.0;
    const auto add = [&](LayoutBox box) {
        width = std::max(width, box.width);
        total += box.height + box.depth;
        stack.push_back(VBoxChild::make_box(std::move(box)));
    };
    const auto overlap = [&] {
        total -= PIECE_OVERLAP;
        stack.push_back(VBoxChild::make_kern(-PIECE_OVERLAP));
    };
    add(piece(pieces.top, *top));
    overlap();
    add(stacked_delim::brace_repeat_svg(options, r));
    overlap();
    if (middle) {
        add(piece(pieces.middle, *middle));
        overlap();
        add(stacked_delim::brace_repeat_svg(options, r));
        overlap();
    }
    add(piece(pieces.bottom, *bottom));

    LayoutBox column = make_box(BoxContent::VBox{std::move(stack)}, width, total, 0.0);
    const double a = centring_height(options.style);
    return make_box(BoxContent::Raised{std::move(column), a - total / 2}, width, total / 2 + a,
                    std::max(total / 2 - a, 0.0), options.color);
}

// The path is never shorter than its two end pieces, so a target between the largest glyph and
// the ends' total is met by the ends alone; the box, its raise and the path's placement use that
// true height, or the drawn ends would stick out of the box.
LayoutBox tall_path_delim(const TallDelim& tall, const ScopedOptions& options, double target,
                          const LayoutBox& fallback) {
    const double ends = piece_extent(tall.top) + piece_extent(tall.bottom);
    const double T = std::max(target, ends);
    const std::int64_t h = saturating_round((T - ends) * 1000);
    PathCommands commands = scale_svg_path_to_em(tall_outline(tall.shape, h));
    if (commands.empty()) return fallback;
    for (PathCommand& c : commands) c.for_each_point([T](double&, double& y) { y -= T; });
    LayoutBox path =
        make_box(BoxContent::Path{std::move(commands), true}, tall.width, T, 0.0, options.color);
    const double a = centring_height(options.style);
    return make_box(BoxContent::Raised{std::move(path), a - T / 2}, tall.width, T / 2 + a,
                    std::max(T / 2 - a, 0.0), options.color);
}

}  // namespace

PathCommands scale_svg_path_to_em(PathCommands commands) {
    for (PathCommand& c : commands) {
        c.for_each_point([](double& x, double& y) {
            x *= 0.001;
            y *= 0.001;
        });
    }
    return commands;
}

PathCommands map_vert_path_y_to_baseline(PathCommands commands, std::int64_t viewbox_height,
                                         double height, double depth) {
    const double k =
        viewbox_height > 0 ? (height + depth) / (static_cast<double>(viewbox_height) / 1000) : 1.0;
    for (PathCommand& c : commands) {
        c.for_each_point([&](double&, double& y) { y = k * y - height; });
    }
    return commands;
}

LayoutBox make_vert_delim_box(bool double_bar, bool enlarge, const ScopedOptions& options,
                              double target_height) {
    const double T = target_height;
    const auto m = metrics_of(FontId::Size1Regular, double_bar ? 0x2225 : 0x2223);
    const double p = m ? m->height + m->depth : 0.5;
    const double pieces =
        static_cast<double>(std::max<std::int64_t>(saturating_ceil((T - 2 * p) / p), 0));
    const double X = 2 * p + p * pieces;
    double depth = X / 2 - 0.25;
    double height = X - depth;
    if (enlarge) {
        depth *= 1.2;
        height *= 1.2;
    }
    const std::int64_t c = saturating_round((X - 2 * p) * 1000);
    const std::int64_t v = saturating_round(X * 1000);
    PathCommands commands = map_vert_path_y_to_baseline(
        scale_svg_path_to_em(bar_outlines(double_bar, c)), v, height, depth);
    return make_box(BoxContent::Path{std::move(commands), true}, double_bar ? 0.556 : 0.333, height,
                    depth, options.color);
}

LayoutBox make_stretchy_delim(std::string_view name, const ScopedOptions& options,
                              double target_height) {
    const double T = target_height;
    if (name.empty() || name == ".") return null_delimiter();
    name = canonical_name(name);
    if (is_single_bar(name)) {
        if (T > 1.0) return make_vert_delim_box(false, false, options, T);
        return glyph_box(0x2223, FontId::MainRegular, 0.27778, 0.75, 0.25, options.color);
    }
    if (is_double_bar(name)) {
        if (T > 1.0) return make_vert_delim_box(true, false, options, T);
        return glyph_box(0x2225, FontId::MainRegular, 0.5, 0.75, 0.25, options.color);
    }

    const std::uint32_t c = resolve_symbol_char(name, Mode::Math);
    FontId font = FontId::MainRegular;
    CharMetrics current{0.2, 0.7, 0.0, 0.0, 0.4};
    for (const FontId candidate : {FontId::MainRegular, FontId::Size1Regular, FontId::Size2Regular,
                                   FontId::Size3Regular, FontId::Size4Regular}) {
        if (const auto m = metrics_of(candidate, c)) {
            font = candidate;
            current = *m;
            if (m->height + m->depth >= T) break;
        }
    }
    LayoutBox glyph =
        glyph_box(c, font, current.width, current.height, current.depth, options.color);
    if (never_built_up(name) || current.height + current.depth + 0.000001 >= T) return glyph;
    if (const auto pieces = stack_pieces(name)) return stacked_brace(*pieces, options, T, glyph);
    if (const auto tall = tall_delim(name)) return tall_path_delim(*tall, options, T, glyph);
    return glyph;
}

LayoutBox make_sized_delim(std::string_view delim, std::uint8_t delim_size,
                           const ScopedOptions& options) {
    constexpr std::array<double, 5> HEIGHTS{0.0, 1.2, 1.8, 2.4, 3.0};
    const std::size_t size = std::min<std::size_t>(delim_size, 4);
    const double height = HEIGHTS[size];
    const std::string_view name = canonical_name(delim);
    if (name.empty() || name == ".") return null_delimiter();
    if (is_single_bar(name)) return make_vert_delim_box(false, true, options, height);
    if (is_double_bar(name)) return make_vert_delim_box(true, true, options, height);

    const std::uint32_t c = resolve_symbol_char(name, Mode::Math);
    constexpr std::array<FontId::Value, 5> FONTS{FontId::Size1Regular, FontId::Size1Regular,
                                                 FontId::Size2Regular, FontId::Size3Regular,
                                                 FontId::Size4Regular};
    // Sizes past 4 are as tall as size 4 but take their glyph from the first size font.
    const FontId font = delim_size > 4 ? FontId::Size1Regular : FontId(FONTS[size]);
    if (const auto m = metrics_of(font, c)) {
        return glyph_box(c, font, m->width, m->height, m->depth, options.color);
    }
    if (const auto m = metrics_of(FontId::MainRegular, c)) {
        return glyph_box(c, FontId::MainRegular, m->width, m->height, m->depth, options.color);
    }
    return glyph_box(c, FontId::MainRegular, 0.4, 0.7, 0.2, options.color);
}

double genfrac_delim_target_height(const ScopedOptions& options) {
    if (ms::is_display(options.style)) return 2.39;
    if (ms::size_index(options.style) == 0) return 1.01;
    return 1.157;
}

}  // namespace morva_layout::engine

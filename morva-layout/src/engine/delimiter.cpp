// Delimiters of a target height or a fixed size: font glyphs of growing size, stacked brace
// pieces, tall bracket paths and vertical bars.

#include "morva-layout/src/engine/delimiter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/katex_svg.hpp"
#include "morva-layout/src/stacked_delim.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace {

// Path texts are written in 1000 units per em.
constexpr double PATH_UNITS_PER_EM = 1000.0;
constexpr double EM_PER_PATH_UNIT = 0.001;
// Stacked pieces overlap by this much, and each repeat is this much longer to make up for it.
constexpr double PIECE_OVERLAP = 0.008;
constexpr double REPEAT_ALLOWANCE = 0.016;
// A glyph shorter than the target by no more than this still meets it.
constexpr double FIT_TOLERANCE = 0.000001;
// The size a delimiter takes when no font's table holds its character.
constexpr CharMetrics UNKNOWN_GLYPH{.depth = 0.2, .height = 0.7, .width = 0.4};
// Bars no taller than this are Main-Regular's glyphs of U+2223 and U+2225.
constexpr double GLYPH_BAR_MAX_HEIGHT = 1.0;
constexpr CharMetrics SINGLE_BAR_GLYPH{.depth = 0.25, .height = 0.75, .width = 0.27778};
constexpr CharMetrics DOUBLE_BAR_GLYPH{.depth = 0.25, .height = 0.75, .width = 0.5};
// Taller bars are drawn: whole pieces of the Size1 bar glyph's extent (this when the table
// lacks it), this wide, and 1.2 times as tall and deep for \big| and its kin.
constexpr double BAR_PIECE_FALLBACK = 0.5;
constexpr double SINGLE_BAR_WIDTH = 0.333;
constexpr double DOUBLE_BAR_WIDTH = 0.556;
constexpr double ENLARGED_BAR_SCALE = 1.2;

// Height above the baseline of a delimiter's centre: the math axis, in em of the style.
double centring_height(MathStyle style) {
    return AXIS_HEIGHT * size_multiplier(style);
}

LayoutBox glyph_with(std::uint32_t codepoint, FontId font, const CharMetrics& m, Color color) {
    return glyph_box(codepoint, font, m.width, m.height, m.depth, color);
}

// The same measured by the row of the font's table, which the box keeps.
LayoutBox glyph_with(std::uint32_t codepoint, FontId font, const CharMetricsEntry& m, Color color) {
    return glyph_box(codepoint, font, m.width, m.height, m.depth, color, &m);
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

// The outlines of the shapes in the generated path data, in TallShape order.
constexpr std::array<std::string_view, TALL_SHAPE_COUNT> TALL_OUTLINE_NAMES{
    "lparen", "rparen", "lbrack", "rbrack", "lfloor", "rfloor", "lceil", "rceil"};

// An outline text of the generated path data; none (no commands) for a name it lacks.
std::string_view outline_text(std::string_view name) {
    return katex_svg::stretchy_outline_text(name).value_or("");
}

// The value a place for the stretch in an outline text stands for: "h" is h, "-h" is -h and
// "h+N" is h + N.
std::int64_t stretch_place_value(std::string_view place, std::int64_t h) {
    if (place == "-h") return -h;
    std::int64_t offset = 0;
    if (place.size() > 2) std::from_chars(place.data() + 2, place.data() + place.size(), offset);
    return h + offset;
}

// The outline text with the stretch h written, in path units, in each of its places.
std::string stretched_text(std::string_view outline, std::int64_t h) {
    std::string text;
    text.reserve(outline.size() + 32);
    std::size_t from = 0;
    for (std::size_t open; (open = outline.find('{', from)) != std::string_view::npos;) {
        const std::size_t close = outline.find('}', open);
        if (close == std::string_view::npos) break;
        text.append(outline, from, open - from);
        std::array<char, 24> digits;
        const auto value = stretch_place_value(outline.substr(open + 1, close - open - 1), h);
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        text.append(digits.data(), end);
        from = close + 1;
    }
    text.append(outline.substr(from));
    return text;
}

// An outline that stretches by a whole number of path units, as a function of that number. Each
// coordinate of the outline text is affine in it with a whole coefficient (it is written in whole
// multiples, and the commands after it are relative), so two parses made once give the outline
// for every stretch by arithmetic instead of a text to format and parse per delimiter.
class StretchedOutline {
  public:
    explicit StretchedOutline(std::string_view outline) : outline_(outline) {
        base_ = parse_at(0);
        slope_ = parse_at(SLOPE_PROBE);
        usable_ = !base_.empty() && slope_.size() == base_.size();
        for (std::size_t i = 0; usable_ && i < base_.size(); ++i) {
            usable_ = slope_[i].kind == base_[i].kind;
            for_each_field(slope_[i], base_[i], [](double& s, double b) {
                s = static_cast<double>(saturating_round((s - b) / SLOPE_PROBE));
            });
        }
        // The arithmetic must give what the text gives; otherwise the text is parsed each time.
        usable_ = usable_ && matches_text(CHECK_PROBE);
    }

    // The outline stretched by `stretch`, in path units.
    PathCommands at(std::int64_t stretch) const {
        if (!usable_) return parse_at(stretch);
        PathCommands out = base_;
        const double k = static_cast<double>(stretch);
        for (std::size_t i = 0; i < out.size(); ++i) {
            for_each_field(out[i], slope_[i], [k](double& o, double s) { o += s * k; });
        }
        return out;
    }

  private:
    // The stretch the slope is read at, and one that checks the arithmetic within a relative
    // tolerance.
    static constexpr std::int64_t SLOPE_PROBE = 1000;
    static constexpr std::int64_t CHECK_PROBE = 1234;
    static constexpr double CHECK_TOLERANCE = 1e-9;

    PathCommands parse_at(std::int64_t stretch) const {
        return katex_svg::parse_svg_path(stretched_text(outline_, stretch));
    }

    bool matches_text(std::int64_t stretch) const {
        const PathCommands computed = at(stretch);
        const PathCommands parsed = parse_at(stretch);
        if (computed.size() != parsed.size()) return false;
        bool same = true;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            PathCommand c = computed[i];
            same = same && c.kind == parsed[i].kind;
            for_each_field(c, parsed[i], [&same](double& a, double b) {
                same = same && std::abs(a - b) <= CHECK_TOLERANCE * std::max(1.0, std::abs(b));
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

    std::string_view outline_;
    PathCommands base_;
    PathCommands slope_;
    bool usable_ = false;
};

// The outlines are built once, under the once-guard of function-local statics.
PathCommands tall_outline(TallShape shape, std::int64_t h) {
    static const auto OUTLINES = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<StretchedOutline, sizeof...(I)>{
            StretchedOutline(outline_text(TALL_OUTLINE_NAMES[I]))...};
    }
    (std::make_index_sequence<TALL_SHAPE_COUNT>{});
    return OUTLINES[static_cast<std::size_t>(shape)].at(h);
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
    const std::int64_t h = saturating_round((T - ends) * PATH_UNITS_PER_EM);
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

PathCommands vert_bar_outline(bool double_bar, std::int64_t stretch) {
    static const StretchedOutline SINGLE(outline_text("vert"));
    static const StretchedOutline DOUBLE(outline_text("doublevert"));
    return (double_bar ? DOUBLE : SINGLE).at(stretch);
}

PathCommands scale_svg_path_to_em(PathCommands commands) {
    for (PathCommand& c : commands) {
        c.for_each_point([](double& x, double& y) {
            x *= EM_PER_PATH_UNIT;
            y *= EM_PER_PATH_UNIT;
        });
    }
    return commands;
}

PathCommands map_vert_path_y_to_baseline(PathCommands commands, std::int64_t viewbox_height,
                                         double height, double depth) {
    const double k =
        viewbox_height > 0
            ? (height + depth) / (static_cast<double>(viewbox_height) / PATH_UNITS_PER_EM)
            : 1.0;
    for (PathCommand& c : commands) {
        c.for_each_point([&](double&, double& y) { y = k * y - height; });
    }
    return commands;
}

namespace {

// A drawn bar's shape, which its piece count and kind decide.
struct BarShape {
    morva_types::shared_path::SharedPath commands;
    double height = 0.0;
    double depth = 0.0;
};

BarShape make_bar_shape(bool double_bar, bool enlarge, double p, std::int64_t piece_count) {
    const double pieces = static_cast<double>(piece_count);
    const double X = 2 * p + p * pieces;
    double depth = X / 2 - AXIS_HEIGHT;
    double height = X - depth;
    if (enlarge) {
        depth *= ENLARGED_BAR_SCALE;
        height *= ENLARGED_BAR_SCALE;
    }
    const std::int64_t c = saturating_round((X - 2 * p) * PATH_UNITS_PER_EM);
    const std::int64_t v = saturating_round(X * PATH_UNITS_PER_EM);
    PathCommands commands = map_vert_path_y_to_baseline(
        scale_svg_path_to_em(vert_bar_outline(double_bar, c)), v, height, depth);
    return {std::move(commands), height, depth};
}

// The shapes of the bars of up to this many pieces, as most are, are made once per thread and
// shared by every box that draws them: a bar's outline is otherwise stretched, scaled, placed
// and measured again for each \left| and \big|. Per thread, so that no lock is needed.
constexpr std::int64_t KEPT_BAR_PIECES = 32;

const BarShape& bar_shape(bool double_bar, bool enlarge, double p, std::int64_t piece_count) {
    thread_local std::array<std::optional<BarShape>, 4 * KEPT_BAR_PIECES> kept;
    std::optional<BarShape>& shape =
        kept[(double_bar * 2 + enlarge) * KEPT_BAR_PIECES + static_cast<std::size_t>(piece_count)];
    if (!shape) shape = make_bar_shape(double_bar, enlarge, p, piece_count);
    return *shape;
}

}  // namespace

LayoutBox make_vert_delim_box(bool double_bar, bool enlarge, const ScopedOptions& options,
                              double target_height) {
    const double T = target_height;
    const auto m = metrics_of(FontId::Size1Regular, double_bar ? 0x2225 : 0x2223);
    const double p = m ? m->height + m->depth : BAR_PIECE_FALLBACK;
    const std::int64_t pieces = std::max<std::int64_t>(saturating_ceil((T - 2 * p) / p), 0);
    const double width = double_bar ? DOUBLE_BAR_WIDTH : SINGLE_BAR_WIDTH;
    if (pieces >= KEPT_BAR_PIECES) {
        BarShape shape = make_bar_shape(double_bar, enlarge, p, pieces);
        return make_box(BoxContent::Path{std::move(shape.commands), true}, width, shape.height,
                        shape.depth, options.color);
    }
    const BarShape& shape = bar_shape(double_bar, enlarge, p, pieces);
    return make_box(BoxContent::Path{shape.commands, true}, width, shape.height, shape.depth,
                    options.color);
}

LayoutBox make_stretchy_delim(std::string_view name, const ScopedOptions& options,
                              double target_height) {
    const double T = target_height;
    if (name.empty() || name == ".") return null_delimiter();
    name = canonical_name(name);
    if (is_single_bar(name)) {
        if (T > GLYPH_BAR_MAX_HEIGHT) return make_vert_delim_box(false, false, options, T);
        return glyph_with(0x2223, FontId::MainRegular, SINGLE_BAR_GLYPH, options.color);
    }
    if (is_double_bar(name)) {
        if (T > GLYPH_BAR_MAX_HEIGHT) return make_vert_delim_box(true, false, options, T);
        return glyph_with(0x2225, FontId::MainRegular, DOUBLE_BAR_GLYPH, options.color);
    }

    const std::uint32_t c = resolve_symbol_char(name, Mode::Math);
    FontId font = FontId::MainRegular;
    const CharMetricsEntry* current = nullptr;
    for (const FontId candidate : {FontId::MainRegular, FontId::Size1Regular, FontId::Size2Regular,
                                   FontId::Size3Regular, FontId::Size4Regular}) {
        if (const CharMetricsEntry* m = metrics_row(candidate, c)) {
            font = candidate;
            current = m;
            if (m->height + m->depth >= T) break;
        }
    }
    const auto fitted = [&] {
        return current ? glyph_with(c, font, *current, options.color)
                       : glyph_with(c, font, UNKNOWN_GLYPH, options.color);
    };
    const double size =
        current ? current->height + current->depth : UNKNOWN_GLYPH.height + UNKNOWN_GLYPH.depth;
    // Returned as made, so that the glyph is built in the caller's place.
    if (never_built_up(name) || size + FIT_TOLERANCE >= T) return fitted();
    LayoutBox glyph = fitted();
    if (const auto pieces = stack_pieces(name)) return stacked_brace(*pieces, options, T, glyph);
    if (const auto tall = tall_delim(name)) return tall_path_delim(*tall, options, T, glyph);
    return glyph;
}

LayoutBox make_sized_delim(std::string_view delim, std::uint8_t delim_size,
                           const ScopedOptions& options) {
    // Per size, the height and the font of the glyph.
    constexpr std::size_t LARGEST_SIZE = 4;
    constexpr std::array<double, LARGEST_SIZE + 1> HEIGHTS{0.0, 1.2, 1.8, 2.4, 3.0};
    const std::size_t size = std::min<std::size_t>(delim_size, LARGEST_SIZE);
    const double height = HEIGHTS[size];
    const std::string_view name = canonical_name(delim);
    if (name.empty() || name == ".") return null_delimiter();
    if (is_single_bar(name)) return make_vert_delim_box(false, true, options, height);
    if (is_double_bar(name)) return make_vert_delim_box(true, true, options, height);

    const std::uint32_t c = resolve_symbol_char(name, Mode::Math);
    constexpr std::array<FontId::Value, LARGEST_SIZE + 1> FONTS{
        FontId::Size1Regular, FontId::Size1Regular, FontId::Size2Regular, FontId::Size3Regular,
        FontId::Size4Regular};
    // Sizes past the largest are as tall as it but take their glyph from the first size font.
    const FontId font = delim_size > LARGEST_SIZE ? FontId::Size1Regular : FontId(FONTS[size]);
    if (const CharMetricsEntry* m = metrics_row(font, c)) {
        return glyph_with(c, font, *m, options.color);
    }
    if (const CharMetricsEntry* m = metrics_row(FontId::MainRegular, c)) {
        return glyph_with(c, FontId::MainRegular, *m, options.color);
    }
    return glyph_with(c, FontId::MainRegular, UNKNOWN_GLYPH, options.color);
}

// delim1 in the display styles, delim2 in the others; the scriptscript styles take the script
// size's.
double genfrac_delim_target_height(const ScopedOptions& options) {
    const MathStyle s = options.style;
    if (ms::is_display(s)) return constants(s).delim1;
    return constants(ms::size_index(s) == 0 ? s : MathStyle::Script).delim2;
}

}  // namespace morva_layout::engine

// Symbol nodes to glyph boxes: character, font and metrics, with fallbacks for characters that
// no KaTeX font holds.

#include "morva-layout/src/engine/symbol.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "morva-font/src/math_alpha.hpp"
#include "morva-font/src/symbols.hpp"
#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/delimiter.hpp"
#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine {

using namespace detail;
using morva_font::symbols::get_symbol;
using morva_font::symbols::NO_CODEPOINT;

namespace {

constexpr std::uint32_t QUESTION_MARK = '?';

bool is_math_alphanumeric(std::uint32_t cp) {
    return cp >= 0x1D400 && cp <= 0x1D7FF;
}

// Letters that math mode sets in Math-Italic.
bool is_math_italic_letter(std::uint32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0x03B1 && c <= 0x03C9) return true;
    return c == 0x03D1 || c == 0x03D5 || c == 0x03D6 || c == 0x03F1 || c == 0x03F5;
}

struct WideRange {
    std::uint32_t first;
    std::uint32_t last;
};

// Blocks whose characters are as wide as an em: CJK, Hangul, fullwidth forms, emoji.
constexpr std::array<WideRange, 12> WIDE_RANGES{{
    {0x2600, 0x26FF},
    {0x2700, 0x27BF},
    {0x2B00, 0x2BFF},
    {0x3040, 0x30FF},
    {0x31F0, 0x31FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xAC00, 0xD7AF},
    {0xF900, 0xFAFF},
    {0xFF01, 0xFF60},
    {0xFFE0, 0xFFEE},
    {0x1F000, 0x1FAFF},
}};

bool is_emoji(std::uint32_t cp) {
    return cp >= 0x1F000 && cp <= 0x1FAFF;
}

bool is_wide(std::uint32_t cp) {
    return std::ranges::any_of(WIDE_RANGES, [cp](const WideRange& range) {
        return cp >= range.first && cp <= range.last;
    });
}

// The estimated size of a character no font holds: a wide one is an em wide and, as a share of
// the quad, this tall (emoji a little lower than CJK ideographs); any other is half an em wide;
// none is lower than the x-height.
constexpr double WIDE_WIDTH = 1.0;
constexpr double EMOJI_HEIGHT_PER_QUAD = 0.74;
constexpr double WIDE_HEIGHT_PER_QUAD = 0.92;
constexpr double NARROW_WIDTH = 0.5;

// A straight underscore rule, as wide as the underscore of the text fonts.
LayoutBox text_underscore(const ScopedOptions& options) {
    return make_box(BoxContent::Rule{0.08, -0.31}, 0.65, 0.0, 0.31, options.color);
}

// The short bar of \shortmid: the single-bar outline of a vertical delimiter with no middle
// extension, squeezed to the height of a small relation by fitting a view box of 1170 path
// units to its height and depth.
LayoutBox short_mid(const ScopedOptions& options) {
    constexpr std::int64_t VIEW_BOX_HEIGHT = 1170;
    constexpr double WIDTH = 0.22222;
    constexpr double HEIGHT = 0.5875;
    constexpr double DEPTH = 0.0875;
    PathCommands commands = map_vert_path_y_to_baseline(
        scale_svg_path_to_em(vert_bar_outline(false, 0)), VIEW_BOX_HEIGHT, HEIGHT, DEPTH);
    return make_box(BoxContent::Path{std::move(commands), true}, WIDTH, HEIGHT, DEPTH,
                    options.color);
}

// Solid rule of a composed relation, placed by its left end and centre.
layout_box::ProofRule composed_rule(double x, double y) {
    return {x, y, 0.86, 0.055, false};
}

// ≘ (corresponds to): a small arc over two bars.
LayoutBox corresponds_to(const ScopedOptions& options) {
    PathCommands arc{PathCommand::move_to(0.02, 0),
                     PathCommand::cubic_to(0.18, -0.34, 0.64, -0.34, 0.8, 0)};
    LayoutBox arc_box =
        make_box(BoxContent::Path{std::move(arc), false}, 1.16, 0.36, 0.0, options.color);
    BoxContent::Placed placed;
    placed.children.push_back({std::move(arc_box), 0.0, 0.36});
    placed.rules = {composed_rule(0.28, 0.48), composed_rule(0.28, 0.68)};
    return make_box(std::move(placed), 1.16, 0.55, 0.24, options.color);
}

// ≞ (measured by): a small "m" over two bars.
LayoutBox measured_by(const ScopedOptions& options) {
    LayoutBox m = glyph_box('m', FontId::MainRegular, 0.83334, 0.43056, 0.0, options.color);
    LayoutBox small = scale_box(std::move(m), 0.61, options.color);
    BoxContent::Placed placed;
    placed.children.push_back({std::move(small), 0.2358313, 0.2826416});
    placed.rules = {composed_rule(0.06, 0.55), composed_rule(0.06, 0.78)};
    return make_box(std::move(placed), 0.98, 0.56, 0.3, options.color);
}

// A circle through four cubic curves, starting at its rightmost point.
PathCommands circle(double cx, double cy, double r) {
    const double k = 0.5523 * r;
    return {
        PathCommand::move_to(cx + r, cy),
        PathCommand::cubic_to(cx + r, cy - k, cx + k, cy - r, cx, cy - r),
        PathCommand::cubic_to(cx - k, cy - r, cx - r, cy - k, cx - r, cy),
        PathCommand::cubic_to(cx - r, cy + k, cx - k, cy + r, cx, cy + r),
        PathCommand::cubic_to(cx + k, cy + r, cx + r, cy + k, cx + r, cy),
        PathCommand::close(),
    };
}

}  // namespace

namespace {

using morva_font::symbols::Symbol;

std::uint32_t resolve_with(std::string_view text, const std::optional<Symbol>& symbol) {
    std::optional<std::uint32_t> from_table;
    if (symbol && symbol->codepoint != NO_CODEPOINT) from_table = symbol->codepoint;
    if (text.empty()) return from_table.value_or(QUESTION_MARK);
    const std::uint32_t first = *first_char(text);
    if (is_math_alphanumeric(first)) return first;
    return from_table.value_or(first);
}

FontId select_with(const std::optional<Symbol>& symbol, std::uint32_t codepoint, bool text_mode) {
    if (symbol && symbol->ams) return FontId::AmsRegular;
    if (text_mode) return FontId::MainRegular;
    return is_math_italic_letter(codepoint) ? FontId::MathItalic : FontId::MainRegular;
}

}  // namespace

namespace {

// The characters of the one-byte ASCII names in each mode, resolved once: delimiters, accents
// and font commands resolve "(", "|", "x" and their kin over and over.
using AsciiChars = std::array<std::array<std::uint32_t, 128>, 2>;

[[gnu::noinline, gnu::cold]] AsciiChars resolve_ascii_chars() {
    AsciiChars chars{};
    for (const Mode mode : {Mode::Math, Mode::Text}) {
        for (std::size_t c = 0; c < 128; ++c) {
            const char name[1] = {static_cast<char>(c)};
            const std::string_view text(name, 1);
            chars[static_cast<std::size_t>(mode)][c] = resolve_with(text, get_symbol(text, mode));
        }
    }
    return chars;
}

}  // namespace

std::uint32_t resolve_symbol_char(std::string_view text, Mode mode) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        static const AsciiChars ASCII_CHARS = resolve_ascii_chars();
        return ASCII_CHARS[static_cast<std::size_t>(mode)][static_cast<unsigned char>(text[0])];
    }
    return resolve_with(text, get_symbol(text, mode));
}

FontId select_font(std::string_view text, std::uint32_t codepoint, bool text_mode) {
    return select_with(get_symbol(text, text_mode ? Mode::Text : Mode::Math), codepoint, text_mode);
}

double missing_glyph_width_em(std::uint32_t codepoint) {
    return is_wide(codepoint) ? WIDE_WIDTH : NARROW_WIDTH;
}

FallbackGlyphMetrics missing_glyph_metrics_fallback(std::uint32_t codepoint, MathStyle style,
                                                    const FallbackGlyphMap* map) {
    if (map) {
        if (auto it = map->find(codepoint); it != map->end()) return it->second;
    }
    if (!is_wide(codepoint)) return {NARROW_WIDTH, X_HEIGHT, 0.0};
    const double k = is_emoji(codepoint) ? EMOJI_HEIGHT_PER_QUAD : WIDE_HEIGHT_PER_QUAD;
    return {WIDE_WIDTH, std::max(k * constants(style).quad, X_HEIGHT), 0.0};
}

std::optional<LayoutBox> layout_symbol_from_render_spec(std::string_view text, Mode mode,
                                                        const ScopedOptions& options, FontId font) {
    if (mode != Mode::Math) return std::nullopt;
    const auto symbol = get_symbol(text, Mode::Math);
    if (resolve_with(text, symbol) != WHITE_CIRCLE || !symbol) return std::nullopt;

    std::optional<CharMetrics> m;
    FontId glyph_font = font;
    if (font.has_metrics()) m = metrics_of(font, WHITE_CIRCLE);
    if (!m) {
        glyph_font = symbol->ams ? FontId::AmsRegular : FontId::MainRegular;
        m = metrics_of(glyph_font, WHITE_CIRCLE);
    }
    if (!m) return std::nullopt;
    const double W = m->width + m->italic;
    const double h = m->height;
    const double d = m->depth;
    if (!(W > 0) || !(h + d > 0)) return std::nullopt;

    constexpr double CELL_WIDTH = 0.77778;
    constexpr double CELL_HEIGHT = 0.675;
    const double t = std::min(CELL_WIDTH / W, CELL_HEIGHT / (h + d));
    LayoutBox glyph = glyph_box(WHITE_CIRCLE, glyph_font, W, h, d, options.color);
    LayoutBox scaled =
        make_box(BoxContent::Scaled{std::move(glyph), t}, W * t, h * t, d * t, options.color);
    LayoutBox raised =
        make_box(BoxContent::Raised{std::move(scaled), CELL_HEIGHT / 2 - (h - d) * t / 2}, W * t,
                 CELL_HEIGHT, 0.0, options.color);
    const double u = std::max((CELL_WIDTH - W * t) / 2, 0.0);
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(layout_box::kern_box(u));
    children.push_back(std::move(raised));
    children.push_back(layout_box::kern_box(u));
    return make_box(BoxContent::HBox{std::move(children)}, 2 * u + W * t, CELL_HEIGHT, 0.0,
                    options.color);
}

namespace {

// A symbol drawn as one glyph of a font with that font's metrics, as most symbols are; its
// box differs from one layout to another only in colour.
struct PlainGlyph {
    std::uint32_t codepoint = 0;
    FontId font;
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
    // What the display list measures the glyph's ink by (BoxContent::Glyph::ink), found once.
    const morva_font::metrics::CharMetricsEntry* ink = nullptr;
};

// The characters that are drawn as shapes of their own rather than as a glyph.
bool is_composed_character(std::uint32_t c) {
    return c == WHITE_CIRCLE || c == 0x2258 || c == 0xE258 || c == 0x225E || c == 0xE25E ||
           c == 0x22B6 || c == 0x22B7;
}

// The glyph of character `c` when a font's metrics hold it: a mathematical alphanumeric in
// its alphabet's font, any other in the font the symbol's row and the mode choose (math mode
// trying Math-Italic next). None when the layout falls back to estimated metrics.
std::optional<PlainGlyph> plain_glyph(const std::optional<Symbol>& symbol, std::uint32_t c,
                                      bool math) {
    const auto [alpha_font, plain] =
        morva_font::math_alpha::font_and_metric_for_mathematical_alphanumeric(c);
    if (alpha_font != FontId::None) {
        const auto m = metrics_of(alpha_font, plain);
        if (!m) return std::nullopt;
        return PlainGlyph{
            c,         alpha_font, m->width + (math ? m->italic : 0.0),
            m->height, m->depth,   morva_font::metrics::find_char_metrics(alpha_font, c)};
    }
    FontId font = select_with(symbol, c, !math);
    auto m = metrics_of(font, c);
    if (!m && math && font != FontId::MathItalic) {
        m = metrics_of(FontId::MathItalic, c);
        if (m) font = FontId::MathItalic;
    }
    if (!m) return std::nullopt;
    return PlainGlyph{c,         font,     m->width + (math ? m->italic : 0.0),
                      m->height, m->depth, morva_font::metrics::find_char_metrics(font, c)};
}

// The plain glyph of `text` in `mode` when it is a symbol drawn as one glyph; none for the
// shapes and the texts drawn otherwise.
std::optional<PlainGlyph> plain_glyph_of(std::string_view text, Mode mode) {
    if (text == "\\textunderscore" || text == "\\shortmid") return std::nullopt;
    const auto symbol = get_symbol(text, mode);
    const std::uint32_t c = resolve_with(text, symbol);
    if (is_composed_character(c)) return std::nullopt;
    return plain_glyph(symbol, c, mode == Mode::Math);
}

// The plain glyphs of the one-byte ASCII names in each mode and of the names of the symbol
// table's rows, found once: most of a formula's symbols are letters, digits, operators and
// named symbols, and their lookups always give the same glyph. A row's glyph is that of its
// name in its own mode, which finds the row by name.
class KnownGlyphs {
  public:
    // Built once, apart from its users, which then need none of its frame.
    [[gnu::noinline, gnu::cold]] KnownGlyphs() : rows_(morva_font::symbols::SYMBOL_COUNT) {
        for (const Mode mode : {Mode::Math, Mode::Text}) {
            for (std::size_t c = 0; c < 128; ++c) {
                const char name[1] = {static_cast<char>(c)};
                ascii_[static_cast<std::size_t>(mode)][c] =
                    plain_glyph_of(std::string_view(name, 1), mode);
            }
        }
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            const morva_font::symbols::SymbolDef& def = morva_font::symbols::SYMBOLS[row];
            rows_[row] = plain_glyph_of(def.name, def.mode);
        }
    }
    const std::optional<PlainGlyph>& ascii(Mode mode, unsigned char c) const {
        return ascii_[static_cast<std::size_t>(mode)][c & 0x7F];
    }
    const std::optional<PlainGlyph>& row(std::size_t index) const { return rows_[index]; }

  private:
    std::array<std::array<std::optional<PlainGlyph>, 128>, 2> ascii_;
    std::vector<std::optional<PlainGlyph>> rows_;
};

// The table once it is built, for the one-byte symbols' path, which then needs no guard of
// the language's once-initialisation (whose first-use call would give it a frame).
std::atomic<const KnownGlyphs*> built_known_glyphs{nullptr};

const KnownGlyphs& known_glyphs() {
    static const KnownGlyphs glyphs;
    built_known_glyphs.store(&glyphs, std::memory_order_release);
    return glyphs;
}

// The glyph found once for `text`, when it is one; null for texts that need the full lookup.
const PlainGlyph* known_glyph(std::string_view text, Mode mode) {
    const KnownGlyphs& known = known_glyphs();
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        const auto& glyph = known.ascii(mode, static_cast<unsigned char>(text[0]));
        return glyph ? &*glyph : nullptr;
    }
    const auto row = morva_font::symbols::symbol_maps().find_name(mode, text);
    if (!row) return nullptr;
    const auto& glyph = known.row(*row);
    return glyph ? &*glyph : nullptr;
}

LayoutBox box_of(const PlainGlyph& g, Color color) {
    return make_box(BoxContent::Glyph{g.codepoint, g.font, g.ink}, g.width, g.height, g.depth,
                    color);
}

}  // namespace

namespace {

// The symbols whose glyph was not found once: shapes, estimated sizes and the large-operator
// fonts. Kept out of layout_symbol, whose common path then needs none of this one's frame.
[[gnu::noinline]] LayoutBox layout_unknown_symbol(std::string_view text, Mode mode,
                                                  const ScopedOptions& options) {
    // One table lookup serves both the character and the font.
    const auto symbol = get_symbol(text, mode);
    const std::uint32_t c = resolve_with(text, symbol);
    const bool math = mode == Mode::Math;
    const Color color = options.color;

    if (text == "\\textunderscore") return text_underscore(options);
    if (text == "\\shortmid") return short_mid(options);
    if (c == WHITE_CIRCLE) {
        if (auto spec = layout_symbol_from_render_spec(text, mode, options, FontId::None)) {
            return std::move(*spec);
        }
    }
    if (c == 0x2258 || c == 0xE258) return corresponds_to(options);
    if (c == 0x225E || c == 0xE25E) return measured_by(options);
    if (c == 0x22B6) return layout_imageof_origof(false, options);
    if (c == 0x22B7) return layout_imageof_origof(true, options);

    if (const auto glyph = plain_glyph(symbol, c, math)) return box_of(*glyph, color);

    // No font's metrics hold the character: its size is estimated.
    const FontId alpha_font =
        morva_font::math_alpha::font_and_metric_for_mathematical_alphanumeric(c).first;
    if (alpha_font != FontId::None) {
        const auto f =
            missing_glyph_metrics_fallback(c, options.style, options.fallback_glyph_metrics);
        return glyph_box(c, alpha_font, f.width, f.height, f.depth, color);
    }
    if (is_wide(c)) {
        const auto f =
            missing_glyph_metrics_fallback(c, options.style, options.fallback_glyph_metrics);
        return glyph_box(c, FontId::CjkRegular, f.width, f.height, f.depth, color);
    }
    if (math) {
        // Only the large-operator fonts hold these characters, so the glyph is drawn from the
        // Size font whose metrics were found; the font chosen above does not have it.
        const FontId first =
            ms::is_display(options.style) ? FontId::Size2Regular : FontId::Size1Regular;
        for (const FontId size_font : {first, FontId(FontId::Size1Regular)}) {
            if (const auto sm = metrics_of(size_font, c)) {
                return glyph_box(c, size_font, sm->width + sm->italic, sm->height, sm->depth,
                                 color);
            }
        }
    }
    const auto f = missing_glyph_metrics_fallback(c, options.style, options.fallback_glyph_metrics);
    return glyph_box(c, select_with(symbol, c, !math), f.width, f.height, f.depth, color);
}

}  // namespace

namespace {

// Every symbol but a one-byte one whose glyph the built table holds.
[[gnu::noinline]] LayoutBox layout_named_symbol(std::string_view text, Mode mode,
                                                const ScopedOptions& options) {
    if (const PlainGlyph* glyph = known_glyph(text, mode)) return box_of(*glyph, options.color);
    return layout_unknown_symbol(text, mode, options);
}

}  // namespace

// The one-byte symbols, most of a formula's, are answered from the table without a call, so
// that this path needs no frame of its own; the others go on to the lookup by name.
LayoutBox layout_symbol(std::string_view text, Mode mode, const ScopedOptions& options) {
    const KnownGlyphs* known = built_known_glyphs.load(std::memory_order_acquire);
    if (known && text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        const auto& glyph = known->ascii(mode, static_cast<unsigned char>(text[0]));
        if (glyph) return box_of(*glyph, options.color);
    }
    return layout_named_symbol(text, mode, options);
}

std::optional<double> first_glyph_italic(const LayoutBox& box) {
    if (const auto* list = box.as<BoxContent::HBox>()) {
        for (const LayoutBox& child : list->children) {
            if (auto italic = first_glyph_italic(child)) return italic;
        }
        return std::nullopt;
    }
    if (const auto* glyph = box.as<BoxContent::Glyph>()) {
        if (const CharMetricsEntry* m = glyph_metrics_row(*glyph)) return m->italic;
    }
    return std::nullopt;
}

LayoutBox layout_imageof_origof(bool image, const ScopedOptions& options) {
    constexpr double CX = 0.1125;
    constexpr double CY = -0.2625;
    const auto disc = [&](bool filled) {
        return make_box(BoxContent::Path{circle(CX, CY, filled ? 0.1125 : 0.09375), filled}, 0.225,
                        0.375, 0.0, options.color);
    };
    std::vector<LayoutBox> children;
    children.reserve(3);
    children.push_back(disc(image));
    children.push_back(make_box(BoxContent::Rule{0.04, 0.2425}, 0.25, 0.375, 0.0, options.color));
    children.push_back(disc(!image));
    return make_box(BoxContent::HBox{std::move(children)}, 0.7, 0.375, 0.0);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::symbol {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_atom(const pn::Atom& node, Mode mode, const ScopedOptions& options) {
    return layout_symbol(node.text, mode, options);
}
LayoutBox layout_mathord(const pn::MathOrd& node, Mode mode, const ScopedOptions& options) {
    return layout_symbol(node.text, mode, options);
}
LayoutBox layout_textord(const pn::TextOrd& node, Mode mode, const ScopedOptions& options) {
    return layout_symbol(node.text, mode, options);
}
LayoutBox layout_op_token(const pn::OpToken& node, Mode mode, const ScopedOptions& options) {
    return layout_symbol(node.text, mode, options);
}

// An atom takes the class of its symbol's group.
MathClass atom_class(const pn::Atom& node) {
    return atom_family_class(node.family);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_atom, atom_class>();
    routines.add<layout_mathord>();
    routines.add<layout_textord>();
    routines.add<layout_op_token, MathClass::Op>();
}

}  // namespace morva_layout::engine::symbol

// Symbols struck through by another: \slashed puts a slash through its body, \centernot the
// negation bar of \not where it would cross an "=" centred on the body.

#include <algorithm>

#include "morva-layout/src/engine/enclosures.hpp"
#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/symbol.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Where the slash of \slashed goes for the letters that need it moved: right (or left) by a
// share of the body's width, down by a share of the slash's own height.
struct SlashTuning {
    double shift = 0.0;
    double drop = 0.0;
    std::string_view glyph = "/";
};

SlashTuning slash_tuning(const ParseNode& body) {
    const ParseNode* node = &body;
    if (const auto* group = body.as<pn::OrdGroup>(); group && group->body.size() == 1) {
        node = &group->body.front();
    }
    std::string_view text;
    if (const auto* m = node->as<pn::MathOrd>()) text = m->text;
    if (const auto* t = node->as<pn::TextOrd>()) text = t->text;
    if (text == "\\partial" || text == "A") return {0.1, 0.0};
    if (text == "D") return {0.08, 0.0};
    if (text == "f") return {-0.6, 0.0, "\\@not"};
    if (text == "k") return {0.0, -0.05};
    return {};
}

LayoutBox layout_body(const ParseNode& body, const ScopedOptions& options,
                      std::optional<FontId> font) {
    return font ? layout_with_font(body, *font, options) : layout_node(body, options);
}

}  // namespace

LayoutBox layout_slashed(const ParseNode& body, const ScopedOptions& options,
                         std::optional<FontId> font) {
    const SlashTuning tuning = slash_tuning(body);
    LayoutBox inner = layout_body(body, options, font);
    LayoutBox slash = layout_symbol(tuning.glyph, Mode::Math, options);
    const double w = inner.width, h = inner.height, d = inner.depth;
    const double s = slash.width, hs = slash.height, ds = slash.depth;
    // The negation bar has no width of its own to centre.
    const double centred_width = tuning.glyph == "/" ? s : 0.0;
    const double W = std::max(w, centred_width);
    const double raise = (h - d - hs + ds) / 2 + tuning.drop * (hs + ds);
    const double before = (W - centred_width) / 2 + tuning.shift * w;

    std::vector<LayoutBox> children;
    children.reserve(4);
    children.push_back(layout_box::kern_box(before));
    children.push_back(make_box(BoxContent::Raised{std::move(slash), raise}, s, hs + raise,
                                ds - raise, options.color));
    children.push_back(layout_box::kern_box((W - w) / 2 - (s + before)));
    children.push_back(std::move(inner));
    return make_box(BoxContent::HBox{std::move(children)}, W, std::max(h, hs + raise),
                    std::max(d, ds - raise));
}

LayoutBox layout_centernot(const ParseNode& body, const ScopedOptions& options,
                           std::optional<FontId> font) {
    LayoutBox inner = layout_body(body, options, font);
    LayoutBox bar = layout_symbol("\\@not", Mode::Math, options);
    const double equals_width = layout_symbol("=", Mode::Math, options).width;
    const double w = inner.width;
    const double height = std::max(inner.height, bar.height);
    const double depth = std::max(inner.depth, bar.depth);
    const double before = (w - equals_width) / 2;
    const double back = -(bar.width + before);

    std::vector<LayoutBox> children;
    children.reserve(4);
    children.push_back(layout_box::kern_box(before));
    children.push_back(std::move(bar));
    children.push_back(layout_box::kern_box(back));
    children.push_back(std::move(inner));
    return make_box(BoxContent::HBox{std::move(children)}, w, height, depth);
}

}  // namespace morva_layout::engine

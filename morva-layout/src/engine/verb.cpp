// Verbatim text (\verb) in the typewriter font.

#include <algorithm>

#include "morva-layout/src/engine/common.hpp"
#include "morva-layout/src/engine/dispatch.hpp"

namespace morva_layout::engine::verb {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

// Every character of the body becomes its own glyph box in a plain horizontal list, as wide as
// their widths added up.
LayoutBox layout_verb(const pn::Verb& node, const ScopedOptions& options) {
    std::vector<LayoutBox> glyphs;
    glyphs.reserve(node.body.size());
    double width = 0.0, height = 0.0, depth = 0.0;
    std::string_view text = node.body;
    while (!text.empty()) {
        std::uint32_t cp = *first_char(text);
        // The character's length in bytes: its lead byte plus each following continuation byte
        // (10xxxxxx). For é, stored as C3 A9, it is 2.
        std::size_t length = 1;
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            ++length;
        }
        text.remove_prefix(length);
        // In the starred form, each space is shown as U+2423, the open box sign for a visible
        // space.
        if (node.star && cp == ' ') cp = 0x2423;
        LayoutBox g;
        // The typewriter font is tried first, then the main font. A character neither holds gets a
        // box 0.5 em wide, as high as the style's x-height and with no depth.
        if (const auto m = metrics_of(FontId::TypewriterRegular, cp)) {
            g = glyph_box(cp, FontId::TypewriterRegular, m->width, m->height, m->depth,
                          options.color);
        } else if (const auto m2 = metrics_of(FontId::MainRegular, cp)) {
            g = glyph_box(cp, FontId::MainRegular, m2->width, m2->height, m2->depth, options.color);
        } else {
            g = glyph_box(cp, FontId::TypewriterRegular, 0.5, constants(options.style).xHeight, 0.0,
                          options.color);
        }
        width += g.width;
        height = std::max(height, g.height);
        depth = std::max(depth, g.depth);
        glyphs.push_back(std::move(g));
    }
    return make_box(BoxContent::HBox{std::move(glyphs)}, width, height, depth, options.color);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_verb>();
}

}  // namespace morva_layout::engine::verb

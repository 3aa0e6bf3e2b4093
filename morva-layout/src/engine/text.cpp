// Text inside formulas (\text, \hbox) and the glyph runs it is set in.

#include "morva-layout/src/engine/text.hpp"

#include <algorithm>
#include <span>

#include "morva-layout/src/engine/dispatch.hpp"
#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/spacing.hpp"
#include "morva-layout/src/engine/symbol.hpp"
#include "morva-layout/src/hbox.hpp"

namespace morva_layout::engine {

using namespace detail;
namespace pn = morva_parser::parse_node;

namespace {

LayoutBox close_run(std::span<const LayoutBox> run, Color color, double spacing) {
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
    return make_box(std::move(glyphs), x, height, depth, color);
}

}  // namespace

LayoutBox make_text_runs(std::vector<LayoutBox> boxes, Color color, double spacing) {
    const double s = std::max(spacing, 0.0);
    std::vector<LayoutBox> out;
    out.reserve(boxes.size());
    // A run is a stretch of neighbouring glyphs, read where they lie: boxes[run_start, i).
    std::size_t run_start = 0;
    std::size_t run_length = 0;
    const auto run = [&] {
        return std::span<const LayoutBox>(boxes).subspan(run_start, run_length);
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        LayoutBox& box = boxes[i];
        if (box.is<BoxContent::Glyph>() && box.color == color) {
            if (run_length == 0) {
                if (s > 0 && i > 0) out.push_back(layout_box::kern_box(s));
                run_start = i;
            }
            ++run_length;
            continue;
        }
        if (run_length > 0) {
            out.push_back(close_run(run(), color, s));
            run_length = 0;
        }
        if (s > 0 && i > 0) out.push_back(layout_box::kern_box(s));
        out.push_back(std::move(box));
    }
    if (run_length > 0) out.push_back(close_run(run(), color, s));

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

}  // namespace morva_layout::engine

namespace morva_layout::engine::text {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_text_node(const pn::Text& node, const ScopedOptions& options) {
    if (node.font) return layout_font_list(*node.font, node.body, options);
    return layout_text(node.body, options);
}

// The body of \hbox is text.
LayoutBox layout_hbox(const pn::HBox& node, const ScopedOptions& options) {
    return layout_text(node.body, options);
}

}  // namespace

void register_layouts(LayoutRoutines& routines) {
    routines.add<layout_text_node>();
    routines.add<layout_hbox>();
}

}  // namespace morva_layout::engine::text

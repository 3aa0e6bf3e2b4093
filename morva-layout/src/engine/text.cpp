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

// A run of glyph boxes as one glyph run: each glyph `spacing` em after the one before it, and
// the gap that goes before it further on.
LayoutBox close_run(std::span<const LayoutBox> run, std::span<const double> gaps, Color color,
                    double spacing) {
    // Only the second glyph onward adds its gap, indexed within the run; the first glyph's gap is
    // a kern that make_text_runs puts before the run. Example: widths 0.5 and 0.6, spacing 0.1 and
    // gaps {0.2, 0.3} put the glyphs at 0 and 0.5 + 0.1 + 0.3 = 0.9, and the run is 1.5 wide.
    BoxContent::GlyphRun glyphs;
    glyphs.glyphs.reserve(run.size());
    double x = 0.0;
    double height = 0.0;
    double depth = 0.0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        // Every box of a run must hold a Glyph; make_text_runs puts no other kind of box into one.
        const auto& g = *run[i].as<BoxContent::Glyph>();
        if (i > 0) x += spacing + (gaps.empty() ? 0.0 : gaps[i]);
        glyphs.glyphs.push_back({x, g.codepoint, g.font, g.ink});
        x += run[i].width;
        height = std::max(height, run[i].height);
        depth = std::max(depth, run[i].depth);
    }
    return make_box(std::move(glyphs), x, height, depth, color);
}

}  // namespace

LayoutBox make_text_runs(std::vector<LayoutBox> boxes, Color color, double spacing,
                         std::span<const double> gaps) {
    // Negative spacing counts as none.
    const double s = std::max(spacing, 0.0);
    const auto gap = [&](std::size_t i) { return gaps.empty() ? 0.0 : gaps[i]; };
    std::vector<LayoutBox> out;
    out.reserve(boxes.size());
    // A run is a row of neighbouring glyphs, read where they lie: boxes[run_start, i).
    std::size_t run_start = 0;
    std::size_t run_length = 0;
    const auto close = [&] {
        // The run's own slice of gaps, so that close_run's gaps[i] is the gap of the run's i-th
        // glyph.
        const std::span<const double> run_gaps =
            gaps.empty() ? gaps : gaps.subspan(run_start, run_length);
        out.emplace_back(layout_box::BuiltBy{[&] {
            return close_run(std::span<const LayoutBox>(boxes).subspan(run_start, run_length),
                             run_gaps, color, s);
        }});
        run_length = 0;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        LayoutBox& box = boxes[i];
        // A glyph joins a run only in the list's colour. A glyph of another colour, or any other
        // box, ends the open run and is placed by itself.
        if (box.is<BoxContent::Glyph>() && box.color == color) {
            if (run_length == 0) {
                // The spacing and gap before a run's first glyph become kerns in front of the run,
                // just as they do in front of a lone box.
                if (s > 0 && i > 0) layout_box::append_kern(out, s);
                if (gap(i) > 0) layout_box::append_kern(out, gap(i));
                run_start = i;
            }
            ++run_length;
            continue;
        }
        if (run_length > 0) close();
        if (s > 0 && i > 0) layout_box::append_kern(out, s);
        if (gap(i) > 0) layout_box::append_kern(out, gap(i));
        out.push_back(std::move(box));
    }
    // A run that reaches the end of the list is closed here.
    if (run_length > 0) close();

    // Example: glyph a, glyph b and then a non-glyph box, all in the list's colour with spacing 0,
    // give a run of a and b followed by the box.
    return hbox::make_hbox(std::move(out));
}

LayoutBox layout_text(const NodeList& nodes, const ScopedOptions& options) {
    std::vector<LayoutBox> boxes;
    boxes.reserve(nodes.size());
    for (const ParseNode& node : nodes) {
        boxes.emplace_back(layout_box::BuiltBy{[&] {
            // Ordinary symbols in math and text become glyph boxes through layout_symbol in the
            // node's own mode, so neighbouring ones can merge into runs. Spacing commands take
            // their width from the style.
            if (const auto* m = node.as<pn::MathOrd>()) {
                return layout_symbol(m->text, node.mode, options);
            }
            if (const auto* t = node.as<pn::TextOrd>())
                return layout_symbol(t->text, node.mode, options);
            if (const auto* sp = node.as<pn::Spacing>()) {
                return layout_spacing_command(sp->text, options.style);
            }
            return layout_node(node, options);
        }});
    }
    // Zero spacing and no gaps, so the glyphs of a run are set against one another.
    return make_text_runs(std::move(boxes), options.color, 0.0);
}

}  // namespace morva_layout::engine

namespace morva_layout::engine::text {

namespace {

namespace pn = morva_parser::parse_node;

LayoutBox layout_text_node(const pn::Text& node, const ScopedOptions& options) {
    // With a font command, the body is set in that font by layout_font_list instead of going
    // through layout_text.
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

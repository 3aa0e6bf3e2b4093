// The underline of a link, broken where letters reach down through it.

#include "morva-layout/src/engine/link_underline.hpp"

#include <algorithm>

namespace morva_layout::engine {

namespace {

// Spans shorter than this would show as specks between two gaps.
constexpr double MIN_SEGMENT = 0.02;
// The underline stops this far (at most a third of the glyph) inside a descender's box.
constexpr double GAP_MARGIN = 0.04;

bool has_descender(std::uint32_t codepoint) {
    switch (codepoint) {
        case 'g':
        case 'j':
        case 'p':
        case 'q':
        case 'y':
            return true;
        default:
            return false;
    }
}

struct Placement {
    const LayoutBox* box;
    double x;
    double scale;
};

void add_run_gaps(const BoxContent::GlyphRun& run, const Placement& at,
                  std::vector<UnderlineSpan>& gaps) {
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        const auto& glyph = run.glyphs[i];
        if (!has_descender(glyph.codepoint)) continue;
        const double end = i + 1 < run.glyphs.size() ? run.glyphs[i + 1].x : at.box->width;
        const double margin =
            std::min(GAP_MARGIN * at.scale, at.scale * std::max(end - glyph.x, 0.0) / 3);
        gaps.push_back({at.x + at.scale * glyph.x + margin, at.x + at.scale * end - margin});
    }
}

}  // namespace

std::vector<UnderlineSpan> descender_gaps(const LayoutBox& body) {
    std::vector<UnderlineSpan> gaps;
    std::vector<Placement> work{{&body, 0.0, 1.0}};
    while (!work.empty()) {
        const Placement at = work.back();
        work.pop_back();
        const BoxContent& content = at.box->content;
        if (const auto* list = content.as<BoxContent::HBox>()) {
            double x = at.x;
            for (const LayoutBox& child : list->children) {
                work.push_back({&child, x, at.scale});
                x += at.scale * child.width;
            }
        } else if (const auto* raised = content.as<BoxContent::Raised>()) {
            work.push_back({raised->inner.get(), at.x, at.scale});
        } else if (const auto* scaled = content.as<BoxContent::Scaled>()) {
            work.push_back({scaled->inner.get(), at.x, at.scale * scaled->factor});
        } else if (const auto* glyph = content.as<BoxContent::Glyph>()) {
            if (!has_descender(glyph->codepoint)) continue;
            const double w = at.scale * at.box->width;
            const double margin = std::min(GAP_MARGIN * at.scale, w / 3);
            gaps.push_back({at.x + margin, at.x + w - margin});
        } else if (const auto* run = content.as<BoxContent::GlyphRun>()) {
            add_run_gaps(*run, at, gaps);
        }
    }
    return gaps;
}

// A body of no width or less (a link over a negative kern) has nothing to break: it gets no
// spans, and so the plain underline.
std::vector<UnderlineSpan> link_underline_segments(std::vector<UnderlineSpan> gaps, double width) {
    std::vector<UnderlineSpan> segments;
    if (gaps.empty() || !(width > 0)) return segments;
    std::stable_sort(gaps.begin(), gaps.end(), [](const UnderlineSpan& a, const UnderlineSpan& b) {
        return a.start < b.start;
    });
    double cursor = 0.0;
    for (const UnderlineSpan& gap : gaps) {
        const double start = std::clamp(gap.start, 0.0, width);
        const double end = std::clamp(gap.end, 0.0, width);
        if (start > cursor + MIN_SEGMENT) segments.push_back({cursor, start});
        cursor = std::max(cursor, end);
    }
    if (width > cursor + MIN_SEGMENT) segments.push_back({cursor, width});
    return segments;
}

}  // namespace morva_layout::engine

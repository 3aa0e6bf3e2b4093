#include "morva-font/src/metrics.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace morva_font::metrics {

namespace {

// The row of each ASCII character in each font's table (-1: none). Nearly every glyph a formula
// lays out is ASCII, and each is measured several times; the index takes those lookups past the
// binary search.
using AsciiRows = std::array<std::array<std::int16_t, 128>, FontId::KATEX_FONT_COUNT>;

AsciiRows make_ascii_rows() {
    AsciiRows rows;
    for (std::size_t font = 0; font < rows.size(); ++font) {
        rows[font].fill(-1);
        const auto table = CHAR_METRICS_BY_FONT[font];
        for (std::size_t i = 0; i < table.size() && table[i].codepoint < 128; ++i) {
            rows[font][table[i].codepoint] = static_cast<std::int16_t>(i);
        }
    }
    return rows;
}

const AsciiRows& ascii_rows() {
    static const AsciiRows rows = make_ascii_rows();
    return rows;
}

CharMetrics metrics_of(const CharMetricsEntry& entry) {
    return CharMetrics{entry.depth, entry.height, entry.italic, entry.skew, entry.width};
}

// The binary search for code points past ASCII, out of line so that the ASCII path, by far the
// most frequent, stays a few instructions long.
[[gnu::noinline]] std::optional<CharMetrics> search_table(std::span<const CharMetricsEntry> table,
                                                          std::uint32_t codepoint) {
    const auto it = std::lower_bound(
        table.begin(), table.end(), codepoint,
        [](const CharMetricsEntry& entry, std::uint32_t cp) { return entry.codepoint < cp; });
    if (it == table.end() || it->codepoint != codepoint) return std::nullopt;
    return metrics_of(*it);
}

}  // namespace

std::optional<CharMetrics> get_char_metrics(FontId font, std::uint32_t codepoint) {
    if (!font.has_metrics()) return std::nullopt;
    if (codepoint >= 128) return search_table(CHAR_METRICS_BY_FONT[font.raw()], codepoint);
    const std::int16_t row = ascii_rows()[font.raw()][codepoint];
    if (row < 0) return std::nullopt;
    return metrics_of(CHAR_METRICS_BY_FONT[font.raw()][static_cast<std::size_t>(row)]);
}

}  // namespace morva_font::metrics

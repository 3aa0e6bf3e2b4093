#include "morva-font/src/metrics.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace morva_font::metrics {

namespace detail {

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

std::optional<CharMetrics> search_char_metrics(FontId font, std::uint32_t codepoint) {
    if (!font.has_metrics()) return std::nullopt;
    const std::span<const CharMetricsEntry> table = CHAR_METRICS_BY_FONT[font.raw()];
    const auto it = std::lower_bound(
        table.begin(), table.end(), codepoint,
        [](const CharMetricsEntry& entry, std::uint32_t cp) { return entry.codepoint < cp; });
    if (it == table.end() || it->codepoint != codepoint) return std::nullopt;
    return CharMetrics{it->depth, it->height, it->italic, it->skew, it->width};
}

}  // namespace detail

}  // namespace morva_font::metrics

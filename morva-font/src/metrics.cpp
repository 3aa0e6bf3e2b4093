#include "morva-font/src/metrics.hpp"

#include <algorithm>

namespace morva_font::metrics {

std::optional<CharMetrics> get_char_metrics(FontId font, std::uint32_t codepoint) {
    if (!font.has_metrics()) return std::nullopt;
    const auto table = CHAR_METRICS_BY_FONT[font.raw()];
    const auto it = std::lower_bound(
        table.begin(), table.end(), codepoint,
        [](const CharMetricsEntry& entry, std::uint32_t cp) { return entry.codepoint < cp; });
    if (it == table.end() || it->codepoint != codepoint) return std::nullopt;
    return CharMetrics{it->depth, it->height, it->italic, it->skew, it->width};
}

}  // namespace morva_font::metrics

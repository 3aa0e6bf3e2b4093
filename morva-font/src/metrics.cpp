#include "morva-font/src/metrics.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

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

namespace {

// The rows of the code points of the Basic Multilingual Plane, by 256-code-point page: Greek
// letters, arrows, relations and operators take an index lookup instead of a binary search.
// The pages live in one fixed block, so that no lookup (not even the first) allocates; pages
// past the block's room are searched as before.
constexpr std::size_t PAGE_SIZE = 256;
constexpr std::size_t PAGE_COUNT = 0x10000 / PAGE_SIZE;
constexpr std::size_t MAX_INDEXED_PAGES = 160;  // the fonts hold 119
constexpr std::uint8_t NO_CODE_POINTS = 0;      // the font has nothing in the page
constexpr std::uint8_t NOT_INDEXED = 0xFF;      // search the table
static_assert(MAX_INDEXED_PAGES < NOT_INDEXED);

using PageRows = std::array<std::int16_t, PAGE_SIZE>;

struct BmpIndex {
    // 1 + the page's place in `rows`, or one of the two markers above.
    std::array<std::array<std::uint8_t, PAGE_COUNT>, FontId::KATEX_FONT_COUNT> page_of;
    std::array<PageRows, MAX_INDEXED_PAGES> rows;
    std::size_t used = 0;
};

void add_entry(BmpIndex& index, std::size_t font, std::size_t row, std::uint32_t codepoint) {
    std::uint8_t& page = index.page_of[font][codepoint / PAGE_SIZE];
    if (page == NO_CODE_POINTS) {
        if (index.used == MAX_INDEXED_PAGES) {
            page = NOT_INDEXED;
        } else {
            index.rows[index.used].fill(-1);
            page = static_cast<std::uint8_t>(++index.used);
        }
    }
    if (page == NOT_INDEXED) return;
    // The first row of a code point is the one the search finds.
    std::int16_t& slot = index.rows[page - 1][codepoint % PAGE_SIZE];
    if (slot < 0) slot = static_cast<std::int16_t>(row);
}

void fill_bmp_index(BmpIndex& index) {
    for (std::size_t font = 0; font < CHAR_METRICS_BY_FONT.size(); ++font) {
        const auto table = CHAR_METRICS_BY_FONT[font];
        // Rows beyond what the index holds are found by the search.
        for (std::size_t i = 0; i < table.size() && i <= INT16_MAX; ++i) {
            if (table[i].codepoint < 0x10000) add_entry(index, font, i, table[i].codepoint);
        }
        if (table.size() > INT16_MAX) index.page_of[font].fill(NOT_INDEXED);
    }
}

const BmpIndex& bmp_index() {
    static BmpIndex index;  // zero-initialised: every page NO_CODE_POINTS
    static const bool filled = (fill_bmp_index(index), true);
    (void)filled;
    return index;
}

const CharMetricsEntry* binary_search(std::span<const CharMetricsEntry> table,
                                      std::uint32_t codepoint) {
    const auto it = std::lower_bound(
        table.begin(), table.end(), codepoint,
        [](const CharMetricsEntry& entry, std::uint32_t cp) { return entry.codepoint < cp; });
    if (it == table.end() || it->codepoint != codepoint) return nullptr;
    return &*it;
}

}  // namespace

const CharMetricsEntry* search_char_entry(FontId font, std::uint32_t codepoint) {
    if (!font.has_metrics()) return nullptr;
    const std::span<const CharMetricsEntry> table = CHAR_METRICS_BY_FONT[font.raw()];
    if (codepoint >= 0x10000) return binary_search(table, codepoint);
    const BmpIndex& index = bmp_index();
    const std::uint8_t page = index.page_of[font.raw()][codepoint / PAGE_SIZE];
    if (page == NO_CODE_POINTS) return nullptr;
    if (page == NOT_INDEXED) return binary_search(table, codepoint);
    const std::int16_t row = index.rows[page - 1][codepoint % PAGE_SIZE];
    if (row < 0) return nullptr;
    return &table[static_cast<std::size_t>(row)];
}

std::optional<CharMetrics> search_char_metrics(FontId font, std::uint32_t codepoint) {
    if (const CharMetricsEntry* entry = search_char_entry(font, codepoint)) {
        return metrics_of(*entry);
    }
    return std::nullopt;
}

}  // namespace detail

}  // namespace morva_font::metrics

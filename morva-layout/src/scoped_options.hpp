#pragma once

// The options that travel down the tree during one layout call: the caller's option values
// plus two handles shared by every copy made during the call.

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "morva-layout/src/layout_options.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_layout::scoped_options {

using layout_options::Color;
using layout_options::LayoutOptions;
using layout_options::MathStyle;

// Size of a glyph that has no metrics table entry.
struct FallbackGlyphMetrics {
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
};

using FallbackGlyphMap = std::unordered_map<std::uint32_t, FallbackGlyphMetrics>;

// Key of the delimiter-height cache: a \left..\right body with its delimiters and the options
// it is laid out under. The body and the delimiter texts are borrowed from the tree being laid
// out, which outlives the call and its cache. Bodies compare node by node, so a repeated group
// finds the height of its first copy, and the same body is recognised without a walk.
// Floating-point members are held as bit patterns so that the key compares and hashes exactly.
struct DelimiterKey {
    const morva_parser::parse_node::NodeList* body = nullptr;
    std::string_view left;
    std::string_view right;
    std::size_t body_shape = 0;  // a hash of the body's top level, equal for equal bodies
    MathStyle style = MathStyle::Text;
    std::uint32_t color[4] = {0, 0, 0, 0};
    std::optional<std::uint64_t> max_rel_spacing_mu;
    std::uint64_t item_spacing = 0;
    std::uint64_t size_multiplier = 0;
    layout_options::TextFontChoice text_font;

    DelimiterKey(const morva_parser::parse_node::NodeList& body, std::string_view left,
                 std::string_view right, const LayoutOptions& options);

    friend bool operator==(const DelimiterKey& a, const DelimiterKey& b) {
        return a.body_shape == b.body_shape && a.left == b.left && a.right == b.right &&
               a.style == b.style && a.color[0] == b.color[0] && a.color[1] == b.color[1] &&
               a.color[2] == b.color[2] && a.color[3] == b.color[3] &&
               a.max_rel_spacing_mu == b.max_rel_spacing_mu && a.item_spacing == b.item_spacing &&
               a.size_multiplier == b.size_multiplier && a.text_font == b.text_font &&
               (a.body == b.body || *a.body == *b.body);
    }
};

struct DelimiterKeyHash {
    std::size_t operator()(const DelimiterKey& key) const noexcept;
};

using DelimiterCache = std::unordered_map<DelimiterKey, double, DelimiterKeyHash>;

// The delimiter-height cache of one layout call, owned by the call. Its map is made on first
// use, so that a formula whose layout asks nothing of it allocates nothing for it.
class LazyDelimiterCache {
  public:
    DelimiterCache& get() {
        if (!map_) map_ = std::make_unique<DelimiterCache>();
        return *map_;
    }
    bool in_use() const { return map_ != nullptr; }

  private:
    std::unique_ptr<DelimiterCache> map_;
};

struct ScopedOptions : LayoutOptions {
    // The cache of the layout call these options belong to, shared by every copy made during
    // the call; it dies with the call, and no copy outlives it. Null for options made outside
    // a layout call, which then cache nothing. The layout runs on one thread, so the shared
    // cache needs no lock.
    LazyDelimiterCache* delimiter_cache = nullptr;
    // Absent unless a caller supplies sizes for glyphs without metrics, borrowed like the
    // cache: the caller's map outlives the call. A plain pointer, so that the options copy as
    // bytes wherever a child is laid out in another style or colour, with no count to keep.
    const FallbackGlyphMap* fallback_glyph_metrics = nullptr;

    ScopedOptions() = default;
    explicit ScopedOptions(const LayoutOptions& options, LazyDelimiterCache* cache = nullptr)
        : LayoutOptions(options), delimiter_cache(cache) {}

    ScopedOptions with_color(Color c) const {
        ScopedOptions copy = *this;
        copy.color = c;
        return copy;
    }
    ScopedOptions with_style(MathStyle s) const {
        ScopedOptions copy = *this;
        copy.style = s;
        return copy;
    }
};

static_assert(std::is_trivially_copyable_v<ScopedOptions>);

}  // namespace morva_layout::scoped_options

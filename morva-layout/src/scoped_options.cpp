#include "morva-layout/src/scoped_options.hpp"

#include <functional>

namespace morva_layout::scoped_options {

DelimiterKey DelimiterKey::make(std::string json, const LayoutOptions& options) {
    DelimiterKey key;
    key.json = std::move(json);
    key.style = options.style;
    key.color[0] = std::bit_cast<std::uint32_t>(options.color.r);
    key.color[1] = std::bit_cast<std::uint32_t>(options.color.g);
    key.color[2] = std::bit_cast<std::uint32_t>(options.color.b);
    key.color[3] = std::bit_cast<std::uint32_t>(options.color.a);
    if (options.max_rel_spacing_mu) {
        key.max_rel_spacing_mu = std::bit_cast<std::uint64_t>(*options.max_rel_spacing_mu);
    }
    key.item_spacing = std::bit_cast<std::uint64_t>(options.item_spacing);
    key.size_multiplier = std::bit_cast<std::uint64_t>(options.size_multiplier);
    return key;
}

std::size_t DelimiterKeyHash::operator()(const DelimiterKey& key) const noexcept {
    std::size_t h = std::hash<std::string>{}(key.json);
    const auto mix = [&h](std::uint64_t v) {
        h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    mix(static_cast<std::uint64_t>(key.style));
    for (std::uint32_t c : key.color) mix(c);
    mix(key.max_rel_spacing_mu ? *key.max_rel_spacing_mu + 1 : 0);
    mix(key.item_spacing);
    mix(key.size_multiplier);
    return h;
}

}  // namespace morva_layout::scoped_options

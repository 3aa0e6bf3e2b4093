/*
 * Builds the key under which the layout caches a \left..\right delimiter height, and hashes it.
 * The constructor copies each option that equality compares, storing floating-point values as bit
 * patterns. The hash folds the body's shape with those same fields, so equal keys always hash
 * alike.
 */
#include "morva-layout/src/scoped_options.hpp"

#include <functional>

namespace morva_layout::scoped_options {

namespace {

// Folds v's hash into h, and the result depends on h's old bits, so the order in which fields are
// mixed matters.
void mix(std::size_t& h, std::uint64_t v) {
    h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

// The kinds and source spans of the body's nodes: what equal bodies share, and what tells most
// different bodies apart without walking their subtrees.
std::size_t shape_of(const morva_parser::parse_node::NodeList& body) {
    // Seeding with the count keeps bodies of different lengths apart even when their first nodes
    // match.
    std::size_t h = body.size();
    for (const auto& node : body) {
        mix(h, static_cast<std::uint64_t>(node.kind()));
        // A node without a source span adds only its kind.
        if (node.loc) mix(h, (std::uint64_t{node.loc->start} << 32) ^ node.loc->end);
    }
    return h;
}

}  // namespace

DelimiterKey::DelimiterKey(const morva_parser::parse_node::NodeList& body_nodes,
                           std::string_view left_name, std::string_view right_name,
                           const LayoutOptions& options)
    : body(&body_nodes),
      left(left_name),
      right(right_name),
      body_shape(shape_of(body_nodes)),
      style(options.style) {
    // As bit patterns, 0.0 and -0.0 make different keys, and a NaN equals itself when its bits
    // match.
    color[0] = std::bit_cast<std::uint32_t>(options.color.r);
    color[1] = std::bit_cast<std::uint32_t>(options.color.g);
    color[2] = std::bit_cast<std::uint32_t>(options.color.b);
    color[3] = std::bit_cast<std::uint32_t>(options.color.a);
    if (options.max_rel_spacing_mu) {
        max_rel_spacing_mu = std::bit_cast<std::uint64_t>(*options.max_rel_spacing_mu);
    }
    item_spacing = std::bit_cast<std::uint64_t>(options.item_spacing);
    size_multiplier = std::bit_cast<std::uint64_t>(options.size_multiplier);
    text_font = options.text_font;
}

std::size_t DelimiterKeyHash::operator()(const DelimiterKey& key) const noexcept {
    std::size_t h = key.body_shape;
    mix(h, std::hash<std::string_view>{}(key.left));
    mix(h, std::hash<std::string_view>{}(key.right));
    mix(h, static_cast<std::uint64_t>(key.style));
    for (std::uint32_t c : key.color) mix(h, c);
    // Adding one keeps a set value whose bits are all zero (0.0 mixes 1) apart from an unset one
    // (mixes 0).
    mix(h, key.max_rel_spacing_mu ? *key.max_rel_spacing_mu + 1 : 0);
    mix(h, key.item_spacing);
    mix(h, key.size_multiplier);
    // Each enum fits in a byte, so the shifts put family, weight and shape in separate bytes of
    // one value.
    mix(h, static_cast<std::uint64_t>(key.text_font.family) << 16 |
               static_cast<std::uint64_t>(key.text_font.weight) << 8 |
               static_cast<std::uint64_t>(key.text_font.shape));
    return h;
}

}  // namespace morva_layout::scoped_options

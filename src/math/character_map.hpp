// Which characters a TrueType/OpenType face maps to a glyph, read from its "cmap" table, so
// that the math painter can leave out characters a face does not have instead of letting the
// text system substitute another font's glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quillora_desk::math {

class CharacterMap {
  public:
    // The union of the face's Unicode subtables (formats 4 and 12); none when the bytes hold
    // no readable cmap.
    static std::optional<CharacterMap> parse(std::span<const std::uint8_t> font);

    bool contains(std::uint32_t code_point) const;
    bool empty() const { return ranges_.empty(); }

  private:
    void add(std::uint32_t first, std::uint32_t last);
    void normalise();

    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges_;  // inclusive, sorted, disjoint
};

}  // namespace quillora_desk::math

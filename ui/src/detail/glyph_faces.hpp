#pragma once
// The faces that glyphs are painted in one by one, as formulas paint theirs: faces read from a
// font file's bytes, painted by glyph index from a QRawFont made once for each size, and faces
// that stand for a font request, whose characters are shaped (once for each size) because font
// matching and fallback choose the face that draws them.

#include <QRawFont>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/src/text_system.hpp"

namespace ui::detail {

class GlyphFaces {
  public:
    // None when the bytes hold no font Qt can read.
    [[nodiscard]] std::optional<GlyphFace> add(std::span<const std::uint8_t> bytes);
    // The same face for the same request.
    [[nodiscard]] GlyphFace add(const Font& request);

    // The font request a face stands for; null for a face read from bytes.
    [[nodiscard]] const Font* request(GlyphFace face) const;
    // The glyph index of `code_point` in a face read from bytes; none when it has no glyph for
    // it. A face of a request has every character.
    [[nodiscard]] std::optional<std::uint32_t> glyph_index(GlyphFace face, char32_t code_point);
    // A face read from bytes at `pixel_size`; null for a face of a request or a size text is
    // not painted at.
    [[nodiscard]] const QRawFont* at_size(GlyphFace face, float pixel_size);

  private:
    struct Face {
        QRawFont prototype;  // invalid for a face of a request
        std::optional<Font> request;
        // The prototype at the pixel sizes painted so far: a formula uses a few.
        std::vector<std::pair<qreal, QRawFont>> sizes;
        std::unordered_map<char32_t, std::uint32_t> indexes;
    };
    static constexpr std::size_t kMaxSizes = 64;
    static constexpr std::size_t kMaxIndexes = 1 << 14;

    [[nodiscard]] Face* face_at(GlyphFace face);

    std::vector<Face> faces_;
};

}  // namespace ui::detail

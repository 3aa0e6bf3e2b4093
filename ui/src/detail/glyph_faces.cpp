#include "ui/src/detail/glyph_faces.hpp"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>

#include "ui/src/detail/text_fonts.hpp"

namespace ui::detail {

namespace {

// The pixel size Qt gives a font of point size `size` on the 72-dpi device text is shaped on:
// rounded to hundredths, then to a whole pixel. A face read from bytes is made at the same size,
// so that its glyphs come out as the shaped ones do.
qreal shaped_pixel_size(float size) {
    const qreal hundredths = std::floor(static_cast<qreal>(size) * 100 + 0.5) / 100;
    return std::max(1, qRound(hundredths));
}

}  // namespace

std::optional<GlyphFace> GlyphFaces::add(std::span<const std::uint8_t> bytes) {
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    // Unhinted, as text is shaped, so that glyphs keep their outlines at every size.
    QRawFont font(data, 12, QFont::PreferNoHinting);
    if (!font.isValid()) return std::nullopt;
    faces_.push_back(Face{std::move(font), std::nullopt, {}, {}});
    return GlyphFace{static_cast<std::uint32_t>(faces_.size() - 1)};
}

GlyphFace GlyphFaces::add(const Font& request) {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].request == request) return GlyphFace{static_cast<std::uint32_t>(i)};
    }
    faces_.push_back(Face{QRawFont(), request, {}, {}});
    return GlyphFace{static_cast<std::uint32_t>(faces_.size() - 1)};
}

GlyphFaces::Face* GlyphFaces::face_at(GlyphFace face) {
    return face.index < faces_.size() ? &faces_[face.index] : nullptr;
}

const Font* GlyphFaces::request(GlyphFace face) const {
    if (face.index >= faces_.size() || !faces_[face.index].request) return nullptr;
    return &*faces_[face.index].request;
}

std::optional<std::uint32_t> GlyphFaces::glyph_index(GlyphFace face, char32_t code_point) {
    Face* f = face_at(face);
    if (!f) return std::nullopt;
    if (f->request) return code_point;
    auto found = f->indexes.find(code_point);
    if (found == f->indexes.end()) {
        if (f->indexes.size() >= kMaxIndexes) f->indexes.clear();
        const char32_t one[] = {code_point};
        const QList<quint32> indexes =
            f->prototype.glyphIndexesForString(QString::fromUcs4(one, 1));
        const std::uint32_t index = indexes.size() == 1 ? indexes.front() : 0;
        found = f->indexes.emplace(code_point, index).first;
    }
    // Glyph 0 draws the missing-glyph box.
    if (found->second == 0) return std::nullopt;
    return found->second;
}

const QRawFont* GlyphFaces::at_size(GlyphFace face, float pixel_size) {
    Face* f = face_at(face);
    if (!f || f->request || !usable_size(pixel_size)) return nullptr;
    const qreal size = shaped_pixel_size(pixel_size);
    for (const auto& [made_at, font] : f->sizes) {
        if (made_at == size) return &font;
    }
    if (f->sizes.size() >= kMaxSizes) f->sizes.clear();
    // A copy at another size shares the face's outlines with the prototype.
    QRawFont sized = f->prototype;
    sized.setPixelSize(size);
    return &f->sizes.emplace_back(size, std::move(sized)).second;
}

}  // namespace ui::detail

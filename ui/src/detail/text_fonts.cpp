#include "ui/src/detail/text_fonts.hpp"

#include <freetype/freetype.h>
#include <freetype/ftdriver.h>
#include <freetype/ftmodapi.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "ui/src/detail/text_digest.hpp"

// Qt's FreeType library of the calling thread, which its font engines render with.
FT_Library qt_getFreetype();

namespace ui::detail {

namespace {

const QString& cjk_fallback() {
    static const QString f = QStringLiteral("Noto Sans CJK SC");
    return f;
}

// Qt turns FreeType's stem darkening on for CFF outlines, and draws the glyphs of such a face
// with gamma-corrected blending, which thickens light strokes on a dark ground further. The
// CJK fallback (Noto Sans CJK) is a CFF font, the others are TrueType: Chinese and Japanese
// took about 1.4 times the ink light-on-dark that they take dark-on-light and looked bold in
// the dark theme. Without stem darkening Qt blends those faces as it blends the TrueType
// ones, and both themes draw the same strokes. Qt keeps a FreeType library per thread, and
// only the interface thread renders text.
void draw_cff_stems_as_drawn() {
    FT_Bool no_darkening = true;
    FT_Property_Set(::qt_getFreetype(), "cff", "no-stem-darkening", &no_darkening);
}

}  // namespace

const QPaintDevice* pixel_device() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return &device;
}

QtFonts::QtFonts() {
    draw_cff_stems_as_drawn();
    refresh_aliases();
}

void QtFonts::refresh_aliases() {
    QStringList known = QFontDatabase::families();
    auto has = [&](const QString& f) { return known.contains(f, Qt::CaseInsensitive); };
    system_ui_family_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!has(system_ui_family_)) {
        for (const char* f : {"DejaVu Sans", "Noto Sans", "Liberation Sans"}) {
            if (has(QString::fromLatin1(f))) {
                system_ui_family_ = QString::fromLatin1(f);
                break;
            }
        }
    }
    mono_family_.clear();
    for (const char* f : {"JetBrains Mono", "DejaVu Sans Mono", "Liberation Mono"}) {
        if (has(QString::fromLatin1(f))) {
            mono_family_ = QString::fromLatin1(f);
            break;
        }
    }
    if (mono_family_.isEmpty())
        mono_family_ = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

namespace {

// What tells fonts apart without reading them whole: an OpenType file begins with its table
// directory, which holds a checksum of every table, so its first bytes and its size name it.
std::uint64_t identity_of(std::span<const std::uint8_t> font) {
    constexpr std::size_t HEAD = 4096;
    const TextDigest d = digest_of(
        std::string_view(reinterpret_cast<const char*>(font.data()), std::min(font.size(), HEAD)));
    return d.low ^ (d.high * 31) ^ font.size();
}

}  // namespace

std::expected<void, std::string> QtFonts::add(std::span<const std::span<const std::uint8_t>> fonts,
                                              Lifetime lifetime) {
    // Qt's font database belongs to the process: a font registered before (by another App of
    // the same process, as in tests) is not registered twice.
    static std::unordered_map<std::uint64_t, int> registered;
    std::string failed;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const std::uint64_t identity = identity_of(fonts[i]);
        auto known = registered.find(identity);
        if (known != registered.end() && known->second >= 0) continue;
        const auto* data = reinterpret_cast<const char*>(fonts[i].data());
        const auto size = static_cast<qsizetype>(fonts[i].size());
        // Qt keeps the bytes for as long as the process runs: bytes that last as long are read
        // where they are.
        const QByteArray bytes = lifetime == Lifetime::Process ? QByteArray::fromRawData(data, size)
                                                               : QByteArray(data, size);
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        registered[identity] = id;
        if (id < 0) {
            if (!failed.empty()) failed += ", ";
            failed += std::to_string(i);
        }
    }
    refresh_aliases();
    fonts_.clear();
    if (!failed.empty()) return std::unexpected("fonts that could not be loaded: " + failed);
    return {};
}

std::vector<std::string> QtFonts::families() {
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(f.toStdString());
    return out;
}

QString QtFonts::resolve_family(std::string_view family) const {
    if (family == ".SystemUIFont" || family.empty()) return system_ui_family_;
    if (family == "Menlo") return mono_family_;
    // Headings are named by level; each level is set in the optical size Source Serif
    // publishes for it.
    if (family == "Source Serif 4 H1") return QStringLiteral("Source Serif 4 Display");
    if (family == "Source Serif 4 H2") return QStringLiteral("Source Serif 4 Subhead");
    if (family == "Source Serif 4 H3") return QStringLiteral("Source Serif 4");
    return QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
}

const QFont& QtFonts::font(const Font& f, float size) {
    std::string key = f.family;
    key.push_back('\0');
    append_bytes(key, &f.weight, sizeof f.weight);
    append_bytes(key, &size, sizeof size);
    key.push_back(static_cast<char>(f.style));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    QFont q;
    q.setFamilies({resolve_family(f.family), cjk_fallback()});
    q.setPointSizeF(usable_size(size) ? size : 1.0);
    q.setWeight(
        static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::lround(f.weight)), 1, 1000)));
    q.setItalic(f.style == FontStyle::Italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::PreferAntialias);
    // Made for the device that text is shaped on: a layout or metrics made with a font of
    // another resolution copy its private part for the device's and find its engines again
    // through the font database, each time.
    return fonts_.emplace(std::move(key), QFont(q, pixel_device())).first->second;
}

}  // namespace ui::detail

#pragma once
// The Qt fonts behind the layer's font descriptions: fonts registered from memory, the family
// aliases (the interface font, a monospace font, the heading sizes of Source Serif), and a QFont
// made once for each font and size.

#include <QFont>
#include <QString>
#include <cmath>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/src/text_system.hpp"

class QPaintDevice;

namespace ui::detail {

// Fonts are resolved against a 72-dpi device, so a point size is a pixel size and fractional
// pixel sizes stay exact.
[[nodiscard]] const QPaintDevice* pixel_device();

// Sizes text can be shaped at; others shape as nothing.
[[nodiscard]] inline bool usable_size(float size) {
    return std::isfinite(size) && size > 0 && size < 10000;
}

class QtFonts {
  public:
    QtFonts();

    // How long the bytes of fonts being registered live: only during the call (they are copied)
    // or as long as the process (they are read where they are).
    enum class Lifetime : std::uint8_t { Call, Process };

    // Registers the fonts, each with Qt once a process; the fonts made so far are let go.
    std::expected<void, std::string> add(std::span<const std::span<const std::uint8_t>> fonts,
                                         Lifetime lifetime);
    [[nodiscard]] static std::vector<std::string> families();
    [[nodiscard]] QString resolve_family(std::string_view family) const;
    [[nodiscard]] const QFont& font(const Font& f, float size);

  private:
    void refresh_aliases();

    std::unordered_map<std::string, QFont> fonts_;
    QString system_ui_family_;
    QString mono_family_;
};

}  // namespace ui::detail

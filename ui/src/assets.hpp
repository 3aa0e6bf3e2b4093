#pragma once
// The source of icons and images. The application implements it; the layer
// looks every SVG and image source up here and reads nothing from disk or
// the network.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The bytes of the resource at `path`, which must outlive the program's use of them.
    [[nodiscard]] virtual std::optional<std::span<const std::uint8_t>> load(
        std::string_view path) const = 0;
    [[nodiscard]] virtual std::vector<std::string> list(std::string_view path) const = 0;
};

}  // namespace ui

// The embedded resources served by path: icons, logos and three fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/assets.hpp"

namespace quillora_desk::resources {

using Bytes = std::span<const std::uint8_t>;

// Stateless and read-only, so the UI layer may call it from any thread.
class Assets final : public ui::AssetSource {
  public:
    // The resource's bytes (not copied), or nothing unless `path` is one of the known paths,
    // compared byte for byte.
    std::optional<Bytes> load(std::string_view path) const override { return find(path); }
    // Only the path itself when it is known: folders are never listed.
    std::vector<std::string> list(std::string_view path) const override;

    static std::optional<Bytes> find(std::string_view path);
    // Every served path, in no particular order.
    static std::vector<std::string_view> paths();
};

}  // namespace quillora_desk::resources

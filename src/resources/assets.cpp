/*
 * Serves embedded resources by path from a table built at compile time out of the shared resource
 * list. find scans it and returns a view over the embedded bytes, and list and paths are built on
 * find and that same table.
 */
#include "src/resources/assets.hpp"

#include <array>

// Both kinds of entry declare their first byte and one-past-last byte with C linkage; a resource's
// size is only ever the distance between the two.
#define QUILLORA_SERVED(symbol, path) extern "C" const std::uint8_t symbol[], symbol##_end[];
#define QUILLORA_FONT(symbol, label, path) QUILLORA_SERVED(symbol, path)
#include "src/resources/assets_list.inc"
#undef QUILLORA_SERVED
#undef QUILLORA_FONT

namespace quillora_desk::resources {

namespace {

struct Served {
    std::string_view path;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

constexpr std::string_view PREFIX = "assets/";

// Each listed path loses its first PREFIX.size() characters, so "assets/icons/x.svg" is served as
// "icons/x.svg"; font-only entries add no row.
const Served SERVED[] = {
#define QUILLORA_SERVED(symbol, path) \
    {std::string_view(path).substr(PREFIX.size()), symbol, symbol##_end},
#define QUILLORA_FONT(symbol, label, path)
#include "src/resources/assets_list.inc"
#undef QUILLORA_SERVED
#undef QUILLORA_FONT
};

}  // namespace

std::optional<Bytes> Assets::find(std::string_view path) {
    for (const Served& entry : SERVED) {
        // Lengths differ for most pairs, so this rejects almost every entry at once.
        if (entry.path.size() == path.size() && entry.path == path) {
            return Bytes(entry.begin, static_cast<std::size_t>(entry.end - entry.begin));
        }
    }
    return std::nullopt;
}

std::vector<std::string> Assets::list(std::string_view path) const {
    if (!find(path)) return {};
    return {std::string(path)};
}

std::vector<std::string_view> Assets::paths() {
    std::vector<std::string_view> out;
    for (const Served& entry : SERVED) out.push_back(entry.path);
    return out;
}

}  // namespace quillora_desk::resources

/*
 * Builds, on the first call only, a static table from the font entries of the shared resource
 * list, in list order, each a view over its embedded bytes; every later call returns a span over
 * that same vector.
 */
#include "src/resources/fonts.hpp"

#include <vector>

#define QUILLORA_SERVED(symbol, path)
#define QUILLORA_FONT(symbol, label, path) extern "C" const std::uint8_t symbol[], symbol##_end[];
#include "src/resources/assets_list.inc"
#undef QUILLORA_SERVED
#undef QUILLORA_FONT

namespace quillora_desk::resources {

std::span<const EmbeddedFont> embedded_fonts() {
    static const std::vector<EmbeddedFont> FONTS = {
#define QUILLORA_SERVED(symbol, path)
#define QUILLORA_FONT(symbol, label, path) \
    {label, Bytes(symbol, static_cast<std::size_t>(symbol##_end - symbol))},
#include "src/resources/assets_list.inc"
#undef QUILLORA_SERVED
#undef QUILLORA_FONT
    };
    return FONTS;
}

}  // namespace quillora_desk::resources

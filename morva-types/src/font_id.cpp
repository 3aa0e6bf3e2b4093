/*
 * Finds a name by a linear scan of FONT_NAMES, whose position is the FontId value.
 */
#include "morva-types/src/font_id.hpp"

namespace morva_types::font_id {

FontId FontId::parse(std::string_view name) {
    for (std::size_t i = 0; i < FONT_NAMES.size(); ++i) {
        if (FONT_NAMES[i] == name) return FontId(static_cast<Value>(i));
    }
    return FontId::None;
}

}  // namespace morva_types::font_id

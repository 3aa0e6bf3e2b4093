#include "ui/src/input_handler.hpp"

#include "morva-types/src/utf8.hpp"

// Out of line, so that the many sources that see the input protocol through ui.hpp do not
// depend on the codec's header.
namespace ui {

std::size_t utf16_length(std::string_view text) {
    return morva_types::utf8::utf16_length(text);
}

std::size_t utf16_to_utf8_offset(std::string_view text, std::size_t units) {
    return morva_types::utf8::utf16_to_utf8_offset(text, units);
}

std::size_t utf8_to_utf16_offset(std::string_view text, std::size_t byte) {
    return morva_types::utf8::utf8_to_utf16_offset(text, byte);
}

}  // namespace ui

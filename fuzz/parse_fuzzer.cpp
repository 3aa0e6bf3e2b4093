// Feeds arbitrary bytes to the TeX front end. Any crash, sanitizer report or hang is a fault:
// bad input must always come back as one ParseError.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    auto result = morva_parser::parser::parse(source);
    if (result) {
        // The JSON writer takes every tree the parser can give.
        std::string json;
        morva_parser::parse_node::serialize_list(*result, json);
        if (json.empty()) __builtin_trap();
        // Every tree that parses lays out, in both of the preview's styles, into a display
        // list that holds only finite numbers.
        for (const auto style : {morva_types::math_style::MathStyle::Display,
                                 morva_types::math_style::MathStyle::Text}) {
            morva_layout::layout_options::LayoutOptions options;
            options.style = style;
            const auto box = morva_layout::engine::layout(*result, options);
            if (!morva_types::display_item::all_finite(
                    morva_layout::to_display::to_display_list(box))) {
                __builtin_trap();
            }
        }
    } else if (result.error().message.empty()) {
        __builtin_trap();
    }
    return 0;
}

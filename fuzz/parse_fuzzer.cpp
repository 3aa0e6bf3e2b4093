// Feeds arbitrary bytes to the TeX front end. Any crash, sanitizer report or hang is a fault:
// bad input must always come back as one ParseError.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "morva-parser/src/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    auto result = morva_parser::parser::parse(source);
    if (result) {
        // The JSON writer is the layout's cache key; walk every tree it can be given.
        std::string json;
        morva_parser::parse_node::serialize_list(*result, json);
        if (json.empty()) __builtin_trap();
    } else if (result.error().message.empty()) {
        __builtin_trap();
    }
    return 0;
}

// Feeds arbitrary bytes to the reading of settings.json. Any crash, sanitizer report or hang is
// a fault, and so is a reading that does not hold together: what is written of the settings read
// must read back the same, and the fallback theme may decide the theme alone, with English.

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/docs/settings.hpp"

using quillora_desk::docs::parse_settings;
using quillora_desk::docs::Settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Settings light = parse_settings(text, false);
    const Settings dark = parse_settings(text, true);
    if (light.locale > 2 || dark.locale > 2) __builtin_trap();
    if (light != dark && (light != Settings{false, 0} || dark != Settings{true, 0})) {
        __builtin_trap();
    }
    for (const Settings& read : {light, dark}) {
        const std::string written = quillora_desk::docs::settings_text(read);
        if (parse_settings(written, !read.dark) != read) __builtin_trap();
    }
    return 0;
}

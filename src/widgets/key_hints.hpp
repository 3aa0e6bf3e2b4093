// The texts of the key-cap hints (widgets::kbd) of the window keys, in the keys of the
// platform's keyboard: the Mac's modifier symbols there, the modifiers' names elsewhere.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/base/platform.hpp"

namespace quillora_desk::widgets {

enum class KeyHint : std::uint8_t {
    Search,    // the search palette: "⌘K", "Ctrl K"
    Switcher,  // the document switcher: "⌥ Tab", "Alt Tab"
};

std::string_view key_hint(KeyHint hint, Platform platform = host_platform());

}  // namespace quillora_desk::widgets

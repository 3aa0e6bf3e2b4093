// The desktop the program is built for, where the look of the interface depends on it: the
// keys a keyboard has, and whether the window's buttons lie inside the window.
#pragma once

#include <cstdint>

namespace quillora_desk {

enum class Platform : std::uint8_t { MacOS, Linux };

constexpr Platform host_platform() {
#ifdef __APPLE__
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

}  // namespace quillora_desk

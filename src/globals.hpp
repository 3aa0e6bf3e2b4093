// The application globals installed at start-up.
#pragma once

#include <cstdint>

#include "src/theme.hpp"

namespace quillora_desk {

// The current palette; the root render installs it afresh every frame.
struct ThemeGlobal {
    Theme theme;
};

// The interface language: 0 English, 1 Chinese, 2 Japanese.
struct LocaleGlobal {
    std::uint8_t locale = 0;
};

}  // namespace quillora_desk

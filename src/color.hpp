// The colour type of the palettes.
#pragma once

namespace quillora_desk {

// Hue, saturation, lightness and alpha, each 0 to 1.
struct Hsla {
    float h = 0, s = 0, l = 0, a = 0;
    bool operator==(const Hsla&) const = default;
};

}  // namespace quillora_desk

#pragma once

// What the layout takes from the "style" attribute of \htmlStyle: a few CSS properties.

#include <optional>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"

namespace morva_layout::engine {

struct StyleAttribute {
    std::optional<double> font_scale;  // relative to the current size
    std::optional<Color> color;
    std::optional<Color> background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Reads "name: value" declarations separated by ";": color, background(-color), font-style,
// font-weight, font-size and text-decoration(-line). Others are ignored; of two declarations
// of one property the later counts, also when its value does not read. A font size counts only
// when it is a positive factor no larger than MAX_FONT_SCALE.
StyleAttribute read_style_attribute(std::string_view text);

// The largest font-size factor a style may set. Larger ones would make a formula too large to
// show, and nested ones could grow without bound.
inline constexpr double MAX_FONT_SCALE = 100.0;

}  // namespace morva_layout::engine

#pragma once

// Stretchy images cut to a width, made once per thread for each image, width and placement and
// shared by every box that draws them: a formula is laid out again each time it is shown, and a
// diagram draws the same few arrows over and over (each of them twice), while cutting an image
// to a width is most of what an arrow, a brace or a wide accent costs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva-layout/src/engine/common.hpp"
#include "morva-types/src/shared_path.hpp"

namespace morva_layout::engine {

using morva_types::shared_path::SharedPath;

// Where a cut image sits in its box.
enum class ImageForm : std::uint8_t {
    Centred,    // on its centre line, from -height/2 to height/2, as cut
    Hanging,    // below its top edge, from 0 to height (accents and braces)
    ThinShaft,  // centred, its shaft half as thick (the tight arrows of a diagram)
};

struct CutImage {
    SharedPath commands;  // em
    double height = 0.0;  // em
};

// The stretchy image `name` cut to `width` em and placed in `form`; none when the image table
// does not know the name.
std::optional<CutImage> cut_image(std::string_view name, double width, ImageForm form);

// The diagram's rightward arrow turned to point down (`down`) or up, `length` em long about the
// math axis, `height` being its thickness (katex_cd_vert_arrow_from_rightarrow).
std::optional<CutImage> turned_diagram_arrow(bool down, double length);

}  // namespace morva_layout::engine

// The image lightbox: one image of the preview (Overlay::Lightbox) enlarged over a dark backdrop
// until the next click. Its source is looked up among the embedded resources only, as in the
// preview: no file is read and nothing is fetched.
#pragma once

#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

ui::AnyElement render_lightbox(const Overlay::Lightbox& image, const ViewContext& view);

// The box the lightbox fits its image into, keeping the image's shape: 92 % of the window's
// width and 90 % of its height, but never smaller than the box the preview fits it into unless
// the window is.
ui::Size lightbox_image_box(ui::Size viewport);

}  // namespace quillora_desk::app

#pragma once

#include "morva-layout/src/layout_box.hpp"
#include "morva-layout/src/scoped_options.hpp"

namespace morva_layout::stacked_delim {

// The repeated middle of a stacked brace: a filled bar `height` em tall, drawn where
// the brace pieces of the Size4 font put their stem.
layout_box::LayoutBox brace_repeat_svg(const scoped_options::ScopedOptions& options, double height);

}  // namespace morva_layout::stacked_delim

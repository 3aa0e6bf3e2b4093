#pragma once
// The text system's inside, for the sources and tests that reach into it: its caches
// (text_system_impl.hpp) and fonts, shaping, paragraphs and their wrapped lines, and painting.

#include "ui/src/detail/paragraph_layout.hpp"
#include "ui/src/detail/text_paint.hpp"
#include "ui/src/detail/text_shaping.hpp"
#include "ui/src/detail/text_system_impl.hpp"

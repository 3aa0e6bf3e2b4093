// The document switcher of Alt and Tab: the first ten documents in list order.
#pragma once

#include <cstddef>

#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

inline constexpr std::size_t SWITCHER_ROWS = 10;

struct SwitcherState {
    // The highlighted row, which Enter opens.
    std::size_t selected = 0;
};

ui::AnyElement render_switcher(const SwitcherState& switcher, const ViewContext& view);

}  // namespace quillora_desk::app

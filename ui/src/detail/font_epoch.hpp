#pragma once
// A count of the changes of the process's font database (application fonts added or removed):
// what was measured under one count may measure differently under the next.

#include <cstdint>

namespace ui::detail {

// Starts counting on its first call, which needs the Qt application.
[[nodiscard]] std::uint64_t font_epoch();

}  // namespace ui::detail

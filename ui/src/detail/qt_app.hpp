#pragma once

namespace ui::detail {

// Creates Qt's GUI application once per process, after installing the
// message filter.
void ensure_qt_application();

}  // namespace ui::detail

// The delete confirmation: names the document the dialog carries (Overlay::ConfirmDelete) and
// removes it on confirmation. Its backdrop does not close it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "src/app/dialog_controls.hpp"
#include "src/app/state_types.hpp"
#include "src/docs/doc.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

// Where the document the dialog names stands now: at the position it was opened with unless the
// list has moved, else wherever its id is; none once it is gone.
std::optional<std::size_t> named_document(const Overlay::ConfirmDelete& confirm,
                                          const std::vector<docs::Doc>& docs);

ui::AnyElement render_delete_dialog(const Overlay::ConfirmDelete& confirm,
                                    const DialogFocus& buttons,
                                    const std::optional<ui::FocusHandle>& focused,
                                    const ViewContext& view);

}  // namespace quillora_desk::app

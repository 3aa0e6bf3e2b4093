// What the views of one frame draw with: the state the screens share, its palette, the window,
// and the root view's context, which the views' handlers run in.
#pragma once

#include <string>
#include <string_view>

#include "src/app/shared_state.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;

struct ViewContext {
    ViewContext(const SharedState& shared_state, ui::Window& frame_window,
                ui::Context<AppState>& root)
        : shared(shared_state), theme(shared_state.theme()), window(frame_window), cx(root) {}

    // The text of a translation key in the interface language.
    [[nodiscard]] std::string t(std::string_view key) const { return shared.t(key); }

    const SharedState& shared;
    const theme::Theme theme;
    ui::Window& window;
    ui::Context<AppState>& cx;
};

}  // namespace quillora_desk::app

// The sign-in screen: the e-mail step, the code step with its resend countdown, and the notice
// line that answers the Google button. Nothing is sent anywhere and no code is checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/state_types.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class AppState;
struct ViewContext;

// The address of the sample account, which the e-mail field starts with.
inline constexpr std::string_view SAMPLE_ACCOUNT_EMAIL = "ada@quillora.app";
inline constexpr std::size_t CODE_LENGTH = 6;

struct AuthState {
    // The fields with focus handles of their own; the e-mail field holds the sample address with
    // the cursor at its end, or nothing in screenshot mode (QUILLORA_SHOTS).
    explicit AuthState(ui::App& cx);

    TextField email;
    std::array<TextField, CODE_LENGTH> code;
    // The buttons the keyboard reaches besides the fields: continue and Google on the e-mail
    // step, continue and the way back on the code step.
    struct Buttons {
        ui::FocusHandle email_continue, google, code_continue, back;
    };
    Buttons buttons;
    bool code_step = false;
    // Seconds before the code may be sent again.
    std::uint32_t countdown = 0;
    // The notice line, by its translation key: shown in the language of the moment.
    std::optional<std::string> notice;

    // The e-mail step's continue: an address with "@" anywhere moves on to the code step with its
    // first box focused and starts the countdown at 60; any other changes nothing.
    void submit_email(ui::Window& window, ui::Context<AppState>& cx);
    // The six boxes hold a whole code: six bytes in all.
    [[nodiscard]] bool code_complete() const;
    // What code box `digit` does with its own keys: one digit a box, the focus moving on; a
    // pasted code fills the boxes. Whether the key was one of them.
    bool on_code_key(std::size_t digit, const ui::KeyDownEvent& event, ui::Window& window,
                     ui::App& cx);
    // The keyboard's stops of the step shown, in Tab order: its fields, then its buttons.
    [[nodiscard]] std::vector<ui::FocusHandle> stops() const;
    // One decrement of `countdown` per second until it reaches 0. Starting it again while one
    // runs replaces the running one, so the count never runs faster than once a second.
    void tick_countdown(ui::Context<AppState>& cx);

  private:
    std::uint64_t countdown_generation_ = 0;
};

// The screen of Route::Auth. Its continue buttons submit the fields (AppState::submit_field).
ui::AnyElement render_auth(const AuthState& auth, const ViewContext& view);

}  // namespace quillora_desk::app

#pragma once
// Input events as elements receive them.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/src/geometry.hpp"

namespace ui {

struct Modifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool platform = false;  // the Super/Meta key on Linux, Cmd on macOS
    bool function = false;
    [[nodiscard]] bool secondary() const { return control || platform; }  // "Cmd or Ctrl"
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// A key press: the key's lower-case name ("a", "1", "enter", "tab", "escape",
// "backspace", "delete", "left", "right", "up", "down", "home", "end",
// "pageup", "pagedown", "space", "f1".., punctuation as itself), the modifier
// flags and the text the key types, if any (never a control character).
struct Keystroke {
    std::string key;
    Modifiers modifiers;
    std::optional<std::string> key_char;
};

struct KeyDownEvent {
    Keystroke keystroke;
    bool is_held = false;  // auto-repeat
};

enum class MouseButton : unsigned char { Left, Right, Middle };

struct MouseDownEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;  // 2 for a double click, 3 for a triple click
};

struct MouseUpEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
};

// Bits of held buttons, one per MouseButton value.
[[nodiscard]] constexpr std::uint8_t button_bit(MouseButton b) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(b));
}

struct MouseMoveEvent {
    Point position;
    // A button held during the move (the left one when several are), whatever element it was
    // pressed on; none for a move with no button down.
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
    std::uint8_t pressed_buttons = 0;  // every button held, as button_bit values
    [[nodiscard]] bool is_pressed(MouseButton b) const {
        return (pressed_buttons & button_bit(b)) != 0;
    }
};

struct ScrollDelta {
    enum class Kind : unsigned char { Pixels, Lines };
    Kind kind = Kind::Pixels;
    Point value;  // positive y moves the content down (scrolls towards the top)
    [[nodiscard]] static ScrollDelta pixels(Point p) { return {Kind::Pixels, p}; }
    [[nodiscard]] static ScrollDelta lines(Point p) { return {Kind::Lines, p}; }
    [[nodiscard]] Point pixel_delta(float line_height) const {
        return kind == Kind::Pixels ? value : value * line_height;
    }
};

struct ScrollWheelEvent {
    Point position;
    ScrollDelta delta;
    Modifiers modifiers;
};

// A press and a release of the same button on the same element.
struct ClickEvent {
    MouseDownEvent down;
    MouseUpEvent up;
    [[nodiscard]] int click_count() const { return up.click_count; }
    [[nodiscard]] Point position() const { return up.position; }
    [[nodiscard]] const Modifiers& modifiers() const { return up.modifiers; }
};

}  // namespace ui

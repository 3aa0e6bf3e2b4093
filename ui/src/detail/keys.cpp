// Qt key presses to keystrokes: lower-case key names, modifier flags and the
// typed text (never a control character).

#include <fmt/core.h>

#include <QString>
#include <Qt>
#include <string>

#include "ui/src/detail/window_state.hpp"

namespace ui::detail {

// Each flag reads one Qt modifier bit; the platform flag is Qt's Meta modifier, and any other
// bits, such as the keypad one, are dropped.
Modifiers modifiers_from_qt(unsigned qt_modifiers) {
    Modifiers m;
    m.control = (qt_modifiers & Qt::ControlModifier) != 0;
    m.alt = (qt_modifiers & Qt::AltModifier) != 0;
    m.shift = (qt_modifiers & Qt::ShiftModifier) != 0;
    m.platform = (qt_modifiers & Qt::MetaModifier) != 0;
    return m;
}

namespace {

// Return and Enter share "enter", and Tab and Backtab share "tab", so the shift that Backtab
// implies has to be added back by the caller.
const char* named_key(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return "enter";
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return "tab";
        case Qt::Key_Escape:
            return "escape";
        case Qt::Key_Backspace:
            return "backspace";
        case Qt::Key_Delete:
            return "delete";
        case Qt::Key_Insert:
            return "insert";
        case Qt::Key_Left:
            return "left";
        case Qt::Key_Right:
            return "right";
        case Qt::Key_Up:
            return "up";
        case Qt::Key_Down:
            return "down";
        case Qt::Key_Home:
            return "home";
        case Qt::Key_End:
            return "end";
        case Qt::Key_PageUp:
            return "pageup";
        case Qt::Key_PageDown:
            return "pagedown";
        case Qt::Key_Space:
            return "space";
        case Qt::Key_Menu:
            return "menu";
        default:
            return nullptr;
    }
}

// Key_unknown is listed too, so a press Qt has no key code for yields no keystroke, just like a
// bare press of a modifier.
bool is_modifier_key(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
        case Qt::Key_unknown:
            return true;
        default:
            return false;
    }
}

// Counts C0 controls, DEL and the C1 range 0x80 to 0x9f; for example, Ctrl+A's text "\x01" counts,
// so it is never reported as typed text.
bool has_control_character(const QString& text) {
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) return true;
    }
    return false;
}

}  // namespace

std::optional<Keystroke> keystroke_from_qt(int key, unsigned qt_modifiers, const QString& text) {
    if (is_modifier_key(key)) return std::nullopt;
    Keystroke k;
    k.modifiers = modifiers_from_qt(qt_modifiers);
    // Qt reports Shift+Tab as Backtab; forcing shift makes it come out as "tab" with shift,
    // whether or not Qt also set the shift bit.
    if (key == Qt::Key_Backtab) k.modifiers.shift = true;
    if (const char* name = named_key(key)) {
        k.key = name;
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        k.key = fmt::format("f{}", key - Qt::Key_F1 + 1);
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        k.key = std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    } else if (key > 0x20 && key < 0x7f) {
        k.key = std::string(1, static_cast<char>(key));
    } else if (key >= 0xa0 && key <= 0x10ffff) {
        char32_t c = static_cast<char32_t>(key);
        k.key = QString::fromUcs4(&c, 1).toLower().toStdString();
    } else if (!text.isEmpty() && !has_control_character(text)) {
        k.key = text.toLower().toStdString();
    } else {
        return std::nullopt;
    }
    // key_char keeps the text's case while key is lowered: Shift+A gives key "a" and key_char "A".
    if (!text.isEmpty() && !has_control_character(text)) k.key_char = text.toStdString();
    return k;
}

}  // namespace ui::detail

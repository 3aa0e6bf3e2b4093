/*
 * Maps each KeyHint to its label: Mac symbols on MacOS, modifier names elsewhere. A value outside
 * the enum gives an empty view.
 */
#include "src/widgets/key_hints.hpp"

namespace quillora_desk::widgets {

std::string_view key_hint(KeyHint hint, Platform platform) {
    const bool mac = platform == Platform::MacOS;
    switch (hint) {
        case KeyHint::Search:
            return mac ? "⌘K" : "Ctrl K";
        case KeyHint::Switcher:
            return mac ? "⌥ Tab" : "Alt Tab";
    }
    return {};
}

}  // namespace quillora_desk::widgets

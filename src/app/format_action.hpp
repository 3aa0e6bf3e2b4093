// What a formatting button of the toolbar does to the editor's text.
#pragma once

#include <string>
#include <variant>

namespace quillora_desk::app {

struct FormatAction {
    // Inserted at the start of the caret's line, whatever the line begins with.
    struct LinePrefix {
        std::string prefix;
    };
    // Put around the selection, or around a selected placeholder when nothing is selected.
    struct Wrap {
        std::string before;
        std::string after;
        std::string placeholder;
    };
    // "[selection](url)", or "[text](url)" with "text" selected.
    struct Link {};

    std::variant<LinePrefix, Wrap, Link> value;
};

}  // namespace quillora_desk::app

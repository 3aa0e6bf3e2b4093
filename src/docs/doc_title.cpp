/*
 * Takes a document's title from the first line of its text, dropping a closing carriage return and
 * leading '#' marks, or gives "Untitled" when nothing remains.
 */
#include "src/docs/doc_title.hpp"

#include "src/base/text.hpp"

namespace quillora_desk::docs {

std::string title_from_text(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The '\r' goes only when a newline followed it; for example, "#Notes\r\nbody" gives "Notes".
    if (line.size() != text.size() && line.ends_with('\r')) line.remove_suffix(1);
    line = text::trim(line);
    while (line.starts_with('#')) line.remove_prefix(1);
    line = text::trim(line);
    return line.empty() ? std::string("Untitled") : std::string(line);
}

}  // namespace quillora_desk::docs

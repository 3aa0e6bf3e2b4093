#include "morva-parser/src/fast_lane.hpp"

namespace morva_parser::fast_lane {

std::optional<std::size_t> FastLane::argument_on_stack(const std::vector<Token>& stack) const {
    if (!open_ || stack.empty() || !stack.back().is("{")) return std::nullopt;
    std::size_t depth = 0;
    for (std::size_t i = stack.size(); i-- > 0;) {
        const std::string_view text = stack[i].text;
        // Only texts of one byte are braces: the others are passed over by their length, save
        // "EOF", which reading the argument reports as an error.
        if (text.size() != 1) {
            if (morva_lexer::token::text_is(text, "EOF")) return std::nullopt;
            continue;
        }
        if (text[0] == '{') {
            ++depth;
        } else if (text[0] == '}' && --depth == 0) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace morva_parser::fast_lane

#pragma once

#include <optional>
#include <string_view>

namespace morva_parser::unicode_sup_sub {

struct ScriptChar {
    std::string_view text;  // the one-character text the script character stands for
    bool is_subscript = false;
};

// The Unicode superscript and subscript characters that may follow a base in place of "^" and
// "_": 61 superscripts and 37 subscripts.
std::optional<ScriptChar> unicode_sub_sup(char32_t cp);

}  // namespace morva_parser::unicode_sup_sub

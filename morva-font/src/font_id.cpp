/*
 * Maps font identifiers to their names and back through one table indexed by the identifier's
 * value. Parsing searches that table for a name; name returns a view into it, and name_string
 * copies an entry by calling one generated function per index. Unknown names parse to None, and
 * values past the table's end give an empty name.
 */
#include "morva-font/src/font_id.hpp"

#include <array>
#include <utility>

namespace morva_font::font_id {

namespace {

// Indexed by FontId value.
constexpr std::array<std::string_view, FontId::FONT_COUNT> FONT_NAMES{
    "AMS-Regular",       "Caligraphic-Regular", "Fraktur-Regular",    "Fraktur-Bold",
    "Main-Bold",         "Main-BoldItalic",     "Main-Italic",        "Main-Regular",
    "Math-BoldItalic",   "Math-Italic",         "SansSerif-Bold",     "SansSerif-Italic",
    "SansSerif-Regular", "Script-Regular",      "Size1-Regular",      "Size2-Regular",
    "Size3-Regular",     "Size4-Regular",       "Typewriter-Regular", "CJK-Regular",
    "CJK-Fallback",      "Emoji-Fallback",
};

// Each instantiation copies one fixed table entry, so a plain function pointer can stand for it.
template <std::size_t I>
std::string make_name() {
    constexpr std::string_view name = FONT_NAMES[I];
    return std::string(name.data(), name.size());
}

template <std::size_t... I>
constexpr std::array<std::string (*)(), sizeof...(I)> name_makers(std::index_sequence<I...>) {
    return {&make_name<I>...};
}

constexpr auto NAME_MAKERS = name_makers(std::make_index_sequence<FontId::FONT_COUNT>{});

}  // namespace

// The search is linear over all entries, and it is case-sensitive.
FontId FontId::parse(std::string_view name) {
    for (std::size_t i = 0; i < FONT_NAMES.size(); ++i) {
        if (FONT_NAMES[i] == name) return FontId(static_cast<Value>(i));
    }
    return FontId::None;
}

std::string_view FontId::name() const {
    return raw() < FONT_NAMES.size() ? FONT_NAMES[raw()] : std::string_view{};
}

std::string FontId::name_string() const {
    // The check keeps the indexed call inside the array of makers.
    return raw() < NAME_MAKERS.size() ? NAME_MAKERS[raw()]() : std::string();
}

}  // namespace morva_font::font_id

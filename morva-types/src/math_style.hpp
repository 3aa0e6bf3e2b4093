#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morva_types::math_style {

// The eight TeX styles. Odd values are the cramped variants, so crampedness is the low bit.
enum class MathStyle : std::uint8_t {
    Display = 0,
    DisplayCramped = 1,
    Text = 2,
    TextCramped = 3,
    Script = 4,
    ScriptCramped = 5,
    ScriptScript = 6,
    ScriptScriptCramped = 7,
};

inline constexpr std::size_t STYLE_COUNT = 8;

namespace detail {

using S = MathStyle;
constexpr std::size_t index(MathStyle s) {
    return static_cast<std::size_t>(s) & 7u;
}

// One row per style, in value order.
inline constexpr std::array<std::size_t, STYLE_COUNT> SIZE_INDEX{0, 0, 0, 0, 1, 1, 2, 2};
inline constexpr std::array<double, STYLE_COUNT> SIZE_MULTIPLIER{1.0, 1.0, 1.0, 1.0,
                                                                 0.7, 0.7, 0.5, 0.5};
inline constexpr std::array<S, STYLE_COUNT> SUP{
    S::Script,       S::ScriptCramped,       S::Script,       S::ScriptCramped,
    S::ScriptScript, S::ScriptScriptCramped, S::ScriptScript, S::ScriptScriptCramped};
inline constexpr std::array<S, STYLE_COUNT> SUB{
    S::ScriptCramped,       S::ScriptCramped,       S::ScriptCramped,       S::ScriptCramped,
    S::ScriptScriptCramped, S::ScriptScriptCramped, S::ScriptScriptCramped, S::ScriptScriptCramped};
inline constexpr std::array<S, STYLE_COUNT> FRAC_NUM{
    S::Text,         S::TextCramped,         S::Script,       S::ScriptCramped,
    S::ScriptScript, S::ScriptScriptCramped, S::ScriptScript, S::ScriptScriptCramped};
inline constexpr std::array<S, STYLE_COUNT> FRAC_DEN{
    S::TextCramped,         S::TextCramped,         S::ScriptCramped,       S::ScriptCramped,
    S::ScriptScriptCramped, S::ScriptScriptCramped, S::ScriptScriptCramped, S::ScriptScriptCramped};
inline constexpr std::array<S, STYLE_COUNT> CRAMP{
    S::DisplayCramped, S::DisplayCramped, S::TextCramped,         S::TextCramped,
    S::ScriptCramped,  S::ScriptCramped,  S::ScriptScriptCramped, S::ScriptScriptCramped};
inline constexpr std::array<S, STYLE_COUNT> TEXT_AT_LEAST{
    S::Display, S::DisplayCramped, S::Text, S::TextCramped,
    S::Text,    S::TextCramped,    S::Text, S::TextCramped};
inline constexpr std::array<S, STYLE_COUNT> ROOT_INDEX{
    S::ScriptScript, S::ScriptScriptCramped, S::ScriptScript, S::ScriptScriptCramped,
    S::ScriptScript, S::ScriptScriptCramped, S::ScriptScript, S::ScriptScriptCramped};

}  // namespace detail

// Row of the math-constants table (0 text size, 1 script, 2 scriptscript).
constexpr std::size_t size_index(MathStyle s) {
    return detail::SIZE_INDEX[detail::index(s)];
}

// Font size of the style relative to text size.
constexpr double size_multiplier(MathStyle s) {
    return detail::SIZE_MULTIPLIER[detail::index(s)];
}

constexpr bool is_cramped(MathStyle s) {
    return (static_cast<std::uint8_t>(s) & 1u) != 0;
}

// True for display and display cramped.
constexpr bool is_display(MathStyle s) {
    return detail::index(s) < 2;
}

constexpr MathStyle sup(MathStyle s) {
    return detail::SUP[detail::index(s)];
}
constexpr MathStyle sub(MathStyle s) {
    return detail::SUB[detail::index(s)];
}
constexpr MathStyle frac_num(MathStyle s) {
    return detail::FRAC_NUM[detail::index(s)];
}
constexpr MathStyle frac_den(MathStyle s) {
    return detail::FRAC_DEN[detail::index(s)];
}
constexpr MathStyle cramp(MathStyle s) {
    return detail::CRAMP[detail::index(s)];
}

// Style of the content of a size command or an equation tag: script styles move up to text,
// crampedness is kept.
constexpr MathStyle text_at_least(MathStyle s) {
    return detail::TEXT_AT_LEAST[detail::index(s)];
}

// Style of the index of a radical.
constexpr MathStyle root_index(MathStyle s) {
    return detail::ROOT_INDEX[detail::index(s)];
}

}  // namespace morva_types::math_style

// Interface texts in English, Chinese and Japanese, looked up by dotted key, and the global that
// holds the interface language.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quillora_desk::i18n {

struct TranslationRow {
    std::string_view key;
    std::string_view en;
    std::string_view zh;
    std::string_view ja;
};

// The interface language: 0 English, 1 Chinese, 2 Japanese.
struct LocaleGlobal {
    std::uint8_t locale = 0;
};

// The names of the three languages in the language menus, by locale; never translated.
inline constexpr std::array<std::string_view, 3> LANGUAGE_NAMES = {"English", "中文", "日本語"};

// Sorted by key, byte order.
extern const std::span<const TranslationRow> TRANSLATIONS;

// The text of `key` in the language `locale` (0 English, 1 Chinese, 2 Japanese), or `key`
// itself when no row holds it; the result then views the argument, so pass keys that outlive
// its use (string literals do).
std::string_view t(std::uint8_t locale, std::string_view key);

// t() with every "{name}" replaced by `value`; the value is not scanned again.
std::string t_args(std::uint8_t locale, std::string_view key, std::string_view name,
                   std::string_view value);

// A named value for a placeholder.
struct Arg {
    std::string_view name;
    std::string_view value;
};
// t() with every "{name}" of each argument replaced by its value; no value is scanned again.
std::string t_args(std::uint8_t locale, std::string_view key, std::initializer_list<Arg> args);

}  // namespace quillora_desk::i18n

// settings.json: the theme choice and the interface language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillora_desk::docs {

struct Settings {
    bool dark = false;
    std::uint8_t locale = 0;  // 0 English, 1 Chinese, 2 Japanese

    bool operator==(const Settings&) const = default;
};

// "en", "zh" or "ja".
std::string_view locale_code(std::uint8_t locale);

// The settings a file text gives. Without a readable UTF-8 text, or when the text is not
// JSON, the theme is `fallback_dark`; a JSON value that is not an object gives the defaults.
Settings parse_settings(const std::optional<std::string>& text, bool fallback_dark);

// Reads HOME/.quillora-desk/settings.json; without a usable HOME there is nothing to read.
// Start-up's read: it also removes the temporary files of writes that were cut short.
Settings read_settings(const std::optional<std::string>& home, bool fallback_dark);

// The one-line file text, e.g. {"dark":true,"locale":"zh"}.
std::string settings_text(const Settings& settings);

// settings.json in the folder of the documents file.
std::filesystem::path settings_path_beside(const std::filesystem::path& docs_path);

// Creates the folder when missing and replaces the file atomically (through a symbolic link).
bool write_settings(const std::filesystem::path& path, const Settings& settings);

}  // namespace quillora_desk::docs

/*
 * Reads and writes settings.json, an object with a "dark" flag and a "locale" code. parse_settings
 * takes only valid UTF-8 holding exactly one JSON value, reads an object through read_object, and
 * otherwise keeps the fallback theme. read_settings clears stale temporaries before reading, and
 * write_settings writes settings_text's one-line form.
 */
#include "src/docs/settings.hpp"

#include <fmt/core.h>

#include "morva-types/src/utf8.hpp"
#include "src/base/file_io.hpp"
#include "src/base/json_reader.hpp"

namespace quillora_desk::docs {

std::string_view locale_code(std::uint8_t locale) {
    switch (locale) {
        case 1:
            return "zh";
        case 2:
            return "ja";
        // Any number other than 1 or 2 gives English, so every value has a code.
        default:
            return "en";
    }
}

static std::uint8_t locale_for_code(std::string_view code) {
    if (code == "zh") return 1;
    if (code == "ja") return 2;
    return 0;
}

// Members of an object; later duplicates win. Returns nothing when the text is not JSON.
static std::optional<Settings> read_object(JsonReader& in) {
    Settings out;
    if (in.consume('}')) return out;
    do {
        auto key = in.read_string();
        if (!key || !in.consume(':')) return std::nullopt;
        const char next = in.peek();
        // The next character decides the type; a known key whose value has another type is skipped
        // and resets that setting, so "dark":1 gives false.
        if (*key == "dark" && (next == 't' || next == 'f')) {
            auto flag = in.read_bool();
            if (!flag) return std::nullopt;
            out.dark = *flag;
        } else if (*key == "locale" && next == '"') {
            auto code = in.read_string();
            if (!code) return std::nullopt;
            out.locale = locale_for_code(*code);
        } else {
            if (!in.skip_value(2)) return std::nullopt;
            if (*key == "dark") out.dark = false;
            if (*key == "locale") out.locale = 0;
        }
    } while (in.consume(','));
    if (!in.consume('}')) return std::nullopt;
    return out;
}

Settings parse_settings(const std::optional<std::string>& text, bool fallback_dark) {
    const Settings fallback{fallback_dark, 0};
    if (!text || !morva_types::utf8::is_valid(*text)) return fallback;
    JsonReader in(*text);
    std::optional<Settings> parsed;
    if (in.consume('{')) {
        parsed = read_object(in);
    } else if (in.skip_value(1)) {
        parsed = Settings{};
    }
    // Text after the value, as in "{} x", counts as not JSON.
    if (!parsed || !in.at_end()) return fallback;
    return *parsed;
}

Settings read_settings(const std::optional<std::string>& home, bool fallback_dark) {
    if (!home) return parse_settings(std::nullopt, fallback_dark);
    const auto path = std::filesystem::path(*home) / ".quillora-desk" / "settings.json";
    remove_stale_temporaries(path);
    return parse_settings(read_whole_file(path), fallback_dark);
}

std::string settings_text(const Settings& settings) {
    // Doubled braces are fmt's escape for literal ones.
    return fmt::format(R"({{"dark":{},"locale":"{}"}})", settings.dark ? "true" : "false",
                       locale_code(settings.locale));
}

std::filesystem::path settings_path_beside(const std::filesystem::path& docs_path) {
    return docs_path.parent_path() / "settings.json";
}

bool write_settings(const std::filesystem::path& path, const Settings& settings) {
    // The folder is created first so that a first save under a new data folder can succeed.
    ensure_parent_folder(path);
    return write_file_atomically(path, settings_text(settings)).has_value();
}

}  // namespace quillora_desk::docs

/*
 * Parses colour text into Color values. Color::parse tries a bracketed "[model]spec" form through
 * from_model, then from_hex, then from_name; from_model reuses from_hex for "HTML" and
 * parse_number or parse_csv_f32 for the numeric models. Every number is trimmed and checked
 * against a strict decimal grammar before std::from_chars reads it. Names are found through an
 * index over NAMED_COLORS that is built at compile time with the same hash and probe sequence the
 * lookup uses.
 */
#include "morva-types/src/color.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "morva-types/src/color_names_data.hpp"

namespace morva_types::color {

namespace {

constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Only plain decimal notation counts: an optional sign, digits with an optional fraction (or a
// fraction alone), and an optional exponent. Words such as "inf" or "nan", which the standard
// converters would accept, are not colour values.
bool is_decimal_number(std::string_view text) {
    // For "-.5e3" the sign is skipped, there are no integer digits, one fraction digit makes the
    // mantissa count 1 and the exponent has one digit, so i reaches the end and the text passes.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // A sign or a "." with no digits on either side, such as "+" or ".", is not a number.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An "e" needs at least one digit after its optional sign, so "1e" and "1e+" fail.
        if (digits() == 0) return false;
    }
    return i == text.size();
}

std::optional<float> parse_number(std::string_view text) {
    text = trim(text);
    if (!is_decimal_number(text)) return std::nullopt;
    // from_chars takes no leading "+".
    if (text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond float range: read as double and let the conversion give infinity or zero.
        double wide = 0.0;
        const auto [wide_end, wide_error] =
            std::from_chars(text.data(), text.data() + text.size(), wide);
        if (wide_error != std::errc{} || wide_end != text.data() + text.size()) return std::nullopt;
        return static_cast<float>(wide);
    }
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float channel(int value) {
    return static_cast<float>(value) / 255.0f;
}

// FNV-1a over a lower-case name.
constexpr std::uint32_t name_hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// An open-addressing index over NAMED_COLORS, built at compile time: a slot holds a table
// position + 1, or 0 when empty. Four times as many slots as names keep probes short.
constexpr std::size_t kNameSlots = 1024;
// With fewer than 255 names every position + 1 fits a uint8_t and 0 still means empty; with at
// least four slots per name the table never fills, so every probe run in from_name ends at an
// empty slot.
static_assert(NAMED_COLORS.size() < 255 && kNameSlots >= 4 * NAMED_COLORS.size());
constexpr std::array<std::uint8_t, kNameSlots> NAME_SLOTS = [] {
    std::array<std::uint8_t, kNameSlots> slots{};
    for (std::size_t i = 0; i < NAMED_COLORS.size(); ++i) {
        std::size_t slot = name_hash(NAMED_COLORS[i].name) % kNameSlots;
        while (slots[slot] != 0) slot = (slot + 1) % kNameSlots;
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}();

}  // namespace

std::optional<Color> Color::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '[') {
        // The search for "]" starts after the "[" itself: "[rgb]1,0,0" splits into model "rgb" and
        // spec "1,0,0", while text with "[" but no "]" falls through to the hex and name forms.
        const std::size_t close = text.find(']', 1);
        if (close != std::string_view::npos) {
            return from_model(text.substr(1, close - 1), text.substr(close + 1));
        }
    }
    if (auto hex = from_hex(text)) return hex;
    return from_name(text);
}

std::optional<Color> Color::from_model(std::string_view model, std::string_view spec) {
    if (model == "HTML") return from_hex(spec);
    if (model == "gray") {
        const auto g = parse_number(spec);
        if (!g) return std::nullopt;
        return Color{*g, *g, *g, 1.0f};
    }
    if (model == "rgb" || model == "RGB") {
        const auto v = parse_csv_f32(spec, 3);
        if (!v) return std::nullopt;
        // "RGB" takes 0..255 per channel and "rgb" takes 0..1, so "[RGB]255,128,0" gives about (1,
        // 0.502, 0).
        const float scale = model == "RGB" ? 255.0f : 1.0f;
        return Color{(*v)[0] / scale, (*v)[1] / scale, (*v)[2] / scale, 1.0f};
    }
    if (model == "cmyk") {
        const auto v = parse_csv_f32(spec, 4);
        if (!v) return std::nullopt;
        const float c = (*v)[0], m = (*v)[1], y = (*v)[2], k = (*v)[3];
        // Each channel is (1 - ink) times (1 - black): "[cmyk]0,1,1,0" gives (1, 0, 0), and a k of
        // 1 gives black whatever the inks.
        return Color{(1.0f - c) * (1.0f - k), (1.0f - m) * (1.0f - k), (1.0f - y) * (1.0f - k),
                     1.0f};
    }
    return std::nullopt;
}

std::optional<Color> Color::from_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::array<int, 8> d{};
    if (text.size() > d.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        d[i] = hex_value(text[i]);
        if (d[i] < 0) return std::nullopt;
    }
    // Lengths 3 and 4 repeat each digit, since 17 times a digit doubles it in hex: "#f80" gives
    // 255, 136 and 0. Lengths 6 and 8 pair the digits; 5 or 7 give none.
    switch (text.size()) {
        case 3:
            return Color{channel(17 * d[0]), channel(17 * d[1]), channel(17 * d[2]), 1.0f};
        case 4:
            return Color{channel(17 * d[0]), channel(17 * d[1]), channel(17 * d[2]),
                         channel(17 * d[3])};
        case 6:
            return Color{channel(16 * d[0] + d[1]), channel(16 * d[2] + d[3]),
                         channel(16 * d[4] + d[5]), 1.0f};
        case 8:
            return Color{channel(16 * d[0] + d[1]), channel(16 * d[2] + d[3]),
                         channel(16 * d[4] + d[5]), channel(16 * d[6] + d[7])};
        default:
            return std::nullopt;
    }
}

std::optional<Color> Color::from_name(std::string_view text) {
    // Longer text cannot match any name, and rejecting it here keeps the copy inside lower.
    if (text.size() > LONGEST_COLOR_NAME) return std::nullopt;
    std::array<char, LONGEST_COLOR_NAME> lower;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        lower[i] = c;
    }
    const std::string_view name(lower.data(), text.size());
    // Walks the same probe sequence the index was built with, comparing each entry's name, until a
    // slot holds 0.
    for (std::size_t slot = name_hash(name) % kNameSlots; NAME_SLOTS[slot] != 0;
         slot = (slot + 1) % kNameSlots) {
        const NamedColor& entry = NAMED_COLORS[NAME_SLOTS[slot] - 1];
        if (entry.name == name) return entry.color;
    }
    return std::nullopt;
}

std::optional<std::vector<float>> parse_csv_f32(std::string_view text, std::size_t count) {
    std::size_t fields = 1;
    // The field count is the commas plus one, checked before any parsing: "1,2" with count 3 fails
    // at once, and empty text counts as one field, which then fails to parse.
    for (const char c : text) fields += c == ',' ? 1 : 0;
    if (fields != count) return std::nullopt;
    std::vector<float> values;
    values.reserve(count);
    while (true) {
        const std::size_t comma = text.find(',');
        // substr with npos takes the rest, so the last field needs no special case; an empty
        // field, as in "1,,2", fails in parse_number.
        const auto value = parse_number(text.substr(0, comma));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return values;
}

}  // namespace morva_types::color

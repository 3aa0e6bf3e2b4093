// The CSS properties of \htmlStyle that the layout honours.

#include "morva-layout/src/engine/style_attribute.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace morva_layout::engine {

namespace {

// The five CSS whitespace characters; other Unicode spaces are not skipped.
bool is_css_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_css_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_css_space(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only ASCII letters; every other byte is left unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Compares case-insensitively in ASCII only; strings of different lengths never match.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// An optional "+" and decimal digits, at most 65535.
std::optional<unsigned> whole_number(std::string_view text) {
    // std::from_chars accepts no leading '+', so it is stripped here. "+600" reads as 600, while
    // "-5", "6.5" and "600px" fail, and so does anything above 65535.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return value;
}

// "bold", "bolder" and weights from 600 upward count as bold; "normal", "500" and unreadable
// values do not.
bool is_bold(std::string_view value) {
    if (equals_ignoring_case(value, "bold") || equals_ignoring_case(value, "bolder")) return true;
    const std::optional<unsigned> weight = whole_number(value);
    return weight && *weight >= 600;
}

bool is_italic(std::string_view value) {
    return equals_ignoring_case(value, "italic") || equals_ignoring_case(value, "oblique");
}

// Looks for "underline" as one whitespace-separated word, so "underline overline" matches but
// "underlined" does not.
bool is_underline(std::string_view value) {
    std::size_t pos = 0;
    while (pos < value.size()) {
        while (pos < value.size() && is_css_space(value[pos])) ++pos;
        std::size_t end = pos;
        while (end < value.size() && !is_css_space(value[end])) ++end;
        if (end > pos && equals_ignoring_case(value.substr(pos, end - pos), "underline")) {
            return true;
        }
        pos = end;
    }
    return false;
}

// "12px" (sixteenths of the size), "1.5em" or "1.5rem", "150%".
std::optional<double> font_scale(std::string_view value) {
    // Spaces are removed and letters lowered first, so "1.5 EM" reads like "1.5em".
    std::string compact;
    for (char c : value) {
        if (!is_css_space(c)) compact += lower(c);
    }
    std::string_view text = compact;
    double divisor = 0.0;
    // "rem" is tested before "em". Otherwise "1rem" would lose only "em" and leave "1r", which
    // fails to parse.
    for (const auto& [unit, per_size] : {std::pair<std::string_view, double>{"px", 16.0},
                                         {"rem", 1.0},
                                         {"em", 1.0},
                                         {"%", 100.0}}) {
        if (text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            divisor = per_size;
            break;
        }
    }
    // A bare number without a unit, or a unit without a number, gives no scale.
    if (divisor == 0.0 || text.empty()) return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // "12px" gives 0.75 and "150%" gives 1.5. Writing !(factor > 0) also rejects NaN, and values
    // above MAX_FONT_SCALE are dropped.
    const double factor = number / divisor;
    if (!std::isfinite(factor) || !(factor > 0) || factor > MAX_FONT_SCALE) return std::nullopt;
    return factor;
}

// The property name arrives lowered and the value trimmed but in its original case; names not
// listed leave the style untouched.
void apply(StyleAttribute& style, std::string_view name, std::string_view value) {
    if (name == "color") {
        style.color = Color::parse(value);
    } else if (name == "background" || name == "background-color") {
        style.background = Color::parse(value);
    } else if (name == "font-style") {
        style.italic = is_italic(value);
    } else if (name == "font-weight") {
        style.bold = is_bold(value);
    } else if (name == "font-size") {
        style.font_scale = font_scale(value);
    } else if (name == "text-decoration" || name == "text-decoration-line") {
        style.underline = is_underline(value);
    }
}

}  // namespace

StyleAttribute read_style_attribute(std::string_view text) {
    StyleAttribute style;
    std::size_t pos = 0;
    // Running the loop up to and including text.size() also reads the last declaration when no ';'
    // follows it. Empty text gives one empty declaration with no colon, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view declaration = text.substr(pos, end - pos);
        // The split is at the first colon, so a value may itself contain colons; a declaration
        // with no colon is ignored.
        if (const std::size_t colon = declaration.find(':'); colon != std::string_view::npos) {
            apply(style, lowered(trimmed(declaration.substr(0, colon))),
                  trimmed(declaration.substr(colon + 1)));
        }
        // pos moves past the ';'. After the last declaration it becomes text.size() + 1, which
        // ends the loop.
        pos = end + 1;
    }
    return style;
}

}  // namespace morva_layout::engine

/*
 * Formats a pattern with "{}" replacement fields against an array of FormatArg values: format_with
 * walks the pattern, parse_field and parse_spec read each field, and append_arg writes the value
 * by its kind. The walk is a template over its output, so the same code either appends to a
 * std::string or, through CountingSink, only counts bytes; formatted_size thus gives the length
 * format_into appends for the same input.
 */
#include "morva-types/src/format.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace morva_types::text {

namespace {

struct FieldSpec {
    std::optional<int> precision;  // ".Nf"
    int width = 0;
    bool zero_pad = false;
};

// Reads the part of a field between ':' and '}'; unknown specs write the value plainly.
FieldSpec parse_spec(std::string_view spec) {
    FieldSpec out;
    // ".3f" sets precision 3 and returns at once, so a spec never has both precision and width. A
    // spec such as ".xf", whose middle is not all digits, gives the plain form.
    if (spec.starts_with('.') && spec.ends_with('f')) {
        int n = 0;
        const std::string_view digits = spec.substr(1, spec.size() - 2);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && ptr == digits.data() + digits.size()) out.precision = n;
        return out;
    }
    if (spec.starts_with('0')) {
        out.zero_pad = true;
        spec.remove_prefix(1);
    }
    // "08" sets zero padding and width 8; if no digits follow, width stays 0 and nothing is
    // padded.
    std::from_chars(spec.data(), spec.data() + spec.size(), out.width);
    return out;
}

// What a replacement field holds: an optional argument index, then ':' and a spec.
struct Field {
    std::optional<std::size_t> index;  // "{1}" names its argument; "{}" takes the next one
    FieldSpec spec;
};

Field parse_field(std::string_view inside) {
    Field field;
    const std::size_t colon = inside.find(':');
    const std::string_view index = inside.substr(0, colon);
    if (!index.empty()) {
        std::size_t n = 0;
        auto [ptr, ec] = std::from_chars(index.data(), index.data() + index.size(), n);
        if (ec == std::errc() && ptr == index.data() + index.size()) field.index = n;
    }
    if (colon != std::string_view::npos) field.spec = parse_spec(inside.substr(colon + 1));
    return field;
}

// Where formatted text goes: a string, or a counter of the bytes it would take.
struct CountingSink {
    // Each member mirrors a std::string operation used by append_number and format_with, so both
    // outputs compile against the same template.
    std::size_t size = 0;
    void operator+=(char) { ++size; }
    void operator+=(std::string_view text) { size += text.size(); }
    void append(std::size_t n, char) { size += n; }
    void append(const char*, std::size_t n) { size += n; }
    void append(std::string_view text) { size += text.size(); }
};

template <typename Out, typename T>
void append_number(Out& out, T value, const FieldSpec& spec) {
    char buffer[64];
    std::to_chars_result r{};
    // Precision applies only to floating values; integers ignore it.
    if constexpr (std::is_floating_point_v<T>) {
        // Non-finite values are written without padding, whatever the width.
        if (!std::isfinite(value)) {
            out += std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
            return;
        }
        r = spec.precision ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::fixed, *spec.precision)
                           : std::to_chars(buffer, buffer + sizeof buffer, value);
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    const std::size_t length = static_cast<std::size_t>(r.ptr - buffer);
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    if (length < width) {
        // With zero padding the sign goes before the zeros: -5 at width 4 gives "-005", while
        // space padding gives "  -5". A value already as wide as the width is written as is.
        const bool negative = buffer[0] == '-';
        if (spec.zero_pad && negative) out += '-';
        out.append(width - length, spec.zero_pad ? '0' : ' ');
        out.append(buffer + (spec.zero_pad && negative ? 1 : 0),
                   length - (spec.zero_pad && negative ? 1 : 0));
        return;
    }
    out.append(buffer, length);
}

template <typename Out>
void append_arg(Out& out, const FormatArg& arg, const FieldSpec& spec) {
    // Text, Char and Bool values ignore the spec.
    switch (arg.kind) {
        case FormatArg::Kind::Text:
            out += arg.text;
            return;
        case FormatArg::Kind::Char:
            out += static_cast<char>(arg.ch);
            return;
        case FormatArg::Kind::Bool:
            out += arg.flag ? "true" : "false";
            return;
        case FormatArg::Kind::Signed:
            append_number(out, arg.signed_value, spec);
            return;
        case FormatArg::Kind::Unsigned:
            append_number(out, arg.unsigned_value, spec);
            return;
        case FormatArg::Kind::Float:
            append_number(out, arg.float_value, spec);
            return;
    }
}

template <typename Out>
void format_with(Out& out, std::string_view pattern, const FormatArg* args, std::size_t count) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces write one brace, so "{{" gives "{"; a single "}" outside a field is
        // copied as is.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        // A "{" with no closing "}" copies the rest of the pattern verbatim and ends the walk.
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            return;
        }
        const Field field = parse_field(pattern.substr(i + 1, close - i - 1));
        // Only fields without an index use and advance the running counter, so "{} {0} {}" takes
        // arguments 0, 0 and 1. An index at or past count writes nothing.
        const std::size_t index = field.index.value_or(next++);
        if (index < count) append_arg(out, args[index], field.spec);
        // Moving i to the "}" lets the loop's ++i continue just past the field.
        i = close;
    }
}

}  // namespace

void format_into(std::string& out, std::string_view pattern, const FormatArg* args,
                 std::size_t count) {
    format_with(out, pattern, args, count);
}

std::size_t formatted_size(std::string_view pattern, const FormatArg* args, std::size_t count) {
    CountingSink sink;
    format_with(sink, pattern, args, count);
    return sink.size;
}

// fixed(3.14159, 2) gives "3.14"; with width 0 there is no padding.
std::string fixed(double value, int decimals) {
    std::string out;
    append_number(out, value, FieldSpec{decimals, 0, false});
    return out;
}

}  // namespace morva_types::text

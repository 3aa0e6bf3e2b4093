#pragma once

// A small text formatter for messages and diagnostics: `format("Expected '{}', got '{}'", a, b)`.
// Replacement fields are "{}" (text, characters, booleans, integers, floating point in its
// shortest round-trip form), "{:.Nf}" (fixed with N decimals), "{:0N}" and "{:N}" (integers
// padded to width N with zeros or spaces); "{{" and "}}" are literal braces. A field may name
// its argument by index, "{0}" or "{1:.2f}", so that one argument can be written twice; a field
// without an index takes the argument after the one the previous unnamed field took. A field
// without an argument, or an argument without a field, is a programming error and is left out.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace morva_types::text {

// One argument, erased to what the formatter can write.
struct FormatArg {
    enum class Kind : std::uint8_t { Text, Char, Bool, Signed, Unsigned, Float };
    Kind kind;
    std::string_view text{};
    union {
        char32_t ch;
        bool flag;
        long long signed_value;
        unsigned long long unsigned_value;
        double float_value;
    };

    FormatArg(std::string_view value) : kind(Kind::Text), text(value), unsigned_value(0) {}
    FormatArg(const std::string& value) : FormatArg(std::string_view(value)) {}
    FormatArg(const char* value) : FormatArg(std::string_view(value)) {}
    FormatArg(char value) : kind(Kind::Char), ch(static_cast<unsigned char>(value)) {}
    FormatArg(bool value) : kind(Kind::Bool), flag(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) FormatArg(T value)
        : kind(Kind::Signed), signed_value(value) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char32_t>) FormatArg(T value)
        : kind(Kind::Unsigned), unsigned_value(value) {}
    template <std::floating_point T>
    FormatArg(T value) : kind(Kind::Float), float_value(static_cast<double>(value)) {}
};

// Appends `pattern` with its fields replaced by `args` to `out`.
void format_into(std::string& out, std::string_view pattern, const FormatArg* args,
                 std::size_t count);

// Bytes that `format_into` would append.
std::size_t formatted_size(std::string_view pattern, const FormatArg* args, std::size_t count);

template <typename... Args>
void format_to(std::string& out, std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        format_into(out, pattern, nullptr, 0);
    } else {
        const FormatArg erased[] = {FormatArg(args)...};
        format_into(out, pattern, erased, sizeof...(Args));
    }
}

template <typename... Args>
std::string format(std::string_view pattern, const Args&... args) {
    std::string out;
    format_to(out, pattern, args...);
    return out;
}

template <typename... Args>
std::size_t formatted_size(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        // Typed, or the call would pick this template again with a null text argument.
        return formatted_size(pattern, static_cast<const FormatArg*>(nullptr), 0);
    } else {
        const FormatArg erased[] = {FormatArg(args)...};
        return formatted_size(pattern, erased, sizeof...(Args));
    }
}

// `value` with exactly `decimals` digits after the point.
std::string fixed(double value, int decimals);

}  // namespace morva_types::text

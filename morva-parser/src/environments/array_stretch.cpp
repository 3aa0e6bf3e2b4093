#include "morva-parser/src/environments/array_stretch.hpp"

#include <cmath>
#include <string>

#include "morva-parser/src/macro_expander.hpp"
#include "morva-parser/src/number_text.hpp"

namespace morva_parser::environments {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the text is written as [sign] digits [. digits], with at least one digit. The
// number reader alone would also take "inf" and "nan".
bool is_decimal_notation(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    bool point = false;
    bool digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The replacement text of a definition: a text body as written, a token list's texts in
// reading order, nothing for a native macro.
std::string replacement_text(const macro_expander::StoredMacro& macro) {
    if (const auto* text = std::get_if<macro_expander::TextBody>(&macro.body)) {
        return std::string(text->text);
    }
    std::string joined;
    if (const auto* tokens = std::get_if<macro_expander::TokensBody>(&macro.body)) {
        const auto& stack = tokens->tokens.raw();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) joined += it->text;
    }
    return joined;
}

// The stretch that a definition of \arraystretch gives; 1.0 for none.
double stretch_of(const macro_expander::StoredMacro* macro) {
    if (!macro) return 1.0;
    return read_finite_decimal(replacement_text(*macro)).value_or(1.0);
}

}  // namespace

std::optional<double> read_finite_decimal(std::string_view text) {
    if (!is_decimal_notation(text)) return std::nullopt;
    const std::optional<double> value = number_text::parse_decimal(text);
    // Too many digits for a double read as infinity.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

double arraystretch_from_macro(const macro_expander::MacroNamespace& macros) {
    constexpr std::string_view kName = "\\arraystretch";
    // Where no definition the parse made may have the name, the built-in macro of the process
    // is the one in force, and it never changes: its stretch is read once.
    if (macros.process_builtin_in_force(kName)) {
        static const double builtin = stretch_of(macro_expander::BUILTINS.find(kName).get());
        return builtin;
    }
    return stretch_of(macros.find(kName));
}

}  // namespace morva_parser::environments

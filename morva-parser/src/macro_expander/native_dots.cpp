/*
 * Chooses how \dots and its variants expand by looking at the token that follows, which is never
 * popped. \dots expands that token once and then maps it through the name tables and the math
 * symbol groups to one of \dotsc, \dotsb, \dotsi, \dotsx or \dotso, whose text is lexed and read
 * again as a macro. \dotso, \dotsc and \cdots emit their dots, followed by a thin space "\," when
 * the next token closes a list.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "morva-font/src/symbols.hpp"
#include "morva-parser/src/macro_expander/native_macros.hpp"

namespace morva_parser::macro_expander::natives {

namespace {

using morva_font::symbols::Group;

// A linear search, which serves the fixed tables here.
template <std::size_t N>
bool names_include(const std::array<std::string_view, N>& names, std::string_view text) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

// Names after which \dots are centred like the dots between binary operators or relations.
constexpr std::array<std::string_view, 30> kBinaryDotsNames = {
    "\\DOTSB",
    "\\coprod",
    "\\bigvee",
    "\\bigwedge",
    "\\biguplus",
    "\\bigcap",
    "\\bigcup",
    "\\prod",
    "\\sum",
    "\\bigotimes",
    "\\bigoplus",
    "\\bigodot",
    "\\bigsqcup",
    "\\And",
    "\\longrightarrow",
    "\\Longrightarrow",
    "\\longleftarrow",
    "\\Longleftarrow",
    "\\longleftrightarrow",
    "\\Longleftrightarrow",
    "\\mapsto",
    "\\longmapsto",
    "\\hookrightarrow",
    "\\doteq",
    "\\mathbin",
    "\\mathrel",
    "\\relbar",
    "\\Relbar",
    "\\xrightarrow",
    "\\xleftarrow",
};

constexpr std::array<std::string_view, 7> kIntegralDotsNames = {
    "\\DOTSI", "\\int", "\\oint", "\\iint", "\\iiint", "\\iiiint", "\\idotsint",
};

bool takes_binary_dots(std::string_view text) {
    // A one-character operator or relation such as "+" or "<" counts as binary without a
    // symbol-table lookup.
    if (text.size() == 1 && std::string_view("*+-:<=>").find(text[0]) != std::string_view::npos) {
        return true;
    }
    // Every name that starts with \not counts, \not itself included.
    if (text.starts_with("\\not") || names_include(kBinaryDotsNames, text)) return true;
    // Otherwise the math-mode symbol table decides: only the Bin and Rel groups take centred dots,
    // and a name it does not know does not.
    const auto symbol = morva_font::symbols::get_symbol(text, Mode::Math);
    return symbol && (symbol->group == Group::Bin || symbol->group == Group::Rel);
}

// The first test that holds wins. A token that matches none, such as a letter or the end of the
// input, gives \dotso.
std::string_view dots_variant(std::string_view next) {
    if (next == ",") return "\\dotsc";
    if (takes_binary_dots(next)) return "\\dotsb";
    if (names_include(kIntegralDotsNames, next)) return "\\dotsi";
    if (next == "\\DOTSX") return "\\dotsx";
    return "\\dotso";
}

// Tokens after which the dots end a list and a thin space separates them from it.
constexpr std::array<std::string_view, 18> kClosingTokens = {
    "$",        ")",        "]",        ";",        ".",        "\\}",
    "\\bigr",   "\\Bigr",   "\\biggr",  "\\Biggr",  "\\rceil",  "\\right",
    "\\rbrack", "\\rbrace", "\\rangle", "\\rfloor", "\\rgroup", "\\rmoustache",
};

// The comma counts as closing for \dotso and \cdots, but not for \dotsc.
bool dotsc_space_after(std::string_view next, bool comma_closes) {
    return (comma_closes && next == ",") || names_include(kClosingTokens, next);
}

Result<StackTokens> dots_with_space(MacroExpander& expander, std::string_view dots,
                                    bool comma_closes) {
    const bool space = dotsc_space_after(expander.future().text, comma_closes);
    std::string text(dots);
    if (space) text += "\\,";
    return expander.lex_generated(std::move(text));
}

}  // namespace

Result<StackTokens> dots(MacroExpander& expander) {
    // The one-step expansion below runs inside the expander's depth guard.
    MORVA_ENTER_DEPTH(guard, expander.depth_state);
    // The next token is expanded once, so a macro after \dots is judged by the start of its
    // expansion rather than by its own name.
    MORVA_TRY_STATUS(expander.expand_once());
    return MacroExpander::lex_string_to_stack_tokens(dots_variant(expander.future().text),
                                                     expander.budget);
}

Result<StackTokens> dotso(MacroExpander& expander) {
    return dots_with_space(expander, "\\ldots", true);
}

Result<StackTokens> dotsc(MacroExpander& expander) {
    return dots_with_space(expander, "\\ldots", false);
}

Result<StackTokens> cdots(MacroExpander& expander) {
    return dots_with_space(expander, "\\@cdots", true);
}

}  // namespace morva_parser::macro_expander::natives

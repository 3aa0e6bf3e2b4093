/*
 * Splits fenced code into coloured runs with a small hand-written tokenizer. The text is first
 * decoded into code points, each with its byte offset. The scan then takes one token at a time: a
 * quoted string, a comment to the end of the line, a number, or a word. A word is coloured as a
 * keyword of the fence's language, a builtin, or a function name. Every other code point is a
 * token of one in the plain code colour. Each token's byte length goes to RunBuilder, which joins
 * neighbours of equal colour and weight, so the runs cover the whole text without gaps.
 */
#include "src/preview/highlight.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "morva-types/src/utf8.hpp"
#include "src/preview/typography.hpp"

namespace quillora_desk::preview {

namespace {

// Keywords match whole words exactly and case-sensitively, so "none" is not "None".
constexpr std::array<std::string_view, 20> PYTHON_KEYWORDS = {
    "if",   "as",   "or",   "in",   "def",   "for",   "and",   "not",    "elif",   "else",
    "from", "with", "None", "True", "class", "while", "False", "return", "import", "lambda"};
constexpr std::array<std::string_view, 20> SCRIPT_KEYWORDS = {
    "if",     "let",    "var",    "for",    "new",      "else",     "from",
    "this",   "type",   "const",  "while",  "class",    "async",    "await",
    "return", "import", "export", "typeof", "function", "interface"};
constexpr std::array<std::string_view, 28> RUST_KEYWORDS = {
    "fn",    "if",    "let",   "mut",   "pub",   "for",    "use",    "mod",   "dyn",   "impl",
    "enum",  "else",  "loop",  "move",  "self",  "Self",   "match",  "while", "trait", "const",
    "async", "await", "where", "crate", "super", "struct", "return", "static"};
// Checked for every language, including ones with no keyword list, after the keywords; so "None"
// in Python stays a keyword.
constexpr std::array<std::string_view, 10> BUILTINS = {
    "Ok", "log", "vec", "Err", "Some", "None", "print", "format", "println", "console"};

// Any other language, and an unlabelled fence, gets an empty list: no keywords, only builtins,
// numbers, strings and comments.
std::span<const std::string_view> keywords_for(std::string_view lang) {
    if (lang == "python" || lang == "py") return PYTHON_KEYWORDS;
    if (lang == "javascript" || lang == "typescript" || lang == "js" || lang == "ts")
        return SCRIPT_KEYWORDS;
    if (lang == "rust") return RUST_KEYWORDS;
    return {};
}

bool contains(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_letter_category(utf8proc_category_t c) {
    return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT ||
           c == UTF8PROC_CATEGORY_LM || c == UTF8PROC_CATEGORY_LO || c == UTF8PROC_CATEGORY_NL;
}

// ASCII letters are tested directly; any other code point counts as a letter by its Unicode
// category, letter numbers included.
bool is_alphabetic(std::uint32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    return is_letter_category(utf8proc_category(static_cast<utf8proc_int32_t>(cp)));
}

// Letters, digits and the marks that continue a word in scripts with vowel signs.
bool continues_word(std::uint32_t cp) {
    if (cp == '_' || (cp >= '0' && cp <= '9') || is_alphabetic(cp)) return true;
    if (cp < 0x80) return false;
    const auto c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    return c == UTF8PROC_CATEGORY_ND || c == UTF8PROC_CATEGORY_NO || c == UTF8PROC_CATEGORY_MN ||
           c == UTF8PROC_CATEGORY_MC;
}

struct Char {
    std::uint32_t cp;
    std::size_t offset;  // byte offset in the code text
};

std::vector<Char> decode(std::string_view code) {
    std::vector<Char> chars;
    // Each code point takes at least one byte, so the byte count bounds the number of characters.
    chars.reserve(code.size());
    for (std::size_t pos = 0; pos < code.size();) {
        const auto [cp, n] = morva_types::utf8::decode(code, pos);
        chars.push_back({cp, pos});
        pos += n;
    }
    return chars;
}

class RunBuilder {
  public:
    void add(std::size_t len, ui::Hsla color, float weight) {
        // Merging here means a long plain stretch, decoded one code point at a time, becomes a
        // single run.
        if (len == 0) return;
        if (!runs_.empty() && runs_.back().color == color && runs_.back().font.weight == weight) {
            runs_.back().len += len;
            return;
        }
        ui::TextRun run;
        run.len = len;
        run.font = ui::Font{std::string(CODE_FONT), weight, ui::FontStyle::Normal};
        run.color = color;
        runs_.push_back(std::move(run));
    }
    std::vector<ui::TextRun> take() { return std::move(runs_); }

  private:
    std::vector<ui::TextRun> runs_;
};

}  // namespace

std::vector<ui::TextRun> highlight(std::string_view code, std::string_view lang,
                                   const theme::Theme& theme) {
    const std::vector<Char> chars = decode(code);
    const std::span<const std::string_view> keywords = keywords_for(lang);
    // An unlabelled fence also treats "#" as a comment.
    const bool hash_comments = lang.empty() || lang.starts_with("py");
    const std::size_t n = chars.size();
    // Index n maps to the end of the text, so a token reaching the end gets its full byte length.
    const auto byte_at = [&](std::size_t i) { return i < n ? chars[i].offset : code.size(); };
    const auto is = [&](std::size_t i, char c) {
        return i < n && chars[i].cp == static_cast<unsigned char>(c);
    };
    const auto line_end = [&](std::size_t i) {
        while (i < n && chars[i].cp != '\n') ++i;
        return i;
    };

    RunBuilder runs;
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t cp = chars[i].cp;
        std::size_t end = i + 1;
        ui::Hsla color = theme.code_text;
        float weight = 400;
        if (cp == '"' || cp == '\'') {
            while (end < n && chars[end].cp != cp) end += chars[end].cp == '\\' ? 2 : 1;
            end = std::min(end + 1, n);
            color = theme.code_string;
        } else if (cp == '/' && is(i + 1, '/')) {
            end = line_end(i);
            color = theme.code_comment;
        } else if (cp == '#' && hash_comments) {
            end = line_end(i);
            color = theme.code_comment;
        } else if (cp >= '0' && cp <= '9') {
            // Dots are taken freely, so "1.2.3" is one number.
            while (end < n &&
                   ((chars[end].cp >= '0' && chars[end].cp <= '9') || chars[end].cp == '.'))
                ++end;
            color = theme.code_number;
        } else if (cp == '_' || is_alphabetic(cp)) {
            while (end < n && continues_word(chars[end].cp)) ++end;
            const std::string_view word = code.substr(byte_at(i), byte_at(end) - byte_at(i));
            if (contains(keywords, word)) {
                color = theme.code_keyword;
            } else if (contains(BUILTINS, word)) {
                color = theme.code_builtin;
            } else if (is(end, '(')) {
                color = theme.code_function;
                weight = 600;
            }
        }
        runs.add(byte_at(end) - byte_at(i), color, weight);
        i = end;
    }
    return runs.take();
}

}  // namespace quillora_desk::preview

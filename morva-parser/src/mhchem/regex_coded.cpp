#include "morva-parser/src/mhchem/regex_coded.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace morva_parser::mhchem::regex {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "\s" on an ASCII character: the blank, the tab, the line feed, the vertical tab, the form
// feed and the carriage return.
bool is_ascii_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t digits_from(std::string_view s, std::size_t i) {
    std::size_t n = 0;
    while (i + n < s.size() && is_digit(s[i + n])) ++n;
    return n;
}

std::size_t sign_length(std::string_view s) {
    return !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
}

// Where a run of "\s" that starts at `i` ends; kCodedAskEngine when a character beyond ASCII
// stops it, which may be a blank of its own.
std::size_t spaces_from(std::string_view s, std::size_t i) {
    while (i < s.size() && is_ascii_space(s[i])) ++i;
    if (i < s.size() && !is_ascii(s[i])) return kCodedAskEngine;
    return i;
}

// Whether `literal`, which is not empty, starts `s`: its first byte is compared first, which
// answers most tries.
bool starts_with_literal(std::string_view s, std::string_view literal) {
    return !s.empty() && s[0] == literal[0] && s.starts_with(literal);
}

// The length of the first of `literals` that starts `s`.
std::size_t first_literal(std::string_view s, std::initializer_list<std::string_view> literals) {
    for (const std::string_view literal : literals) {
        if (starts_with_literal(s, literal)) return literal.size();
    }
    return kCodedNoMatch;
}

// "^\s$": one blank and nothing after it.
std::size_t one_space_alone(std::string_view s) {
    if (s.empty()) return kCodedNoMatch;
    if (!is_ascii(s[0])) return kCodedAskEngine;
    return s.size() == 1 && is_ascii_space(s[0]) ? 1 : kCodedNoMatch;
}

// "^(?:\\pm|\$\\pm\$|\+-|\+\/-)".
std::size_t plus_minus(std::string_view s) {
    return first_literal(s, {"\\pm", "$\\pm$", "+-", "+/-"});
}

// What "(?=\s|$|-?[0-9])" answers at `i`: 1 yes, 0 no, -1 for the engine to tell.
int blank_end_or_number_at(std::string_view s, std::size_t i) {
    if (i == s.size()) return 1;
    const char c = s[i];
    if (!is_ascii(c)) return -1;
    if (is_ascii_space(c) || is_digit(c)) return 1;
    return c == '-' && i + 1 < s.size() && is_digit(s[i + 1]) ? 1 : 0;
}

// The first of `literals`, in the order the engine tries them, that starts `s` and after which
// `follows` holds (1 yes, 0 no, -1 for the engine to tell).
template <class Follows>
std::size_t first_literal_before(std::string_view s,
                                 std::initializer_list<std::string_view> literals,
                                 Follows follows) {
    for (const std::string_view literal : literals) {
        if (!starts_with_literal(s, literal)) continue;
        const int after = follows(s, literal.size());
        if (after < 0) return kCodedAskEngine;
        if (after > 0) return literal.size();
    }
    return kCodedNoMatch;
}

// "^(?:\+|(?:[\-=<>]|<<|>>|\\approx|\$\\approx\$)(?=\s|$|-?[0-9]))".
std::size_t operator_sign(std::string_view s) {
    if (s.starts_with('+')) return 1;
    return first_literal_before(s, {"-", "=", "<", ">", "<<", ">>", "\\approx", "$\\approx$"},
                                blank_end_or_number_at);
}

// What "(?=$|[\s,;\)\]\}])" answers at `i`, as blank_end_or_number_at does.
int blank_end_or_closer_at(std::string_view s, std::size_t i) {
    if (i == s.size()) return 1;
    const char c = s[i];
    if (!is_ascii(c)) return -1;
    return is_ascii_space(c) || std::string_view(",;)]}").find(c) != std::string_view::npos;
}

// "^(?:v|\(v\)|\^|\(\^\))(?=$|[\s,;\)\]\}])".
std::size_t arrow_up_down(std::string_view s) {
    return first_literal_before(s, {"v", "(v)", "^", "(^)"}, blank_end_or_closer_at);
}

// "^-(?=[\s_},;\]/]|$|\([a-z]+\))": a hyphen that ends a part.
std::size_t final_hyphen(std::string_view s) {
    if (!s.starts_with('-')) return kCodedNoMatch;
    if (s.size() == 1) return 1;
    const char c = s[1];
    if (!is_ascii(c)) return kCodedAskEngine;
    if (is_ascii_space(c) || std::string_view("_},;]/").find(c) != std::string_view::npos) return 1;
    if (c != '(') return kCodedNoMatch;
    std::size_t i = 2;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i > 2 && i < s.size() && s[i] == ')') return 1;
    return i < kCodedReach ? kCodedNoMatch : kCodedAskEngine;
}

// "^\s(?=[A-Z\\$])": a blank before a capital, a backslash or a dollar.
std::size_t space_before_capital(std::string_view s) {
    if (s.empty()) return kCodedNoMatch;
    if (!is_ascii(s[0])) return kCodedAskEngine;
    if (!is_ascii_space(s[0]) || s.size() < 2) return kCodedNoMatch;
    const char c = s[1];
    return (c >= 'A' && c <= 'Z') || c == '\\' || c == '$' ? 1 : kCodedNoMatch;
}

// "^(?:\\\{|\[|\()" and "^(?:\)|\]|\\\})".
std::size_t opening_bracket(std::string_view s) {
    return first_literal(s, {"\\{", "[", "("});
}
std::size_t closing_bracket(std::string_view s) {
    return first_literal(s, {")", "]", "\\}"});
}

// "^\([a-z]{1,3}(?=[\),])": the opening of a state of aggregation. Giving a letter back puts
// a letter where ")" or "," must stand, so the greedy count is the only one that can match.
std::size_t aggregation_opening(std::string_view s) {
    if (!s.starts_with('(')) return kCodedNoMatch;
    std::size_t letters = 0;
    while (letters < 3 && 1 + letters < s.size() && s[1 + letters] >= 'a' && s[1 + letters] <= 'z')
        ++letters;
    const std::size_t end = 1 + letters;
    return letters > 0 && end < s.size() && (s[end] == ')' || s[end] == ',') ? end : kCodedNoMatch;
}

// "0" after `i` blanks at the end of `s`, for the oxidation numbers "\pm 0" and "$\pm$ 0".
std::size_t zero_at_end(std::string_view s, std::size_t i) {
    const std::size_t zero = spaces_from(s, i);
    if (zero == kCodedAskEngine) return kCodedAskEngine;
    if (zero + 1 == s.size() && s[zero] == '0') return s.size();
    return zero < kCodedReach ? kCodedNoMatch : kCodedAskEngine;
}

// An oxidation number that is the whole text: a sign and a Roman numeral ("d-oxidation$" also
// takes no sign and one blank after it), or plus-minus zero.
std::size_t oxidation_number(std::string_view s, bool lenient) {
    std::size_t i = sign_length(s);
    if (i > 0 || lenient) {
        if (lenient && i < s.size()) {
            if (!is_ascii(s[i])) return kCodedAskEngine;
            if (is_ascii_space(s[i])) ++i;
        }
        std::size_t end = i;
        while (end < s.size() && std::string_view("IVX").find(s[end]) != std::string_view::npos)
            ++end;
        if (end > i && end == s.size()) return end;
        if (end >= kCodedReach) return kCodedAskEngine;  // a miss found far in
    }
    if (s.starts_with("\\pm")) return zero_at_end(s, 3);
    if (s.starts_with("$\\pm$")) return zero_at_end(s, 5);
    return kCodedNoMatch;
}
std::size_t oxidation_strict(std::string_view s) {
    return oxidation_number(s, false);
}
std::size_t oxidation_lenient(std::string_view s) {
    return oxidation_number(s, true);
}

// "^(?:<->|<-->|->|<-|<=>>|<<=>|<=>|[\x{2192}\x{27F6}\x{21CC}])".
std::size_t arrow(std::string_view s) {
    return first_literal(
        s, {"<->", "<-->", "->", "<-", "<=>>", "<<=>", "<=>", "\u2192", "\u27F6", "\u21CC"});
}

// "^\s*[*.]\s*". A miss after a long run of blanks is left to the engine (see kCodedReach).
std::size_t star_or_dot(std::string_view s) {
    const std::size_t before = spaces_from(s, 0);
    if (before == kCodedAskEngine || before >= kCodedReach) return kCodedAskEngine;
    if (before == s.size() || (s[before] != '*' && s[before] != '.')) return kCodedNoMatch;
    return spaces_from(s, before + 1);
}

// "^(?:[0-9]{1,2}[spdfgh]|[0-9]{0,2}sp)(?=$|[^a-zA-Z])". Both counts of digits are greedy, and
// giving a digit back only puts a digit where a letter must stand, so each alternative has
// one way to match.
std::size_t orbital(std::string_view s) {
    const std::size_t digits = std::min<std::size_t>(digits_from(s, 0), 2);
    const auto ends_word = [&](std::size_t i) { return i == s.size() || !is_ascii_letter(s[i]); };
    constexpr std::string_view kShells = "spdfgh";
    if (digits > 0 && digits < s.size() && kShells.find(s[digits]) != std::string_view::npos &&
        ends_word(digits + 1)) {
        return digits + 1;
    }
    if (s.substr(digits).starts_with("sp") && ends_word(digits + 2)) return digits + 2;
    return kCodedNoMatch;
}

// "^(?:\^(?=_)|\_(?=\^)|[\^_]$)": a caret before an underscore, an underscore before a caret,
// or either alone.
std::size_t script_pair(std::string_view s) {
    if (s.empty() || (s[0] != '^' && s[0] != '_')) return kCodedNoMatch;
    if (s.size() == 1) return 1;
    const char other = s[0] == '^' ? '_' : '^';
    return s[1] == other ? 1 : kCodedNoMatch;
}

// "[0-9]+(?:[,.][0-9]+)?" at `i`, with `marks` the decimal marks; kCodedNoMatch without a digit.
std::size_t decimal_at(std::string_view s, std::size_t i, std::string_view marks) {
    const std::size_t whole = digits_from(s, i);
    if (whole == 0) return kCodedNoMatch;
    std::size_t end = i + whole;
    if (end < s.size() && marks.find(s[end]) != std::string_view::npos) {
        const std::size_t fraction = digits_from(s, end + 1);
        if (fraction > 0) end += 1 + fraction;
    }
    return end;
}

// "^[+\-]?(?:[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\.[0-9]+))". Without the sign neither alternative
// can start on it, so a sign is always taken.
std::size_t number(std::string_view s) {
    const std::size_t start = sign_length(s);
    if (const std::size_t end = decimal_at(s, start, ",."); end != kCodedNoMatch) return end;
    if (start < s.size() && s[start] == '.') {
        const std::size_t fraction = digits_from(s, start + 1);
        if (fraction > 0) return start + 1 + fraction;
    }
    return kCodedNoMatch;
}

// "^[+\-]?[0-9]+(?:[.,][0-9]+)?".
std::size_t number_with_digits(std::string_view s) {
    return decimal_at(s, sign_length(s), ".,");
}

// The bytes of a subject as coded matching reads them, with the furthest place read: the end of
// the subject reads as a NUL, which no class of these expressions takes.
class Reading {
  public:
    explicit Reading(std::string_view s) : s_(s) {}
    char at(std::size_t i) {
        reach_ = std::max(reach_, i);
        return i < s_.size() ? s_[i] : '\0';
    }
    std::size_t digits_from(std::size_t i) {
        std::size_t n = 0;
        while (is_digit(at(i + n))) ++n;
        return n;
    }
    // Whether "\s*[A-Z]" matches at `i`: none when a character beyond ASCII may be a blank.
    std::optional<bool> capital_ahead(std::size_t i) {
        const std::size_t end = spaces_from(s_, i);
        if (end == kCodedAskEngine) return std::nullopt;
        const char c = at(end);
        return c >= 'A' && c <= 'Z';
    }
    std::size_t reach() const { return reach_; }

  private:
    std::string_view s_;
    std::size_t reach_ = 0;
};

bool is_lowercase(char c) {
    return c >= 'a' && c <= 'z';
}

// The number of "amount" at the start: "(1/2)", or "1/2", "$n$/2", "n/2", "0.5", ".5" or "2", each
// maybe signed, in the order the expression tries them; its end, or kCodedNoMatch.
std::size_t amount_number(Reading& r) {
    if (r.at(0) == '(') {
        // "\([+\-]?[0-9]+\/[0-9]+\)", the one alternative that opens with a bracket.
        const std::size_t start = r.at(1) == '+' || r.at(1) == '-' ? 2 : 1;
        const std::size_t whole = r.digits_from(start);
        if (whole == 0 || r.at(start + whole) != '/') return kCodedNoMatch;
        const std::size_t under = r.digits_from(start + whole + 1);
        const std::size_t end = start + whole + 1 + under;
        return under > 0 && r.at(end) == ')' ? end + 1 : kCodedNoMatch;
    }
    const std::size_t start = r.at(0) == '+' || r.at(0) == '-' ? 1 : 0;
    // "(?:[0-9]+|\$[a-z]\$|[a-z])\/[0-9]+"
    const std::size_t whole = r.digits_from(start);
    std::size_t over = start + whole;
    if (whole == 0) {
        if (r.at(start) == '$' && is_lowercase(r.at(start + 1)) && r.at(start + 2) == '$') {
            over = start + 3;
        } else if (is_lowercase(r.at(start))) {
            over = start + 1;
        }
    }
    if (over > start && r.at(over) == '/') {
        if (const std::size_t under = r.digits_from(over + 1); under > 0) return over + 1 + under;
    }
    // "[0-9]+[.,][0-9]+", "\.[0-9]+" and "[0-9]+".
    const char after = r.at(start + whole);
    if (after == '.' || after == ',') {
        const std::size_t fraction = r.digits_from(start + whole + 1);
        if (fraction > 0 && (whole > 0 || after == '.')) return start + whole + 1 + fraction;
    }
    return whole > 0 ? start + whole : kCodedNoMatch;
}

// The "amount" before a formula: a number with maybe a letter before a capital, a letter alone
// before a capital, or a plus that no blank follows.
std::size_t amount(std::string_view s) {
    Reading r(s);
    std::size_t end = amount_number(r);
    if (end == kCodedNoMatch) {
        // "[+\-]?[a-z](?=\s*[A-Z])"
        const std::size_t start = r.at(0) == '+' || r.at(0) == '-' ? 1 : 0;
        if (is_lowercase(r.at(start))) {
            const std::optional<bool> capital = r.capital_ahead(start + 1);
            if (!capital) return kCodedAskEngine;
            if (*capital) end = start + 1;
        }
    } else if (is_lowercase(r.at(end))) {
        // "(?:[a-z](?=\s*[A-Z]))?"
        const std::optional<bool> capital = r.capital_ahead(end + 1);
        if (!capital) return kCodedAskEngine;
        if (*capital) ++end;
    }
    if (end == kCodedNoMatch && r.at(0) == '+') {
        // "\+(?!\s)"
        const char next = r.at(1);
        if (!is_ascii(next)) return kCodedAskEngine;
        if (!is_ascii_space(next)) end = 1;
    }
    // What was read far beyond the match, or far in for a miss, is left to the engine.
    const std::size_t base = end == kCodedNoMatch ? 0 : end;
    if (r.reach() >= base + kCodedReach) return kCodedAskEngine;
    return end;
}

struct Coded {
    std::string_view pattern;
    CodedMatcher matcher;
};

constexpr std::array<Coded, 18> kCoded{{
    {R"(^\s$)", &one_space_alone},
    {R"(^(?:\\pm|\$\\pm\$|\+-|\+\/-))", &plus_minus},
    {R"(^(?:\+|(?:[\-=<>]|<<|>>|\\approx|\$\\approx\$)(?=\s|$|-?[0-9])))", &operator_sign},
    {R"(^(?:<->|<-->|->|<-|<=>>|<<=>|<=>|[\x{2192}\x{27F6}\x{21CC}]))", &arrow},
    {R"(^\s*[*.]\s*)", &star_or_dot},
    {R"(^(?:[0-9]{1,2}[spdfgh]|[0-9]{0,2}sp)(?=$|[^a-zA-Z]))", &orbital},
    {R"(^(?:\^(?=_)|\_(?=\^)|[\^_]$))", &script_pair},
    {R"(^[+\-]?(?:[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\.[0-9]+)))", &number},
    {R"(^[+\-]?[0-9]+(?:[.,][0-9]+)?)", &number_with_digits},
    {R"(^(?:v|\(v\)|\^|\(\^\))(?=$|[\s,;\)\]\}]))", &arrow_up_down},
    {R"(^-(?=[\s_},;\]/]|$|\([a-z]+\)))", &final_hyphen},
    {R"(^\s(?=[A-Z\\$]))", &space_before_capital},
    {R"(^(?:\\\{|\[|\())", &opening_bracket},
    {R"(^(?:\)|\]|\\\}))", &closing_bracket},
    {R"(^\([a-z]{1,3}(?=[\),]))", &aggregation_opening},
    {R"(^(?:[+-][IVX]+|\\pm\s*0|\$\\pm\$\s*0)$)", &oxidation_strict},
    {R"(^(?:[+-]?\s?[IVX]+|\\pm\s*0|\$\\pm\$\s*0)$)", &oxidation_lenient},
    {R"(^(?:(?:(?:\([+\-]?[0-9]+\/[0-9]+\)|[+\-]?(?:[0-9]+|\$[a-z]\$|[a-z])\/[0-9]+|[+\-]?[0-9]+[.,][0-9]+|[+\-]?\.[0-9]+|[+\-]?[0-9]+)(?:[a-z](?=\s*[A-Z]))?)|[+\-]?[a-z](?=\s*[A-Z])|\+(?!\s)))",
     &amount},
}};

}  // namespace

CodedMatcher coded_matcher(std::string_view pattern) {
    for (const Coded& coded : kCoded) {
        if (coded.pattern == pattern) return coded.matcher;
    }
    return nullptr;
}

std::vector<std::string_view> coded_patterns() {
    std::vector<std::string_view> texts;
    for (const Coded& coded : kCoded) texts.push_back(coded.pattern);
    return texts;
}

}  // namespace morva_parser::mhchem::regex

#include "morva-parser/src/mhchem/patterns.hpp"

#include <algorithm>
#include <array>

#include "morva-types/src/fatal.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::patterns {

namespace {

using data::HandWritten;
using error::MhchemError;

// A hit built where the result keeps it: the token is moved once, not through an optional
// and then the result.
MatchResult found(MatchToken token, std::string_view remainder) {
    return MatchResult(std::in_place, std::in_place, std::move(token), remainder);
}

// ---- The expressions of the hand-written matchers, compiled on first use. ----

#define MHCHEM_CONSTANT_REGEX(function, text)                                      \
    const regex::Regex& function() {                                               \
        static const regex::Regex compiled = regex::Regex::compile_built_in(text); \
        return compiled;                                                           \
    }

MHCHEM_CONSTANT_REGEX(re_cmd_brace, R"(^\\[a-zA-Z]+\{)")
MHCHEM_CONSTANT_REGEX(re_before_brace, R"(^(?=\{))")
MHCHEM_CONSTANT_REGEX(re_agg_open, R"(^\([a-z]{1,3}(?=[\),]))")
MHCHEM_CONSTANT_REGEX(re_soa_alt, R"(^(?:\((?:\\ca\s?)?\$[amothc]\$\)))")
MHCHEM_CONSTANT_REGEX(re_formula_paren_only, R"(^\([a-z]+\)$)")
MHCHEM_CONSTANT_REGEX(re_soa_remainder, R"(^($|[\s,;\)\]\}]))")
// Anchored at both ends, like every other pattern whose name ends in "$": a formula part must
// be the whole rest, so "eq" in K_{eq} is read as a word, not as two italic letters.
MHCHEM_CONSTANT_REGEX(
    re_formula_main,
    R"(^(?:[a-z]|(?:[0-9\ \+\-\,\.\(\)]+[a-z])+[0-9\ \+\-\,\.\(\)]*|(?:[a-z][0-9\ \+\-\,\.\(\)]+)+[a-z]?)$)")
MHCHEM_CONSTANT_REGEX(
    re_amount_main,
    R"(^(?:(?:(?:\([+\-]?[0-9]+\/[0-9]+\)|[+\-]?(?:[0-9]+|\$[a-z]\$|[a-z])\/[0-9]+|[+\-]?[0-9]+[.,][0-9]+|[+\-]?\.[0-9]+|[+\-]?[0-9]+)(?:[a-z](?=\s*[A-Z]))?)|[+\-]?[a-z](?=\s*[A-Z])|\+(?!\s)))")
MHCHEM_CONSTANT_REGEX(
    re_amount_dollar,
    R"(^\$(?:\(?[+\-]?(?:[0-9]*[a-z]?[+\-])?[0-9]*[a-z](?:[+\-][0-9]*[a-z]?)?\)?|\+|-)\$$)")
MHCHEM_CONSTANT_REGEX(
    re_neg_pow,
    R"(^(\+\-|\+\/\-|\+|\-|\\pm\s?)?([0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\.[0-9]+)?)\^([+\-]?[0-9]+|\{[+\-]?[0-9]+\}))")
MHCHEM_CONSTANT_REGEX(
    re_sci,
    R"(^(\+\-|\+\/\-|\+|\-|\\pm\s?)?([0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\.[0-9]+))?(\((?:[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\.[0-9]+))\))?(?:([eE]|\s*(\*|x|\\times|\x{00D7})\s*10\^)([+\-]?[0-9]+|\{[+\-]?[0-9]+\}))?)")

#undef MHCHEM_CONSTANT_REGEX

// ---- Groups. ----

struct Group {
    std::string_view text;
    std::string_view remainder;
};

// Where the end delimiter matches at `pos`: its length, or none. An empty literal never ends
// a group.
std::optional<std::size_t> end_at(std::string_view input, std::size_t pos, const Delimiter& end,
                                  std::uint64_t* looked) {
    if (const auto* literal = std::get_if<std::string_view>(&end)) {
        if (literal->empty() || input.size() - pos < literal->size()) return std::nullopt;
        if (input.compare(pos, literal->size(), *literal) != 0) return std::nullopt;
        return literal->size();
    }
    return prefix_len(input.substr(pos), end, looked);
}

using ByteSet = regex::Regex::ByteSet;

bool has_byte(const ByteSet& set, unsigned char byte) {
    return (set[byte >> 6] >> (byte & 63)) & 1;
}

// The bytes at which a scan for `end` must stop: the braces and the bytes the end can start
// with, when those are known and all ASCII (so that every stop is a character's start).
std::optional<ByteSet> stop_bytes(const Delimiter& end) {
    ByteSet stops{};
    for (const unsigned char brace : {'{', '}'})
        stops[brace >> 6] |= std::uint64_t{1} << (brace & 63);
    if (const auto* literal = std::get_if<std::string_view>(&end)) {
        if (!literal->empty()) {
            const auto first = static_cast<unsigned char>(literal->front());
            stops[first >> 6] |= std::uint64_t{1} << (first & 63);
        }
        return stops;
    }
    const auto starts = std::get<const regex::Regex*>(end)->first_bytes();
    if (!starts || (*starts)[2] != 0 || (*starts)[3] != 0) return std::nullopt;
    for (std::size_t i = 0; i < stops.size(); ++i) stops[i] |= (*starts)[i];
    return stops;
}

// How far a scan that stopped at `reach` looked beyond the first window, which is charged.
void add_looked(std::uint64_t* looked, std::size_t reach) {
    if (looked && reach > regex::Regex::kFirstWindow) *looked += reach - regex::Regex::kFirstWindow;
}

Result<std::optional<Group>> find_group(std::string_view input, const GroupSpec& spec,
                                        std::uint64_t* looked) {
    using Found = std::optional<Group>;
    if (!spec.beg_excl.empty()) {
        if (!input.starts_with(spec.beg_excl)) return Found();
        input.remove_prefix(spec.beg_excl.size());
    }
    const auto opening = prefix_len(input, spec.beg_incl, looked);
    if (!opening) return Found();
    std::size_t pos = *opening;
    if (pos >= input.size()) return Found();

    const bool end_included = !spec.end_incl.empty();
    const Delimiter end = end_included ? Delimiter(spec.end_incl) : spec.end_excl;
    // Between the bytes that can matter the scan skips ahead without asking the end.
    const std::optional<ByteSet> stops = stop_bytes(end);
    std::size_t depth = 0;
    while (pos < input.size()) {
        if (const auto length = end_at(input, pos, end, looked); length && depth == 0) {
            add_looked(looked, pos + *length);
            const std::size_t text_end = end_included ? pos + *length : pos;
            return Found(Group{input.substr(0, text_end), input.substr(pos + *length)});
        }
        const char c = input[pos];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0) {
                add_looked(looked, pos);
                return std::unexpected(MhchemError(MhchemError::ExtraClose{}));
            }
            --depth;
        }
        if (stops) {
            ++pos;
            while (pos < input.size() && !has_byte(*stops, static_cast<unsigned char>(input[pos])))
                ++pos;
            continue;
        }
        const std::size_t step = morva_types::utf8::sequence_length(input, pos);
        pos += step == 0 ? 1 : step;
    }
    add_looked(looked, input.size());
    return Found();
}

// ---- The table of hand-written group matchers. ----

constexpr std::string_view kNone;

struct GroupMatcher {
    GroupSpec first;
    std::optional<GroupSpec> second;
    bool combine = false;
};

GroupSpec spec(std::string_view beg_excl, Delimiter beg_incl, std::string_view end_incl,
               Delimiter end_excl) {
    return GroupSpec{beg_excl, beg_incl, end_incl, end_excl};
}

const GroupSpec kBraced{kNone, Delimiter("{"), "}", Delimiter(kNone)};
const GroupSpec kBracedInner{"{", Delimiter(kNone), kNone, Delimiter("}")};

GroupMatcher make_group_matcher(HandWritten which) {
    const Delimiter cmd(&re_cmd_brace());
    switch (which) {
        case HandWritten::Braces:
            return {kBraced, {}, false};
        case HandWritten::BracesInner:
            return {spec("{", kNone, kNone, "}"), {}, false};
        case HandWritten::Dollars:
            return {spec(kNone, "$", "$", kNone), {}, false};
        case HandWritten::DollarBracesInner:
            return {spec("${", kNone, kNone, "}$"), {}, false};
        case HandWritten::DollarsInner:
            return {spec("$", kNone, kNone, "$"), {}, false};
        case HandWritten::BracketsInner:
            return {spec("[", kNone, kNone, "]"), {}, false};
        case HandWritten::SupBracesInner:
            return {spec("^{", kNone, kNone, "}"), {}, false};
        case HandWritten::SubBracesInner:
            return {spec("_{", kNone, kNone, "}"), {}, false};
        case HandWritten::SupDollars:
            return {spec("^", "$", "$", kNone), {}, false};
        case HandWritten::SubDollars:
            return {spec("_", "$", "$", kNone), {}, false};
        case HandWritten::Command:
            return {spec(kNone, cmd, "}", kNone), {}, false};
        case HandWritten::SupCommand:
            return {spec("^", cmd, "}", kNone), {}, false};
        case HandWritten::SubCommand:
            return {spec("_", cmd, "}", kNone), {}, false};
        case HandWritten::Command2:
            return {spec(kNone, cmd, "}", kNone), kBraced, true};
        case HandWritten::SupCommand2:
            return {spec("^", cmd, "}", kNone), kBraced, true};
        case HandWritten::SubCommand2:
            return {spec("_", cmd, "}", kNone), kBraced, true};
        case HandWritten::CeInner:
            return {spec("\\ce{", kNone, kNone, "}"), {}, false};
        case HandWritten::BondInner:
            return {spec("\\bond{", kNone, kNone, "}"), {}, false};
        case HandWritten::Color0Inner:
            return {spec("\\color{", kNone, kNone, "}"), {}, false};
        case HandWritten::Frac:
            return {spec("\\frac{", kNone, kNone, "}"), kBracedInner, false};
        case HandWritten::Overset:
            return {spec("\\overset{", kNone, kNone, "}"), kBracedInner, false};
        case HandWritten::Underset:
            return {spec("\\underset{", kNone, kNone, "}"), kBracedInner, false};
        case HandWritten::Underbrace:
            return {spec("\\underbrace{", kNone, kNone, "}_"), kBracedInner, false};
        case HandWritten::Color1:
            return {spec("\\color{", kNone, kNone, "}"), kBracedInner, false};
        case HandWritten::Color2:
            return {spec("\\color", "\\", kNone, &re_before_brace()), kBracedInner, false};
        default:
            morva_types::morva_fatal("mhchem: a group matcher asked of a matcher of no groups");
    }
}

bool is_group_matcher(HandWritten which) {
    return which < HandWritten::Amount;
}

// The group matchers, made once: a match asks for one at nearly every step.
const GroupMatcher& group_matcher(HandWritten which) {
    static const auto matchers = [] {
        std::array<GroupMatcher, static_cast<std::size_t>(HandWritten::Amount)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = make_group_matcher(static_cast<HandWritten>(i));
        }
        return made;
    }();
    return matchers[static_cast<std::size_t>(which)];
}

// ---- The other six. ----

MatchResult no_match() {
    return std::optional<PatternHit>();
}

MatchResult text_hit(std::string_view input, std::size_t length) {
    return found(MatchToken::text(input.substr(0, length)), input.substr(length));
}

MatchResult match_amount(std::string_view input, Charges& charges) {
    // Anchored, so that its leftmost match is at the start; mostly answered by code.
    if (const auto m = re_amount_main().search_leading(input, charges.lookahead())) {
        return text_hit(input, m->whole.end);
    }
    auto dollars =
        find_observe_groups(input, group_matcher(HandWritten::Dollars).first, {}, false, charges);
    if (!dollars || !*dollars) return dollars;
    const std::string_view text = (*dollars)->token.as_text()->view();
    const auto whole = re_amount_dollar().match_at_start(text, charges.lookahead());
    if (!whole || whole->whole.end != text.size()) return no_match();
    return dollars;
}

// What every match of the formula expression needs: a lowercase letter, and nothing but the
// bytes its classes take. Most texts offered to it are digits (a subscript's "2"), which this
// turns away without a call into the engine.
bool may_be_formula(std::string_view input) {
    constexpr std::string_view kOthers = "0123456789 +-,.()";
    bool letter = false;
    for (const char c : input) {
        if (c >= 'a' && c <= 'z') {
            letter = true;
        } else if (kOthers.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return letter;
}

MatchResult match_formula(std::string_view input, Charges& charges) {
    if (!may_be_formula(input)) return no_match();
    if (re_formula_paren_only().match_at_start(input, charges.lookahead())) return no_match();
    if (const auto m = re_formula_main().match_at_start(input, charges.lookahead()))
        return text_hit(input, m->whole.end);
    return no_match();
}

// What RE_SOA_REMAINDER answers at the start of `rest`: its end, a blank or one of ",;)]}"
// follows. Only a character beyond ASCII, which may be a blank, is left to the expression.
bool ends_state_of_aggregation(std::string_view rest, Charges& charges) {
    if (rest.empty()) return true;
    const char c = rest[0];
    if (static_cast<unsigned char>(c) >= 0x80) {
        return re_soa_remainder().match_at_start(rest, charges.lookahead()).has_value();
    }
    return c == ' ' || (c >= '\t' && c <= '\r') ||
           std::string_view(",;)]}").find(c) != std::string_view::npos;
}

MatchResult match_state_of_aggregation(std::string_view input, Charges& charges) {
    const GroupSpec open{kNone, Delimiter(&re_agg_open()), ")", Delimiter(kNone)};
    auto group = find_observe_groups(input, open, {}, false, charges);
    if (!group) return group;
    if (*group && ends_state_of_aggregation((*group)->remainder, charges)) {
        return group;
    }
    if (const auto m = re_soa_alt().match_at_start(input, charges.lookahead())) {
        return text_hit(input, m->whole.end);
    }
    return no_match();
}

// A capture search whose groups, in order, are the token's texts.
MatchResult match_groups(std::string_view input, const regex::Regex& expression, std::size_t groups,
                         bool empty_is_no_match, Charges& charges) {
    const auto m = expression.match_at_start(input, charges.lookahead());
    if (!m || (empty_is_no_match && m->whole.size() == 0)) return no_match();
    MatchToken::List list;
    for (std::size_t i = 1; i <= groups; ++i) {
        list.items[list.count++] = m->group(input, i).value_or(std::string_view());
    }
    return found(MatchToken{list}, input.substr(m->whole.end));
}

// ---- The two number expressions, read by code. ----

// What reading a number expression by code answers: its groups (empty when unset) and the
// length of its match, no match, or that only the engine can tell.
struct NumberRead {
    enum class Answer { Hit, Miss, AskEngine };
    Answer answer = Answer::Miss;
    std::array<std::string_view, 6> groups{};
    std::size_t end = 0;
};

constexpr std::size_t kNowhere = std::string_view::npos;

char byte_at(std::string_view s, std::size_t i) {
    return i < s.size() ? s[i] : '\0';
}
bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// The end of the run of digits from `i`.
std::size_t digits_end(std::string_view s, std::size_t i) {
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i;
}
// Where "[0-9]+(?:[,.][0-9]+)?" or else "[0-9]*\.[0-9]+" ends from `i`, taken as far as they
// go: `i` when neither matches.
std::size_t decimal_end(std::string_view s, std::size_t i) {
    const std::size_t digits = digits_end(s, i);
    const char separator = byte_at(s, digits);
    if (separator == '.' || (separator == ',' && digits > i)) {
        const std::size_t fraction = digits_end(s, digits + 1);
        if (fraction > digits + 1) return fraction;
    }
    return digits;
}
// Where "([+\-]?[0-9]+|\{[+\-]?[0-9]+\})" ends from `i`, or kNowhere.
std::size_t exponent_end(std::string_view s, std::size_t i) {
    const auto signed_digits = [&](std::size_t from) {
        if (byte_at(s, from) == '+' || byte_at(s, from) == '-') ++from;
        const std::size_t end = digits_end(s, from);
        return end > from ? end : kNowhere;
    };
    if (const std::size_t end = signed_digits(i); end != kNowhere) return end;
    if (byte_at(s, i) != '{') return kNowhere;
    const std::size_t end = signed_digits(i + 1);
    return end != kNowhere && byte_at(s, end) == '}' ? end + 1 : kNowhere;
}
// The lengths that "(\+\-|\+\/\-|\+|\-|\\pm\s?)?" can take at the start, in the order the
// engine tries them, the group left out last (length 0).
std::size_t sign_lengths(std::string_view s, std::array<std::size_t, 6>& lengths) {
    std::size_t count = 0;
    if (s.starts_with("+-")) lengths[count++] = 2;
    if (s.starts_with("+/-")) lengths[count++] = 3;
    if (s.starts_with('+') || s.starts_with('-')) lengths[count++] = 1;
    if (s.starts_with("\\pm")) {
        if (is_blank(byte_at(s, 3))) lengths[count++] = 4;
        lengths[count++] = 3;
    }
    lengths[count++] = 0;
    return count;
}
// Only texts within the engine's first window, all ASCII, are read by code: there the engine
// looks at nothing that is charged, and its blanks are the ASCII ones.
bool read_by_code(std::string_view s) {
    return s.size() <= regex::Regex::kFirstWindow && std::all_of(s.begin(), s.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x80;
           });
}

// "(-)(9)^(-9)": a sign, a number, "^" and an exponent.
NumberRead read_negative_power(std::string_view s) {
    NumberRead read;
    if (!read_by_code(s)) {
        read.answer = NumberRead::Answer::AskEngine;
        return read;
    }
    std::array<std::size_t, 6> signs{};
    const std::size_t count = sign_lengths(s, signs);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t sign = signs[k];
        // Only the number taken as far as it goes can stand before "^", which is no digit.
        const std::size_t caret = decimal_end(s, sign);
        if (byte_at(s, caret) != '^') continue;
        const std::size_t end = exponent_end(s, caret + 1);
        if (end == kNowhere) continue;
        read.answer = NumberRead::Answer::Hit;
        read.groups[0] = s.substr(0, sign);
        read.groups[1] = s.substr(sign, caret - sign);
        read.groups[2] = s.substr(caret + 1, end - caret - 1);
        read.end = end;
        return read;
    }
    return read;
}

// Where the "times ten to the" of "(?:([eE]|\s*(\*|x|\\times|\x{00D7})\s*10\^)(...))" ends from
// `i` (the end of its first group), its operator's span in `op`; kNowhere when it does not
// stand there.
std::size_t times_ten_end(std::string_view s, std::size_t i, std::size_t& op, std::size_t& op_end) {
    if (byte_at(s, i) == 'e' || byte_at(s, i) == 'E') {
        op = op_end = i;
        return i + 1;
    }
    op = i;
    while (is_blank(byte_at(s, op))) ++op;
    if (byte_at(s, op) == '*' || byte_at(s, op) == 'x') {
        op_end = op + 1;
    } else if (s.substr(op).starts_with("\\times")) {
        op_end = op + 6;
    } else {
        return kNowhere;
    }
    std::size_t ten = op_end;
    while (is_blank(byte_at(s, ten))) ++ten;
    return s.substr(ten).starts_with("10^") ? ten + 3 : kNowhere;
}

// "(-)(9.,9)(e)(99)": every part optional, so that each is taken where it stands, as far as it
// goes; a match of nothing is no match.
NumberRead read_scientific(std::string_view s) {
    NumberRead read;
    if (!read_by_code(s)) {
        read.answer = NumberRead::Answer::AskEngine;
        return read;
    }
    std::array<std::size_t, 6> signs{};
    (void)sign_lengths(s, signs);
    std::size_t at = signs[0];
    read.groups[0] = s.substr(0, at);
    const std::size_t number = decimal_end(s, at);
    read.groups[1] = s.substr(at, number - at);
    at = number;
    if (byte_at(s, at) == '(') {
        const std::size_t inner = decimal_end(s, at + 1);
        if (inner > at + 1 && byte_at(s, inner) == ')') {
            read.groups[2] = s.substr(at, inner + 1 - at);
            at = inner + 1;
        }
    }
    std::size_t op = 0, op_end = 0;
    if (const std::size_t base = times_ten_end(s, at, op, op_end); base != kNowhere) {
        if (const std::size_t end = exponent_end(s, base); end != kNowhere) {
            read.groups[3] = s.substr(at, base - at);
            read.groups[4] = s.substr(op, op_end - op);
            read.groups[5] = s.substr(base, end - base);
            at = end;
        }
    }
    if (at == 0) return read;
    read.answer = NumberRead::Answer::Hit;
    read.end = at;
    return read;
}

// A number expression, read by code where it can be and else by the engine.
MatchResult match_number(HandWritten which, std::string_view input, Charges& charges) {
    const bool power = which == HandWritten::NegativePower;
    const NumberRead read = power ? read_negative_power(input) : read_scientific(input);
    switch (read.answer) {
        case NumberRead::Answer::Miss:
            return no_match();
        case NumberRead::Answer::Hit: {
            MatchToken::List list;
            list.count = power ? 3 : 6;
            std::copy_n(read.groups.begin(), list.count, list.items.begin());
            return found(MatchToken{list}, input.substr(read.end));
        }
        case NumberRead::Answer::AskEngine:
            break;
    }
    return match_number_by_engine(which, input, charges);
}

MatchToken pair(std::string_view first, std::string_view second) {
    MatchToken::List list;
    list.items[0] = first;
    list.items[1] = second;
    list.count = 2;
    return MatchToken{list};
}

MatchResult match_hand_written(HandWritten which, std::string_view input, Charges& charges) {
    if (is_group_matcher(which)) {
        const GroupMatcher& matcher = group_matcher(which);
        return find_observe_groups(input, matcher.first, matcher.second, matcher.combine, charges);
    }
    switch (which) {
        case HandWritten::Amount:
            return match_amount(input, charges);
        case HandWritten::Formula:
            return match_formula(input, charges);
        case HandWritten::StateOfAggregation:
            return match_state_of_aggregation(input, charges);
        case HandWritten::NegativePower:
        case HandWritten::Scientific:
            return match_number(which, input, charges);
        default:
            morva_types::morva_fatal("mhchem: a hand-written matcher without its routine");
    }
}

// The text of a span of the input.
std::string_view span_text(std::string_view input, const regex::Span& span) {
    return std::string_view(input.data() + span.start, span.size());
}

MatchResult match_table(const regex::Regex& expression, std::string_view input,
                        std::uint64_t* looked) {
    const auto m = expression.search_leading(input, looked);
    if (!m) return no_match();
    const std::string_view remainder(input.data() + m->whole.end, input.size() - m->whole.end);
    if (m->second && m->second->size() > 0) {
        const std::string_view first = m->first ? span_text(input, *m->first) : std::string_view();
        return found(pair(first, span_text(input, *m->second)), remainder);
    }
    const std::string_view token = span_text(input, m->first ? *m->first : m->whole);
    return found(MatchToken::text(token), remainder);
}

}  // namespace

MatchResult match_number_by_engine(HandWritten which, std::string_view input, Charges& charges) {
    if (which == HandWritten::NegativePower) {
        return match_groups(input, re_neg_pow(), 3, false, charges);
    }
    return match_groups(input, re_sci(), 6, true, charges);
}

std::optional<std::size_t> prefix_len(std::string_view text, const Delimiter& delimiter,
                                      std::uint64_t* looked) {
    if (const auto* literal = std::get_if<std::string_view>(&delimiter)) {
        if (!text.starts_with(*literal)) return std::nullopt;
        return literal->size();
    }
    const auto m = std::get<const regex::Regex*>(delimiter)->match_at_start(text, looked);
    if (!m) return std::nullopt;
    return m->whole.end;
}

MatchToken MatchToken::list(std::span<const std::string_view> texts) {
    List list;
    list.count = std::min(texts.size(), List::kMaxTexts);
    std::copy_n(texts.begin(), list.count, list.items.begin());
    return MatchToken{list};
}

MatchResult find_observe_groups(std::string_view input, const GroupSpec& first,
                                const std::optional<GroupSpec>& second, bool combine,
                                Charges& charges) {
    auto group = find_group(input, first, charges.lookahead());
    if (!group) return std::unexpected(std::move(group).error());
    if (!*group) return no_match();
    if (!second) {
        return found(MatchToken::text((*group)->text), (*group)->remainder);
    }
    auto next = find_group((*group)->remainder, *second, charges.lookahead());
    if (!next) return std::unexpected(std::move(next).error());
    if (!*next) return no_match();
    if (!combine) return found(pair((*group)->text, (*next)->text), (*next)->remainder);
    // The second group starts where the first one's remainder does, so the two texts are
    // neighbours in the input and their join is a slice of it; it is charged as joining them.
    const std::string_view first_text = (*group)->text;
    const std::string_view second_text = (*next)->text;
    MHCHEM_TRY_STATUS(
        charges.charge(Cost{0, first_text.size() + second_text.size(), 0}, "formatted text"));
    const std::string_view joined(first_text.data(), first_text.size() + second_text.size());
    return found(MatchToken{MatchToken::Text{joined, true}}, (*next)->remainder);
}

MatchResult find_observe_groups(std::string_view input, const GroupSpec& first,
                                const std::optional<GroupSpec>& second, bool combine,
                                const ExpansionBudget& budget) {
    Charges charges(budget);
    return find_observe_groups(input, first, second, combine, charges);
}

MatchResult match_pattern(const data::MhchemData& data, const data::PatternRef& ref,
                          std::string_view name, std::string_view input, Charges& charges) {
    switch (ref.kind) {
        case data::PatternRef::Kind::HandWritten:
            return match_hand_written(ref.hand, input, charges);
        case data::PatternRef::Kind::Table:
            return match_table(data.table[ref.table_index].regex, input, charges.lookahead());
        case data::PatternRef::Kind::Unknown:
            break;
    }
    return error::fail("mhchem bug P: unknown pattern (" + std::string(name) + ")");
}

namespace {

regex::Regex::ByteSet byte_set(std::initializer_list<unsigned char> bytes) {
    regex::Regex::ByteSet set{};
    for (const unsigned char b : bytes) set[b >> 6] |= std::uint64_t{1} << (b & 63);
    return set;
}

// The first byte of a group matcher's opening, which is always literal text.
std::optional<regex::Regex::ByteSet> group_first_bytes(const GroupSpec& first) {
    if (!first.beg_excl.empty()) return byte_set({static_cast<unsigned char>(first.beg_excl[0])});
    if (const auto* literal = std::get_if<std::string_view>(&first.beg_incl)) {
        if (literal->empty()) return std::nullopt;
        return byte_set({static_cast<unsigned char>((*literal)[0])});
    }
    return std::get<const regex::Regex*>(first.beg_incl)->first_bytes();
}

}  // namespace

std::optional<regex::Regex::ByteSet> first_bytes(const data::MhchemData& data,
                                                 const data::PatternRef& ref) {
    switch (ref.kind) {
        case data::PatternRef::Kind::Table:
            return data.table[ref.table_index].regex.first_bytes();
        case data::PatternRef::Kind::Unknown:
            return std::nullopt;
        case data::PatternRef::Kind::HandWritten:
            break;
    }
    if (is_group_matcher(ref.hand)) return group_first_bytes(group_matcher(ref.hand).first);
    switch (ref.hand) {
        case HandWritten::Amount: {
            auto set = re_amount_main().first_bytes();
            if (set) (*set)['$' >> 6] |= std::uint64_t{1} << ('$' & 63);
            return set;
        }
        case HandWritten::Formula:
            return re_formula_main().first_bytes();
        case HandWritten::StateOfAggregation:
            return byte_set({'('});
        default:
            return std::nullopt;  // every part of the number expressions is optional
    }
}

MatchResult match_pattern(const data::MhchemData& data, const data::PatternRef& ref,
                          std::string_view name, std::string_view input,
                          const ExpansionBudget& budget) {
    Charges charges(budget);
    return match_pattern(data, ref, name, input, charges);
}

MatchResult match_pattern(const data::MhchemData& data, std::string_view name,
                          std::string_view input, Charges& charges) {
    return match_pattern(data, data.resolve_pattern(name), name, input, charges);
}

MatchResult match_pattern(const data::MhchemData& data, std::string_view name,
                          std::string_view input, const ExpansionBudget& budget) {
    Charges charges(budget);
    return match_pattern(data, name, input, charges);
}

}  // namespace morva_parser::mhchem::patterns

#include "morva-parser/src/mhchem/known_courses.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/regex.hpp"
#include "morva-parser/src/mhchem/texify.hpp"

namespace morva_parser::mhchem::engine {

namespace {

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_digit);
}

[[gnu::noinline]] Status out_of_steps() {
    return error::fail(std::string(kStepLimitMessage));
}

// The loop of a run takes a step before each pass over the transitions. Inline: a known course
// takes a few for each character, and the message is made only when the steps run out.
[[gnu::always_inline]] inline Status step(const RuntimeCtx& ctx) {
    if (ctx.charges.step()) [[likely]] {
        return {};
    }
    return out_of_steps();
}

// What the actions "copy" and "rm" add for a piece of the input, to a list of nodes or to a
// part of a formula that is written as it is made: there charged as in a list, and written
// inline, as the steps of a course mostly write.
Status copy(const RuntimeCtx& ctx, NodeList& out, std::string_view piece) {
    return ctx.add_value_copy(out, piece);
}
Status upright(const RuntimeCtx& ctx, NodeList& out, std::string_view letters) {
    return ctx.add_p1_copy(out, NodeKind::Rm, letters);
}
[[gnu::always_inline]] inline Status copy(const RuntimeCtx& ctx, const texify::WrittenTo& out,
                                          std::string_view piece) {
    MHCHEM_TRY_STATUS(ctx.charge_value_copy(piece));
    texify::write_text_now(out, piece);
    return {};
}
[[gnu::always_inline]] inline Status upright(const RuntimeCtx& ctx, const texify::WrittenTo& out,
                                             std::string_view letters) {
    MHCHEM_TRY_STATUS(ctx.charge_typed_with_copy(NodeKind::Rm, "p1", letters));
    texify::write_upright_now(out, letters);
    return {};
}

// "9,9" over digits: in its one state "else" copies a digit a step, and "empty" ends the run.
template <class Out>
Status digits_run(const RuntimeCtx& ctx, std::string_view digits, Out& out) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
        MHCHEM_TRY_STATUS(step(ctx));
        MHCHEM_TRY_STATUS(copy(ctx, out, digits.substr(i, 1)));
    }
    return step(ctx);
}

// The action "9,9" over digits: a run of its own, with the level and the charge for its input
// that every run takes before its first step.
template <class Out>
Status digits_action(const RuntimeCtx& ctx, std::string_view digits, Out& out) {
    auto level = stack_safety::DepthGuard::enter(ctx.depth);
    if (!level) return error::fail(stack_safety::kRecursionLimitMessage);
    MHCHEM_TRY_STATUS(ctx.charges.charge_bytes(1, digits.size(), "text append"));
    return digits_run(ctx, digits, out);
}

// A name of up to kMostPacked letters as a number, its bytes one after the other: two names are
// equal exactly when their numbers are, which are compared in a few instructions.
constexpr std::size_t kMostPacked = 7;
constexpr std::uint64_t packed(std::string_view name) {
    std::uint64_t number = 0;
    for (const char c : name) number = number << 8 | static_cast<unsigned char>(c);
    return number;
}

// The Greek letters that the expression "letters" takes as letters when written as commands,
// packed and sorted for a binary search.
constexpr auto kGreekNames = [] {
    constexpr std::string_view kNames[] = {
        "alpha",  "beta",    "gamma", "delta", "epsilon", "zeta",    "eta",   "theta", "iota",
        "kappa",  "lambda",  "mu",    "nu",    "xi",      "omicron", "pi",    "rho",   "sigma",
        "tau",    "upsilon", "phi",   "chi",   "psi",     "omega",   "Gamma", "Delta", "Theta",
        "Lambda", "Xi",      "Pi",    "Sigma", "Upsilon", "Phi",     "Psi",   "Omega"};
    std::array<std::uint64_t, std::size(kNames)> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = packed(kNames[i]);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}();

// The Greek letter that "letters" takes at the start of `text` (a backslash there), in a text
// without blanks or braces: the backslash and a Greek name that no letter follows (with one, it
// is the name of another command); its length, 0 for none.
std::size_t greek_letter_length(std::string_view text) {
    const std::string_view name(text.begin() + 1,
                                std::find_if_not(text.begin() + 1, text.end(), is_letter));
    if (name.size() > kMostPacked ||
        !std::binary_search(kGreekNames.begin(), kGreekNames.end(), packed(name))) {
        return 0;
    }
    return name.size() + 1;
}
// The run of ASCII and Greek letters at the start of `text`, all that "letters" takes there.
std::size_t letters_length(std::string_view text) {
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && is_letter(text[at])) ++at;
        if (at == text.size() || text[at] != '\\') return at;
        const std::size_t greek = greek_letter_length(text.substr(at));
        if (greek == 0) return at;
        at += greek;
    }
}

bool is_element_byte(char c) {
    return is_letter(c) || is_digit(c) || c == '(' || c == ')' || c == '[' || c == ']';
}
// Whether every character of `text` that is no ASCII letter, digit or bracket begins a Greek
// letter.
[[gnu::noinline]] bool only_greek_besides(std::string_view text) {
    auto at = std::find_if_not(text.begin(), text.end(), is_element_byte);
    while (at != text.end()) {
        if (*at != '\\') return false;
        const std::size_t greek =
            greek_letter_length(text.substr(static_cast<std::size_t>(at - text.begin())));
        if (greek == 0) return false;
        at = std::find_if_not(at + static_cast<std::ptrdiff_t>(greek), text.end(), is_element_byte);
    }
    return true;
}
// "o" over letters (Greek letter commands among them), digits and brackets. In state "0",
// "else" (the only transition that a text without "/" can meet first) moves to "*" unread;
// there "letters" takes a run of letters as an upright node, "else2" copies any other of these
// characters, and "empty" ends the run.
bool is_element_text(std::string_view text) {
    // Mostly no Greek letter, and so no backslash.
    return std::all_of(text.begin(), text.end(), is_element_byte) || only_greek_besides(text);
}
template <class Out>
Status element_run(const RuntimeCtx& ctx, std::string_view text, Out& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    while (!text.empty()) {
        MHCHEM_TRY_STATUS(step(ctx));
        if (!is_letter(text[0]) && text[0] != '\\') {
            MHCHEM_TRY_STATUS(copy(ctx, out, text.substr(0, 1)));
            text.remove_prefix(1);
            continue;
        }
        std::size_t run = static_cast<std::size_t>(
            std::find_if_not(text.begin(), text.end(), is_letter) - text.begin());
        // Greek letters are rare, and only they begin with a backslash.
        if (run < text.size() && text[run] == '\\') run = letters_length(text);
        MHCHEM_TRY_STATUS(upright(ctx, out, text.substr(0, run)));
        text.remove_prefix(run);
    }
    return step(ctx);
}

// "a" over digits: "else" moves to "*" unread, where "else2" copies a digit a step.
template <class Out>
Status amount_run(const RuntimeCtx& ctx, std::string_view digits, Out& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    for (std::size_t i = 0; i < digits.size(); ++i) {
        MHCHEM_TRY_STATUS(step(ctx));
        MHCHEM_TRY_STATUS(copy(ctx, out, digits.substr(i, 1)));
    }
    return step(ctx);
}

// "pq" over digits: "else" moves to "*" unread, where "-9.,9" takes them all for "9,9".
template <class Out>
Status index_run(const RuntimeCtx& ctx, std::string_view digits, Out& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    MHCHEM_TRY_STATUS(step(ctx));
    MHCHEM_TRY_STATUS(digits_action(ctx, digits, out));
    return step(ctx);
}

// "bd" over digits and then a sign, or one of them: "else" moves to "*" unread, where
// "-9.,9 no missing 0" takes the digits for "9,9" and "else2" copies the sign.
bool is_charge_text(std::string_view text) {
    const bool signed_ = text.ends_with('+') || text.ends_with('-');
    return all_digits(signed_ ? text.substr(0, text.size() - 1) : text);
}
template <class Out>
Status charge_run(const RuntimeCtx& ctx, std::string_view text, Out& out) {
    const bool signed_ = text.ends_with('+') || text.ends_with('-');
    const std::string_view digits = signed_ ? text.substr(0, text.size() - 1) : text;
    MHCHEM_TRY_STATUS(step(ctx));
    if (!digits.empty()) {
        MHCHEM_TRY_STATUS(step(ctx));
        MHCHEM_TRY_STATUS(digits_action(ctx, digits, out));
    }
    if (signed_) {
        MHCHEM_TRY_STATUS(step(ctx));
        MHCHEM_TRY_STATUS(copy(ctx, out, text.substr(text.size() - 1)));
    }
    return step(ctx);
}

// "pu-9,9" over digits with at most one decimal point. In "0", "else" gathers a digit a step
// ("text="), and the point or the end hands them to "output-0"; the point is copied, and in
// "o" the digits after it are gathered the same way up to the end's "output-o".
bool is_decimal_text(std::string_view text) {
    return std::count(text.begin(), text.end(), '.') <= 1 &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '.'; });
}
Status gather_digits(const RuntimeCtx& ctx, std::string_view digits, Buffer& buffer) {
    std::optional<std::string>& gathered = buffer[Field::text_];
    for (std::size_t i = 0; i < digits.size(); ++i) {
        MHCHEM_TRY_STATUS(step(ctx));
        if (!gathered) gathered.emplace();
        MHCHEM_TRY_STATUS(ctx.append(*gathered, digits.substr(i, 1)));
    }
    return {};
}
Status output_digits(const RuntimeCtx& ctx, Buffer& buffer, actions::DigitsSide side,
                     NodeList& out) {
    return actions::pu99_out(ctx, buffer, side, out);
}
Status decimal_run(const RuntimeCtx& ctx, std::string_view text, NodeList& out) {
    Buffer buffer;
    const std::size_t point = text.find('.');
    MHCHEM_TRY_STATUS(gather_digits(ctx, text.substr(0, point), buffer));
    MHCHEM_TRY_STATUS(step(ctx));
    MHCHEM_TRY_STATUS(output_digits(ctx, buffer, actions::DigitsSide::BeforeMarker, out));
    if (point == std::string_view::npos) return {};
    MHCHEM_TRY_STATUS(copy(ctx, out, text.substr(point, 1)));
    MHCHEM_TRY_STATUS(gather_digits(ctx, text.substr(point + 1), buffer));
    MHCHEM_TRY_STATUS(step(ctx));
    return output_digits(ctx, buffer, actions::DigitsSide::AfterMarker, out);
}

// "pu" over a unit of letters alone: in "0" and then in "d", "else" gathers a letter a step
// ("d="), and "empty" hands the unit to the output of a quantity. "pu-2" over the same: in "0"
// and then in "1", "else" gathers a letter a step ("rm="), and "empty" hands them to its output.
bool is_letters_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_letter);
}
Status letters_run(const RuntimeCtx& ctx, std::string_view letters, data::KnownCourse course,
                   NodeList& out) {
    Buffer buffer;
    const bool unit = course == data::KnownCourse::Unit;
    std::optional<std::string>& gathered = buffer[unit ? Field::d : Field::rm];
    for (std::size_t i = 0; i < letters.size(); ++i) {
        MHCHEM_TRY_STATUS(step(ctx));
        if (!gathered) gathered.emplace();
        MHCHEM_TRY_STATUS(ctx.append(*gathered, letters.substr(i, 1)));
    }
    MHCHEM_TRY_STATUS(step(ctx));
    return unit ? actions::pu_output(ctx, buffer, out) : actions::pu2_output(ctx, buffer, out);
}

// "pu" over a quantity: a number of digits, with one decimal point between digits or none, and
// a unit of letters after one blank ("298.15 K", "6 mol"). In "0" the number is read by
// "(-)(9.,9)(e)(99)" (the number's group alone) and handed to "enumber", moving to "a"; there
// "space" passes the blank, and "else" begins the unit with a space node ("space") and its first
// letter ("d="), moving to "d", where "else" gathers a letter a step; "empty" hands the unit to
// the output of a quantity.
bool is_quantity_text(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank + 1 == text.size()) return false;
    const std::string_view number = text.substr(0, blank);
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const bool digits = !whole.empty() && all_digits(whole) &&
                        (point == std::string_view::npos ||
                         (point + 1 < number.size() && all_digits(number.substr(point + 1))));
    return digits && is_letters_text(text.substr(blank + 1));
}
[[gnu::noinline]] Status quantity_run(const RuntimeCtx& ctx, std::string_view text, NodeList& out) {
    const std::size_t blank = text.find(' ');
    MHCHEM_TRY_STATUS(step(ctx));
    patterns::MatchToken::List number;
    number.count = 6;
    number.items[1] = text.substr(0, blank);
    MHCHEM_TRY_STATUS(actions::pu_enumber(ctx, patterns::MatchToken{number}, out));
    MHCHEM_TRY_STATUS(step(ctx));
    Buffer buffer;
    const std::string_view unit = text.substr(blank + 1);
    for (std::size_t i = 0; i < unit.size(); ++i) {
        MHCHEM_TRY_STATUS(step(ctx));
        if (i == 0) MHCHEM_TRY_STATUS(ctx.add_fixed(out, NodeKind::PuSpace1));
        MHCHEM_TRY_STATUS(
            actions::cat(ctx, buffer, Field::d, patterns::MatchToken::text(unit.substr(i, 1))));
    }
    MHCHEM_TRY_STATUS(step(ctx));
    return actions::pu_output(ctx, buffer, out);
}

// "ce" over a lone element of letters ("A", "HA", "\\Delta", "h\\nu") that no transition before
// "letters" can take: one that begins with a capital or a Greek letter, or with one small letter
// before a Greek one (a small letter before another ASCII letter may begin an upright entity
// such as "pH", an orbital such as "sp" or an amount). In state "0", "else" clears
// "beginsWithBond" (never set yet) and goes on to "letters", which gathers the whole text as the
// element ("o=") and moves to "o"; there "empty" hands it to the output.
bool is_lone_element_text(std::string_view text) {
    if (text.empty()) return false;
    const char first = text[0];
    const bool may_be_lone =
        first == '\\' || (first >= 'A' && first <= 'Z') || (text.size() > 1 && text[1] == '\\');
    return may_be_lone && letters_length(text) == text.size();
}
// The run of digits at the start of `text`.
std::size_t digits_length(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), is_digit) -
                                    text.begin());
}
// A lone formula: such an element, then runs of digits and of letters in turn ("H2O", "NH3",
// "C6H12O6"). In "o" a run of digits ("digits") is gathered as the subscript ("q=") and moves to
// "q"; there a run of letters ("letters") hands the element before to the output and gathers
// the next one ("o="), back in "o". No transition before those two can take a digit in "o" or
// a letter in "q".
[[gnu::noinline]] bool is_lone_formula_with_greek(std::string_view text) {
    const std::size_t element = letters_length(text);
    if (element == 0 || !is_lone_element_text(text.substr(0, element))) return false;
    for (std::size_t at = element; at < text.size();) {
        const std::size_t digits = digits_length(text.substr(at));
        if (digits == 0) return false;
        at += digits;
        if (at == text.size()) break;
        const std::size_t letters = letters_length(text.substr(at));
        if (letters == 0) return false;
        at += letters;
    }
    return true;
}
bool is_sign(char c) {
    return c == '+' || c == '-';
}
// The charge that may end a formula of ASCII letters and digits: a sign alone ("H+", "OH-"), or
// after "^" digits, a sign or digits and a sign ("Fe^3", "MnO4^-", "SO4^2-").
bool is_formula_charge(std::string_view charge) {
    if (charge.size() == 1) return is_sign(charge[0]);
    if (charge[0] != '^') return false;
    const std::size_t digits = digits_length(charge.substr(1));
    const std::size_t rest = charge.size() - 1 - digits;
    return digits > 0 ? rest == 0 || (rest == 1 && is_sign(charge.back()))
                      : rest == 1 && is_sign(charge.back());
}
bool is_lone_formula_text(std::string_view text) {
    // Mostly ASCII letters and digits after a capital, which are such runs in turn, perhaps with
    // a charge; a backslash may begin a Greek letter.
    if (text.empty()) return false;
    const char first = text[0];
    if (first >= 'A' && first <= 'Z') {
        const auto other = std::find_if_not(text.begin() + 1, text.end(),
                                            [](char c) { return is_letter(c) || is_digit(c); });
        if (other == text.end()) return true;
        if (*other != '\\') {
            return is_formula_charge(text.substr(static_cast<std::size_t>(other - text.begin())));
        }
    } else if (first != '\\' && (text.size() < 2 || text[1] != '\\')) {
        return false;
    }
    return is_lone_formula_with_greek(text);
}
// The charge of a lone formula, in "o" after its element or in "q" after its count. A sign alone:
// "+" takes it as the charge, "d= kv" in "o" and "d=" in "q", moving to "d" or "qd"; "-$" hands
// it to "charge or bond", which takes it as the charge, and then to the output. After "^", "^a"
// takes the digits or the sign after it the same way as "+" does, and in "d" or "qd" "+" or "-$"
// adds a sign after digits ("d="). The end's output, in either state, follows.
Status formula_charge(const RuntimeCtx& ctx, std::string_view charge, bool counted, Buffer& buffer,
                      NodeList& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    if (charge == "-") {
        MHCHEM_TRY(nodes,
                   actions::ce_charge_or_bond(ctx, buffer, patterns::MatchToken::text(charge)));
        texify::append_nodes(out, nodes);
        return actions::ce_output_into(ctx, buffer, std::nullopt, out);
    }
    std::string_view first = charge;
    if (charge[0] == '^') {
        const std::size_t digits = digits_length(charge.substr(1));
        first = charge.substr(1, digits > 0 ? digits : 1);
    }
    const patterns::MatchToken token = patterns::MatchToken::text(first);
    if (counted) {
        MHCHEM_TRY_STATUS(actions::cat(ctx, buffer, Field::d, token));
    } else {
        MHCHEM_TRY(text, actions::owned_token(ctx, token));
        MHCHEM_TRY(kind, ctx.text("kv"));
        buffer[Field::d] = std::move(text);
        buffer[Field::dType] = std::move(kind);
    }
    const std::string_view sign = charge.substr(std::min(charge.size(), first.size() + 1));
    if (charge[0] != '^' || sign.empty()) return {};
    MHCHEM_TRY_STATUS(step(ctx));
    return actions::cat(ctx, buffer, Field::d, patterns::MatchToken::text(sign));
}
// The element and the counts of a formula of letters and digits, after the step in which
// "letters" takes its first element ("o="); `counted` tells whether it ends in "q".
Status formula_groups(const RuntimeCtx& ctx, std::string_view formula, Buffer& buffer,
                      NodeList& out, bool& counted) {
    std::size_t run = letters_length(formula);
    MHCHEM_TRY_STATUS(
        actions::cat(ctx, buffer, Field::o, patterns::MatchToken::text(formula.substr(0, run))));
    counted = false;
    for (formula.remove_prefix(run); !formula.empty(); formula.remove_prefix(run)) {
        MHCHEM_TRY_STATUS(step(ctx));
        run = digits_length(formula);
        counted = run > 0;
        if (counted) {
            MHCHEM_TRY_STATUS(actions::cat(ctx, buffer, Field::q,
                                           patterns::MatchToken::text(formula.substr(0, run))));
            continue;
        }
        run = letters_length(formula);
        MHCHEM_TRY_STATUS(actions::ce_output_into(ctx, buffer, std::nullopt, out));
        MHCHEM_TRY_STATUS(actions::cat(ctx, buffer, Field::o,
                                       patterns::MatchToken::text(formula.substr(0, run))));
    }
    return {};
}
// Apart from the courses' dispatch, which most runs of "ce" leave at once: the frame of the run,
// with its buffer, is made only where one is.
[[gnu::noinline]] Status lone_formula_run(const RuntimeCtx& ctx, std::string_view text,
                                          NodeList& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    Buffer buffer;
    const std::size_t charge = std::min(text.find_first_of("+-^"), text.size());
    bool counted = false;
    MHCHEM_TRY_STATUS(formula_groups(ctx, text.substr(0, charge), buffer, out, counted));
    if (charge < text.size()) {
        MHCHEM_TRY_STATUS(formula_charge(ctx, text.substr(charge), counted, buffer, out));
    }
    MHCHEM_TRY_STATUS(step(ctx));
    return actions::ce_output_into(ctx, buffer, std::nullopt, out);
}

// A reaction of species, each an amount of digits or none, a formula of ASCII letters and digits
// after a capital, or the electron "e", a charge or none and a state of aggregation or none
// ("(aq)"), perhaps marked as a precipitate (" v") or a gas (" ^"), between " + " and arrows (" ->
// ", " <=> "): "CH4 + 2O2 -> CO2 + 2H2O", "H+ + OH- -> H2O", "Cu^2+ + 2e- -> Cu", "CaO + CO2 ^". An
// arrow may have a label in brackets
// ("CaCO3 ->[\Delta] CaO").
std::size_t formula_length(std::string_view text) {
    if (text.starts_with('e') && (text.size() == 1 || !(is_letter(text[1]) || is_digit(text[1])))) {
        return 1;
    }
    if (text.empty() || text[0] < 'A' || text[0] > 'Z') return 0;
    return static_cast<std::size_t>(
        std::find_if_not(text.begin() + 1, text.end(),
                         [](char c) { return is_letter(c) || is_digit(c); }) -
        text.begin());
}
// The state of aggregation of a species, "(s)", "(l)", "(g)" or "(aq)", before a blank or the end.
std::size_t state_length(std::string_view text) {
    if (text.size() < 3 || text[0] != '(') return 0;
    for (const std::string_view state : {"(s)", "(l)", "(g)", "(aq)"}) {
        if (text.starts_with(state) && (text.size() == state.size() || text[state.size()] == ' ')) {
            return state.size();
        }
    }
    return 0;
}
// The mark of a precipitate or a gas after a species, before a blank or the end.
std::size_t mark_length(std::string_view text) {
    const bool mark = text.size() >= 2 && text[0] == ' ' && (text[1] == 'v' || text[1] == '^');
    return mark && (text.size() == 2 || text[2] == ' ') ? 2 : 0;
}
// The arrow after the blank that begins a separator, "->" or "<=>", or none.
std::size_t arrow_length(std::string_view text) {
    if (text[1] == '-') return text[2] == '>' ? 2 : 0;
    return text[1] == '<' && text[2] == '=' && text[3] == '>' ? 3 : 0;
}
// The label of an arrow, a text in brackets without brackets, braces or dollars ("[\Delta]").
std::size_t label_length(std::string_view text) {
    if (text.empty() || text[0] != '[') return 0;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ']') return at > 1 ? at + 1 : 0;
        if (c == '[' || c == '{' || c == '}' || c == '$') return 0;
    }
    return 0;
}
// " + ", or an arrow, perhaps with a label, between blanks (" -> ", " ->[\Delta] ", " <=> ").
std::size_t separator_length(std::string_view text) {
    if (text.size() < 4 || text[0] != ' ') return 0;
    if (text[1] == '+') return text[2] == ' ' ? 3 : 0;
    const std::size_t arrow = arrow_length(text);
    if (arrow == 0) return 0;
    const std::size_t length = 1 + arrow + label_length(text.substr(1 + arrow));
    return length < text.size() && text[length] == ' ' ? length + 1 : 0;
}
// The charge that may end a species (is_formula_charge), up to the blank, the state of
// aggregation or the end after it.
std::size_t charge_length(std::string_view text) {
    if (text.empty() || (!is_sign(text[0]) && text[0] != '^')) return 0;
    std::size_t length = 1;
    while (length < text.size() && text[length] != ' ' && text[length] != '(') ++length;
    return is_formula_charge(text.substr(0, length)) ? length : 0;
}
// Only the texts that are more than a lone formula: with an amount or a separator.
bool is_reaction_text(std::string_view text) {
    bool more = false;
    for (std::size_t at = 0;;) {
        const std::size_t amount = digits_length(text.substr(at));
        const std::size_t formula = formula_length(text.substr(at + amount));
        if (formula == 0) return false;
        more = more || amount > 0;
        at += amount + formula;
        at += charge_length(text.substr(at));
        if (const std::size_t state = state_length(text.substr(at)); state > 0) {
            more = true;
            at += state;
        }
        if (const std::size_t mark = mark_length(text.substr(at)); mark > 0) {
            more = true;
            at += mark;
        }
        if (at == text.size()) return more;
        const std::size_t separator = separator_length(text.substr(at));
        if (separator == 0) return false;
        more = true;
        at += separator;
    }
}
// In "1", after the blank that follows a species: "else" and "arrowUpDown" clear "sb", output the
// empty buffer and add the mark as an operator, staying in "1", where "empty" ends the run with
// the output, or "else" and "space" set "sb" again.
Status species_mark(const RuntimeCtx& ctx, std::string_view mark, Buffer& buffer, NodeList& out) {
    MHCHEM_TRY_STATUS(step(ctx));
    buffer.beginsWithBond = false;
    buffer.sb = false;
    MHCHEM_TRY_STATUS(actions::ce_output_into(ctx, buffer, std::nullopt, out));
    return ctx.add_copy_node(out, NodeKind::Operator, "kind_", mark);
}
// In "r", after the arrow: a label in brackets, "[(...)]", is taken as the text above it ("rd="),
// moving to "rd".
Status reaction_label(const RuntimeCtx& ctx, std::string_view label, Buffer& buffer) {
    MHCHEM_TRY_STATUS(step(ctx));
    const patterns::MatchToken inside =
        patterns::MatchToken::text(label.substr(1, label.size() - 2));
    MHCHEM_TRY(above, actions::owned_token(ctx, inside));
    buffer[Field::rd] = std::move(above);
    return {};
}
// After a species in "o", "q", "d" or "qd": "state of aggregation $" outputs it and adds its state
// of aggregation, moving to "1", where "empty" ends the run with the output, or "else" and "space"
// set "sb"; or "empty" ends the run with the output, or "space" outputs it and sets "sb", moving to
// "1". Its mark may follow there. `ended` tells whether the run has ended.
[[gnu::always_inline]] inline Status species_end(const RuntimeCtx& ctx, std::string_view& text,
                                                 Buffer& buffer, NodeList& out, bool& ended) {
    ended = true;
    const std::size_t state = state_length(text);
    MHCHEM_TRY_STATUS(step(ctx));
    MHCHEM_TRY_STATUS(actions::ce_output_into(ctx, buffer, std::nullopt, out));
    if (state > 0) {
        MHCHEM_TRY_STATUS(actions::ce_state_of_aggregation(
            ctx, patterns::MatchToken::text(text.substr(0, state)), out));
        text.remove_prefix(state);
        MHCHEM_TRY_STATUS(step(ctx));
        if (text.empty()) return actions::ce_output_into(ctx, buffer, std::nullopt, out);
        buffer.beginsWithBond = false;
    } else if (text.empty()) {
        return {};
    }
    buffer.sb = true;
    if (mark_length(text) > 0) {
        MHCHEM_TRY_STATUS(species_mark(ctx, text.substr(1, 1), buffer, out));
        text.remove_prefix(2);
        MHCHEM_TRY_STATUS(step(ctx));
        if (text.empty()) return actions::ce_output_into(ctx, buffer, std::nullopt, out);
        buffer.beginsWithBond = false;
        buffer.sb = true;
    }
    ended = false;
    return {};
}
// A species from "0": "else" and then "amount" ("a=", moving to "a", where "letters" takes the
// element) or "letters" at once; then the formula's groups and its charge (in "o", "q", "d" or
// "qd" then, each as "o" and "q" are below), and its end (species_end), in "1" then. There "else"
// and "operator" clear "sb", output the empty buffer and add the operator, moving to "0", where
// "else" and "space" clear "sb" again; or "else" and "->" take the arrow ("r="), moving to "r",
// where "space" outputs it (after its label, if any), moving to "0".
[[gnu::noinline]] Status reaction_run(const RuntimeCtx& ctx, std::string_view text, NodeList& out) {
    Buffer buffer;
    for (;;) {
        MHCHEM_TRY_STATUS(step(ctx));
        buffer.beginsWithBond = false;
        const std::size_t amount = digits_length(text);
        if (amount > 0) {
            MHCHEM_TRY_STATUS(actions::cat(ctx, buffer, Field::a,
                                           patterns::MatchToken::text(text.substr(0, amount))));
            MHCHEM_TRY_STATUS(step(ctx));
            text.remove_prefix(amount);
        }
        const std::size_t formula = formula_length(text);
        bool counted = false;
        MHCHEM_TRY_STATUS(formula_groups(ctx, text.substr(0, formula), buffer, out, counted));
        text.remove_prefix(formula);
        if (const std::size_t charge = charge_length(text); charge > 0) {
            MHCHEM_TRY_STATUS(formula_charge(ctx, text.substr(0, charge), counted, buffer, out));
            text.remove_prefix(charge);
        }
        bool ended = false;
        MHCHEM_TRY_STATUS(species_end(ctx, text, buffer, out, ended));
        if (ended) return {};
        const std::size_t separator = separator_length(text);
        MHCHEM_TRY_STATUS(step(ctx));
        buffer.beginsWithBond = false;
        if (text[1] == '+') {
            buffer.sb = false;
            MHCHEM_TRY_STATUS(actions::ce_output_into(ctx, buffer, std::nullopt, out));
            MHCHEM_TRY_STATUS(ctx.add_copy_node(out, NodeKind::Operator, "kind_", "+"));
            MHCHEM_TRY_STATUS(step(ctx));
            buffer.beginsWithBond = false;
            buffer.sb = false;
        } else {
            const std::size_t arrow = arrow_length(text);
            MHCHEM_TRY(taken, actions::owned_token(
                                  ctx, patterns::MatchToken::text(text.substr(1, arrow))));
            buffer[Field::r] = std::move(taken);
            if (separator > arrow + 2) {
                MHCHEM_TRY_STATUS(
                    reaction_label(ctx, text.substr(1 + arrow, separator - arrow - 2), buffer));
            }
            MHCHEM_TRY_STATUS(step(ctx));
            MHCHEM_TRY_STATUS(actions::ce_output_into(ctx, buffer, std::nullopt, out));
        }
        text.remove_prefix(separator);
    }
}

template <class Out>
std::optional<Status> known_course(const RuntimeCtx& ctx, data::KnownCourse course,
                                   std::string_view text, Out& out) {
    // A longer text can make a match look beyond its first window, which costs steps of its own.
    if (text.size() > regex::Regex::kFirstWindow) return std::nullopt;
    using data::KnownCourse;
    switch (course) {
        case KnownCourse::Element:
            if (is_element_text(text)) return element_run(ctx, text, out);
            break;
        case KnownCourse::Index:
            if (all_digits(text)) return index_run(ctx, text, out);
            break;
        case KnownCourse::Charge:
            if (is_charge_text(text)) return charge_run(ctx, text, out);
            break;
        case KnownCourse::Amount:
            if (all_digits(text)) return amount_run(ctx, text, out);
            break;
        case KnownCourse::Digits:
            if (all_digits(text)) return digits_run(ctx, text, out);
            break;
        case KnownCourse::Decimal:
            // A number's course leaves its digits to the output action of the number machine,
            // which writes a list of nodes.
            if constexpr (std::is_same_v<Out, NodeList>) {
                if (is_decimal_text(text)) return decimal_run(ctx, text, out);
            }
            break;
        case KnownCourse::LoneFormula:
            if constexpr (std::is_same_v<Out, NodeList>) {
                if (is_lone_formula_text(text)) return lone_formula_run(ctx, text, out);
                if (is_reaction_text(text)) return reaction_run(ctx, text, out);
            }
            break;
        case KnownCourse::Unit:
        case KnownCourse::UnitText:
            if constexpr (std::is_same_v<Out, NodeList>) {
                if (is_letters_text(text)) return letters_run(ctx, text, course, out);
                if (course == KnownCourse::Unit && is_quantity_text(text)) {
                    return quantity_run(ctx, text, out);
                }
            }
            break;
        case KnownCourse::None:
            break;
    }
    return std::nullopt;
}

// Whether a part's text, as it is given, is of the shape that the course of its machine follows.
// Such a text is of single bytes that stand for themselves, and so its own normalised form.
bool follows_part_course(data::KnownCourse course, std::string_view text) {
    if (text.size() > regex::Regex::kFirstWindow) return false;
    using data::KnownCourse;
    switch (course) {
        case KnownCourse::Element:
            return is_element_text(text);
        case KnownCourse::Index:
        case KnownCourse::Amount:
        case KnownCourse::Digits:
            return all_digits(text);
        case KnownCourse::Charge:
            return is_charge_text(text);
        default:
            return false;
    }
}

// The run of a course that follows_part_course allows, into the part.
Status part_course_run(const RuntimeCtx& ctx, data::KnownCourse course, std::string_view text,
                       const texify::WrittenTo& out) {
    using data::KnownCourse;
    switch (course) {
        case KnownCourse::Element:
            return element_run(ctx, text, out);
        case KnownCourse::Index:
            return index_run(ctx, text, out);
        case KnownCourse::Amount:
            return amount_run(ctx, text, out);
        case KnownCourse::Digits:
            return digits_run(ctx, text, out);
        default:
            return charge_run(ctx, text, out);
    }
}

}  // namespace

Status go_part_into_text(const RuntimeCtx& ctx, std::string_view input, NamedMachine machine,
                         const texify::WrittenTo& part, NodeList& list) {
    // The usual part, in a conversion's first run: its course at once, after the level and the
    // charge of its input that every run takes first (engine.cpp).
    const data::MachineDef* def = ctx.data.machine(machine);
    if (def && ctx.charges.converting() && follows_part_course(def->course, input)) {
        auto level = stack_safety::DepthGuard::enter(ctx.depth);
        if (!level) return error::fail(stack_safety::kRecursionLimitMessage);
        MHCHEM_TRY_STATUS(ctx.charges.charge_bytes(1, input.size(), "text append"));
        return part_course_run(ctx, def->course, input, part);
    }
    return go_any_part_into_text(ctx, input, machine, part, list);
}

std::optional<Status> run_known_course(const RuntimeCtx& ctx, data::KnownCourse course,
                                       std::string_view text, NodeList& out) {
    return known_course(ctx, course, text, out);
}

std::optional<Status> run_known_course(const RuntimeCtx& ctx, data::KnownCourse course,
                                       std::string_view text, const texify::WrittenTo& out) {
    return known_course(ctx, course, text, out);
}

}  // namespace morva_parser::mhchem::engine

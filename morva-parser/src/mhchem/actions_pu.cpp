// The output actions of the number and unit machines: "pu" splits a quantity into its number
// and its units, "pu-2" writes a unit text and "pu-9,9" groups the digits of a number.

#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/texify.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::mhchem::actions {

namespace {

using engine::go_machine;
using engine::go_machine_into;

// The text inside braces that enclose all of `text`; none otherwise.
Result<std::optional<std::string_view>> braced_whole(const RuntimeCtx& ctx, std::string_view text) {
    // The matcher turns a text that does not open with the brace away at once, charging nothing.
    if (!text.starts_with('{')) return std::optional<std::string_view>();
    MHCHEM_TRY(hit, patterns::match_pattern(ctx.data, "{(...)}", text, ctx.charges));
    if (!hit || !hit->remainder.empty()) return std::optional<std::string_view>();
    return std::optional<std::string_view>(hit->token.as_text()->view());
}

// A unit text taken out of the buffer, without enclosing braces.
Result<std::string> unit_text(const RuntimeCtx& ctx, std::optional<std::string> field) {
    std::string text = field ? std::move(*field) : std::string();
    MHCHEM_TRY(inner, braced_whole(ctx, text));
    if (!inner) return text;
    return ctx.text(*inner);
}

// Every match of the expression ends in the letter of its scale, "C" or "F": a text without
// that letter holds none, and becomes its copy, charged as the one piece that replace_regex
// appends then.
Result<std::string> with_degrees(const RuntimeCtx& ctx, const regex::Regex& expression, char scale,
                                 const std::string& text, std::string_view replacement) {
    if (text.find(scale) == std::string::npos) {
        std::string copy;
        MHCHEM_TRY_STATUS(ctx.append(copy, text));
        return copy;
    }
    return replace_regex(ctx, expression, text, replacement);
}

// Text `n` (from 1) of a list token; empty when the list is shorter.
std::string_view text_of(const MatchToken::List& list, std::size_t n) {
    return n <= list.count ? list.items[n - 1] : std::string_view();
}

Status push_sign(const RuntimeCtx& ctx, NodeList& out, std::string_view sign) {
    if (sign.empty()) return {};
    return ctx.add_value_copy(out, sign == "+-" || sign == "+/-" ? "\\pm " : sign);
}

std::string_view trimmed(std::string_view text) {
    return text_util::trim_unicode_white_space(text);
}

// The unit texts of a quantity with the degree signs before C and F replaced. A text with
// neither letter is unchanged by both replacements, which copy it twice at "text append": on a
// tally where those copies fit, the texts are kept as they are and only the copies charged.
Status replace_degrees(const RuntimeCtx& ctx, std::string& d, std::string& q) {
    const auto has_scale = [](const std::string& text) {
        return text.find_first_of("CF") != std::string::npos;
    };
    if (!has_scale(d) && !has_scale(q) &&
        ctx.charges.fits_on_tally(Cost{0, 2 * (d.size() + q.size()), 0})) [[likely]] {
        return {};
    }
    MHCHEM_TRY(d_celsius, with_degrees(ctx, RE_CELSIUS_C(), 'C', d, "{}^{\\circ}C"));
    MHCHEM_TRY(q_celsius, with_degrees(ctx, RE_CELSIUS_C(), 'C', q, "{}^{\\circ}C"));
    MHCHEM_TRY(d_both, with_degrees(ctx, RE_CELSIUS_F(), 'F', d_celsius, "{}^{\\circ}F"));
    MHCHEM_TRY(q_both, with_degrees(ctx, RE_CELSIUS_F(), 'F', q_celsius, "{}^{\\circ}F"));
    d = std::move(d_both);
    q = std::move(q_both);
    return {};
}

}  // namespace

Status pu_output(const RuntimeCtx& ctx, Buffer& buffer, NodeList& out) {
    MHCHEM_TRY(d, unit_text(ctx, buffer.take(Field::d)));
    MHCHEM_TRY(q, unit_text(ctx, buffer.take(Field::q)));
    MHCHEM_TRY_STATUS(replace_degrees(ctx, d, q));
    if (!q.empty()) {
        MHCHEM_TRY(numerator, go_machine(ctx, d, NamedMachine::Pu));
        MHCHEM_TRY(denominator, go_machine(ctx, q, NamedMachine::Pu));
        if (buffer.view(Field::o) == "//") {
            MHCHEM_TRY(frac, ctx.typed(NodeKind::PuFrac, 2));
            MHCHEM_TRY_STATUS(ctx.member_list(frac, "p1", std::move(numerator)));
            MHCHEM_TRY_STATUS(ctx.member_list(frac, "p2", std::move(denominator)));
            out.push_back(std::move(frac));
        } else {
            const bool wide = node_count(numerator) > 1 || node_count(denominator) > 1;
            texify::append_nodes(out, numerator);
            MHCHEM_TRY_STATUS(ctx.add_fixed(out, wide ? NodeKind::SpacedSlash : NodeKind::Slash));
            texify::append_nodes(out, denominator);
        }
    } else {
        MHCHEM_TRY_STATUS(go_machine_into(ctx, d, NamedMachine::Pu2, out));
    }
    buffer.clear_all();
    return {};
}

Status pu2_output(const RuntimeCtx& ctx, Buffer& buffer, NodeList& out) {
    std::optional<std::string> rm = buffer.take(Field::rm);
    if (rm) {
        MHCHEM_TRY(inner, braced_whole(ctx, *rm));
        if (inner) {
            MHCHEM_TRY_STATUS(go_machine_into(ctx, *inner, NamedMachine::Pu, out));
        } else if (ctx.writing_now()) {
            // The node and its owned text, charged at once, and written as it is made.
            Cost own = RuntimeCtx::typed_cost(NodeKind::Rm);
            const Cost member = RuntimeCtx::member_cost("p1");
            own.bytes += member.bytes;
            own.nodes += member.nodes;
            MHCHEM_TRY_STATUS(ctx.charge_sum(own));
            texify::write_now(out, NodeKind::Rm, *rm);
        } else {
            MHCHEM_TRY(node, ctx.typed(NodeKind::Rm));
            MHCHEM_TRY_STATUS(ctx.member_owned(node, "p1", std::move(*rm)));
            out.push_back(std::move(node));
        }
    }
    buffer.clear_all();
    return {};
}

Status pu_enumber(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out) {
    const auto* list = token.as_list();
    if (!list) return {};
    MHCHEM_TRY_STATUS(push_sign(ctx, out, text_of(*list, 1)));
    if (const std::string_view number = text_of(*list, 2); !number.empty()) {
        MHCHEM_TRY_STATUS(go_machine_into(ctx, number, NamedMachine::PuDigits, out));
        if (const std::string_view uncertainty = text_of(*list, 3); !uncertainty.empty()) {
            if (uncertainty.find_first_of(",.") != std::string_view::npos) {
                MHCHEM_TRY_STATUS(go_machine_into(ctx, uncertainty, NamedMachine::PuDigits, out));
            } else {
                MHCHEM_TRY_STATUS(ctx.add_value_copy(out, uncertainty));
            }
        }
        std::string_view marker = trimmed(text_of(*list, 5));
        if (marker.empty()) marker = trimmed(text_of(*list, 4));
        if (!marker.empty()) {
            const bool dot = marker == "e" || marker.starts_with('*');
            MHCHEM_TRY_STATUS(ctx.add_fixed(out, dot ? NodeKind::Cdot : NodeKind::Times));
        }
    }
    if (const std::string_view exponent = text_of(*list, 6); !exponent.empty()) {
        MHCHEM_TRY(power, ctx.join({"10^{", exponent, "}"}));
        MHCHEM_TRY_STATUS(ctx.add_value_owned(out, std::move(power)));
    }
    return {};
}

Status pu_number_pow(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out) {
    const auto* list = token.as_list();
    if (!list) return {};
    MHCHEM_TRY_STATUS(push_sign(ctx, out, text_of(*list, 1)));
    if (list->texts().size() >= 2) {
        MHCHEM_TRY_STATUS(go_machine_into(ctx, text_of(*list, 2), NamedMachine::PuDigits, out));
    }
    if (list->texts().size() >= 3) {
        MHCHEM_TRY(power, ctx.join({"^{", text_of(*list, 3), "}"}));
        MHCHEM_TRY_STATUS(ctx.add_value_owned(out, std::move(power)));
    }
    return {};
}

Status pu99_out(const RuntimeCtx& ctx, Buffer& buffer, DigitsSide side, NodeList& out) {
    const std::optional<std::string> taken = buffer.take(Field::text_);
    const std::string_view digits = taken ? std::string_view(*taken) : std::string_view();
    const std::size_t n = digits.size();
    if (n <= 4) {
        MHCHEM_TRY_STATUS(ctx.add_value_copy(out, digits));
    } else {
        // Groups of three counted from the decimal marker: before it the first group is the
        // short one, after it the last.
        std::size_t start = 0;
        std::size_t length = side == DigitsSide::BeforeMarker && n % 3 != 0 ? n % 3 : 3;
        for (;;) {
            MHCHEM_TRY_STATUS(ctx.add_value_copy(out, digits.substr(start, length)));
            start += length;
            if (start >= n) break;
            MHCHEM_TRY_STATUS(ctx.add_fixed(out, NodeKind::ThousandSeparator));
            length = side == DigitsSide::AfterMarker && n - start <= 3 ? n - start : 3;
        }
    }
    buffer.clear_all();
    return {};
}

}  // namespace morva_parser::mhchem::actions

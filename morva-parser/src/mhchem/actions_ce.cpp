// The output actions of the "ce" machine: they turn the pieces of a formula collected in the
// buffer (amount, left and right scripts, element, charge, arrow texts) into output nodes.

#include <array>

#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/texify.hpp"
#include "morva-parser/src/text_util.hpp"

namespace morva_parser::mhchem::actions {

namespace {

using engine::go_machine;
using engine::go_machine_into;
using expansion_budget::Cost;

// Whether a pattern matches a buffer text, and whether it takes all of it.
struct Probe {
    bool hit = false;
    bool whole = false;
};

Result<Probe> probe(const RuntimeCtx& ctx, std::string_view pattern, std::string_view text) {
    MHCHEM_TRY(hit, patterns::match_pattern(ctx.data, pattern, text, ctx.charges));
    return Probe{hit.has_value(), hit.has_value() && hit->remainder.empty()};
}

Result<NodeList> ce_node_list(const RuntimeCtx& ctx, const std::optional<std::string>& text,
                              NamedMachine machine) {
    return go_machine(ctx, text ? std::string_view(*text) : std::string_view(), machine);
}

// The nodes above or below an arrow: a "text" node for kind "T", the "tex-math" machine for
// "M", the "ce" machine otherwise.
Result<NodeList> arrow_label(const RuntimeCtx& ctx, const std::optional<std::string>& kind,
                             std::optional<std::string> text) {
    if (kind && *kind == "T") {
        MHCHEM_TRY(node, ctx.typed(NodeKind::Text));
        MHCHEM_TRY_STATUS(ctx.member_owned(node, "p1", text ? std::move(*text) : std::string()));
        NodeList out;
        out.push_back(std::move(node));
        return out;
    }
    return ce_node_list(ctx, text, kind && *kind == "M" ? NamedMachine::TexMath : NamedMachine::Ce);
}

Status ce_arrow(const RuntimeCtx& ctx, Buffer& buffer, NodeList& out) {
    std::optional<std::string> r = buffer.take(Field::r);
    std::optional<std::string> rd = buffer.take(Field::rd);
    std::optional<std::string> rq = buffer.take(Field::rq);
    MHCHEM_TRY(above, arrow_label(ctx, buffer[Field::rdt], std::move(rd)));
    MHCHEM_TRY(below, arrow_label(ctx, buffer[Field::rqt], std::move(rq)));
    if (ctx.writing_now() && texify::writes_arrow_now(*r, above, below)) {
        MHCHEM_TRY_STATUS(ctx.charge_typed(NodeKind::Arrow));
        MHCHEM_TRY_STATUS(ctx.charge_owned_member("r"));
        MHCHEM_TRY_STATUS(ctx.charge_list_member("rd"));
        MHCHEM_TRY_STATUS(ctx.charge_list_member("rq"));
        texify::write_arrow_now(out, *r, above, below);
        buffer.clear_soft();
        return {};
    }
    MHCHEM_TRY(arrow, ctx.add_typed(out, NodeKind::Arrow, 3));
    MHCHEM_TRY_STATUS(ctx.member_owned(*arrow, "r", std::move(*r)));
    MHCHEM_TRY_STATUS(ctx.add_member_list(*arrow, "rd", std::move(above)));
    MHCHEM_TRY_STATUS(ctx.add_member_list(*arrow, "rq", std::move(below)));
    buffer.clear_soft();
    return {};
}

// A charge written like an oxidation number turns "kv" into "oxidation"; "kv" without one and
// without a subscript is dropped.
Result<std::optional<std::string>> kind_of_charge(const RuntimeCtx& ctx, const Buffer& buffer,
                                                  std::optional<std::string> kind) {
    if (!kind || *kind != "kv" || !buffer.is_set(Field::o)) return kind;
    MHCHEM_TRY(oxidation, probe(ctx, "d-oxidation$", buffer.view(Field::d)));
    if (oxidation.hit) {
        MHCHEM_TRY(text, ctx.text("oxidation"));
        return std::optional<std::string>(std::move(text));
    }
    if (!buffer.is_set(Field::q)) return std::optional<std::string>();
    return kind;
}

// The parts of a formula, in the order they are converted: their fields, the machines that
// convert them and the members of "chemfive" that hold them.
constexpr std::array<Field, 6> kParts = {Field::a, Field::b, Field::p,
                                         Field::o, Field::q, Field::d};
constexpr std::array<NamedMachine, 6> kPartMachines = {NamedMachine::A,  NamedMachine::Bd,
                                                       NamedMachine::Pq, NamedMachine::O,
                                                       NamedMachine::Pq, NamedMachine::Bd};
constexpr std::array<std::string_view, 6> kPartKeys = {"a", "b", "p", "o", "q", "d"};
static_assert(kParts.size() == Buffer::kPartFields && kParts.front() == Field::a &&
                  kParts.back() == Field::d && static_cast<int>(Field::d) == 5,
              "the parts are the first fields of a buffer");

// With no element, charge or subscript the amount stands alone as the element, and a left
// script alone becomes a right one.
void move_lone_parts(Buffer& buffer, std::optional<int> entity_follows) {
    if (buffer.is_set(Field::o) || buffer.is_set(Field::q) || buffer.is_set(Field::d)) return;
    if (!buffer.is_set(Field::b) && !buffer.is_set(Field::p)) {
        if (entity_follows != 2) buffer[Field::o] = buffer.take(Field::a);
        return;
    }
    buffer[Field::o] = buffer.take(Field::a);
    buffer[Field::d] = buffer.take(Field::b);
    buffer[Field::q] = buffer.take(Field::p);
}

void add_cost(Cost& sum, const Cost& cost) {
    sum.tokens += cost.tokens;
    sum.bytes += cost.bytes;
    sum.nodes += cost.nodes;
}

// The machine of part `i` of a formula.
NamedMachine part_machine(std::size_t i, bool oxidation) {
    return i == 5 && oxidation ? NamedMachine::Oxidation : kPartMachines[i];
}

// The formula node as ce_output_into makes it, charged the same, when nodes are written as they
// are made: it is written at once when its parts are, as they mostly are.
Status chemfive_now(const RuntimeCtx& ctx, Buffer& buffer, std::optional<std::string> kind,
                    bool oxidation, NodeList& out) {
    // The node, its parts and its "dType", charged at once (only the total of the run counts).
    Cost own = RuntimeCtx::typed_cost(NodeKind::Chemfive);
    for (const std::string_view key : kPartKeys) add_cost(own, RuntimeCtx::member_cost(key));
    if (kind) add_cost(own, RuntimeCtx::member_cost("dType"));
    MHCHEM_TRY_STATUS(ctx.charge_sum(own));
    // Each part's run takes a level, or tests that one is left when its part is empty: the
    // parts run one after the other, so that one test answers for the empty ones.
    if (ctx.depth->depth() >= ctx.depth->limit()) {
        return error::fail(stack_safety::kRecursionLimitMessage);
    }
    // The parts run one after the other in one list, which keeps its room.
    texify::FormulaParts parts;
    NodeList list;
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const std::string_view text = buffer.view(kParts[i]);
        if (text.empty()) continue;
        const texify::WrittenTo to = parts.start(i);
        MHCHEM_TRY_STATUS(
            engine::go_part_into_text(ctx, text, part_machine(i, oxidation), to, list));
        parts.take(i, list);
    }
    buffer.clear_parts_soft();
    if (texify::write_chemfive_now(out, parts, kind ? std::string_view(*kind) : "")) return {};
    Node& node = out.emplace_back();
    node.make_object(NodeKind::Chemfive, 7);
    auto& members = std::get<std::vector<Member>>(node.value);
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        members.emplace_back(kPartKeys[i], std::move(parts).list(i));
    }
    if (kind) members.emplace_back("dType", std::move(*kind));
    return {};
}

}  // namespace

Result<NodeList> ce_output(const RuntimeCtx& ctx, Buffer& buffer,
                           std::optional<int> entity_follows) {
    NodeList out;
    MHCHEM_TRY_STATUS(ce_output_into(ctx, buffer, entity_follows, out));
    return out;
}

Status ce_output_into(const RuntimeCtx& ctx, Buffer& buffer, std::optional<int> entity_follows,
                      NodeList& out) {
    if (buffer.is_set(Field::r)) return ce_arrow(ctx, buffer, out);
    bool any = false;
    for (const Field f : kParts) any = any || buffer.is_set(f);
    if (!any && !entity_follows) {
        buffer.clear_soft();
        return {};
    }
    if (buffer.sb) MHCHEM_TRY_STATUS(ctx.add_fixed(out, NodeKind::EntitySkip));
    MHCHEM_TRY(kind, kind_of_charge(ctx, buffer, buffer.take(Field::dType)));
    move_lone_parts(buffer, entity_follows);

    const bool oxidation = kind && *kind == "oxidation";
    if (ctx.writing_now()) return chemfive_now(ctx, buffer, std::move(kind), oxidation, out);
    MHCHEM_TRY(node, ctx.add_typed(out, NodeKind::Chemfive, 7));
    // Each part is converted from its field, which no conversion touches (a run has a buffer of
    // its own), and the fields are then absent, as if all six had been taken out first. A run
    // fills its member's list in place: the node has room for all its members, so the lists
    // stay where they are while the later ones are added.
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        NodeList* list = ctx.open_member_list(*node, kPartKeys[i]);
        MHCHEM_TRY_STATUS(
            go_machine_into(ctx, buffer.view(kParts[i]), part_machine(i, oxidation), *list));
        MHCHEM_TRY_STATUS(ctx.charge_list_member(kPartKeys[i]));
    }
    if (kind) MHCHEM_TRY_STATUS(ctx.member_owned(*node, "dType", std::move(*kind)));
    buffer.clear_parts_soft();
    return {};
}

Result<NodeList> ce_o_after_d(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token) {
    const bool digits = buffer[Field::d] && RE_DIGITS_ONLY().match_at_start(*buffer[Field::d]);
    std::optional<std::string> left_superscript;
    if (digits) left_superscript = buffer.take(Field::d);
    MHCHEM_TRY(out, ce_output(ctx, buffer, std::nullopt));
    if (digits) buffer[Field::b] = std::move(left_superscript);
    MHCHEM_TRY_STATUS(cat(ctx, buffer, Field::o, token));
    return std::move(out);
}

namespace {

Result<NodeList> output_then(const RuntimeCtx& ctx, Buffer& buffer, NodeKind kind,
                             std::optional<std::string_view> bond_kind) {
    MHCHEM_TRY(out, ce_output(ctx, buffer, std::nullopt));
    if (bond_kind) {
        MHCHEM_TRY_STATUS(ctx.add_copy_node(out, kind, "kind_", *bond_kind));
    } else {
        MHCHEM_TRY_STATUS(ctx.add_fixed(out, kind));
    }
    return std::move(out);
}

}  // namespace

Result<NodeList> ce_after_od(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token,
                             bool after_d) {
    MHCHEM_TRY(m, token_string(ctx, token));
    const std::string_view o = buffer.view(Field::o);
    MHCHEM_TRY(orbital, probe(ctx, "orbital", o));
    MHCHEM_TRY(greek, probe(ctx, "one lowercase greek letter $", o));
    MHCHEM_TRY(latin, probe(ctx, "one lowercase latin letter $", o));
    MHCHEM_TRY(latin_math, probe(ctx, "$one lowercase latin letter$ $", o));

    const bool hyphen =
        m.view() == "-" && (orbital.whole || greek.hit || latin.hit || latin_math.hit);
    if (hyphen) {
        const bool only_o = !buffer.is_set(Field::a) && !buffer.is_set(Field::b) &&
                            !buffer.is_set(Field::p) && !buffer.is_set(Field::d) &&
                            !buffer.is_set(Field::q);
        if (only_o && latin.hit && !orbital.hit) {
            MHCHEM_TRY(math, ctx.join({"$", o, "$"}));
            buffer[Field::o] = std::move(math);
        }
        return output_then(ctx, buffer, NodeKind::Hyphen, std::nullopt);
    }
    MHCHEM_TRY(digits, probe(ctx, "digits", buffer.view(Field::d)));
    if (after_d && digits.whole) {
        MHCHEM_TRY_STATUS(cat(ctx, buffer, Field::d, MatchToken::text(m.view())));
        return ce_output(ctx, buffer, std::nullopt);
    }
    return output_then(ctx, buffer, NodeKind::Bond, "-");
}

Result<NodeList> ce_charge_or_bond(const RuntimeCtx& ctx, Buffer& buffer, const MatchToken& token) {
    if (buffer.beginsWithBond) return output_then(ctx, buffer, NodeKind::Bond, "-");
    MHCHEM_TRY(text, owned_token(ctx, token));
    buffer[Field::d] = std::move(text);
    return NodeList{};
}

Result<NodeList> ce_comma(const RuntimeCtx& ctx, std::int32_t parenthesis_level,
                          const MatchToken& token) {
    MHCHEM_TRY(text, token_string(ctx, token));
    std::string_view t = text.view();
    const std::size_t full = t.size();
    while (!t.empty()) {
        const auto last = text_util::last_char(t);
        if (!text_util::is_unicode_white_space(last.cp)) break;
        t.remove_suffix(last.len);
    }
    const bool trimmed = t.size() < full;
    MHCHEM_TRY(node, ctx.typed(trimmed && parenthesis_level == 0 ? NodeKind::CommaEnumerationL
                                                                 : NodeKind::CommaEnumerationM));
    MHCHEM_TRY_STATUS(ctx.add_member_copy(node, "p1", t));
    NodeList out;
    out.push_back(std::move(node));
    return out;
}

}  // namespace morva_parser::mhchem::actions

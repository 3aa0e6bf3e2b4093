/*
 * Runs the actions of the mhchem machines. Each action name from the machine data is resolved into
 * a ResolvedAction, first against the per-machine table and then against the generic one.
 * apply_into then dispatches on the resolved kind to one of four steps: buffer edits, generic
 * outputs, formula outputs and unit outputs. Nodes are added to the caller's NodeList through the
 * runtime context, which charges them and may refuse, and several actions run other machines over
 * a token through the engine. apply resolves by name on each call, while apply_resolved and
 * apply_into expect the spec to be resolved already.
 */
#include "morva-parser/src/mhchem/actions.hpp"

#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/texify.hpp"

namespace morva_parser::mhchem::actions {

namespace {

using engine::go_machine;
using engine::go_machine_into;

// A generic action is matched by name alone, whatever machine runs it.
struct NamedAction {
    std::string_view name;
    ResolvedAction action;
};

// Table builders. Each sets only the parts of a ResolvedAction that its kind reads.
constexpr ResolvedAction kind_of(ActionKind kind) {
    return ResolvedAction{kind, Field::a, false, {}};
}
constexpr ResolvedAction on_field(ActionKind kind, Field field) {
    return ResolvedAction{kind, field, false, {}};
}
constexpr ResolvedAction with_flag(ActionKind kind, bool flag) {
    return ResolvedAction{kind, Field::a, flag, {}};
}
constexpr ResolvedAction running(NamedMachine machine) {
    return ResolvedAction{ActionKind::RunMachine, Field::a, false, machine};
}
constexpr ResolvedAction making(ActionKind kind, NodeKind node) {
    return ResolvedAction{kind, Field::a, false, NamedMachine::Ce, node};
}

// Names ending in "=" edit a buffer field; the other names output nodes.
constexpr NamedAction kGenericActions[] = {
    {"a=", on_field(ActionKind::Append, Field::a)},
    {"b=", on_field(ActionKind::Append, Field::b)},
    {"p=", on_field(ActionKind::Append, Field::p)},
    {"o=", on_field(ActionKind::Append, Field::o)},
    {"q=", on_field(ActionKind::Append, Field::q)},
    {"d=", on_field(ActionKind::Append, Field::d)},
    {"rm=", on_field(ActionKind::Append, Field::rm)},
    {"text=", on_field(ActionKind::Append, Field::text_)},
    {"r=", on_field(ActionKind::Replace, Field::r)},
    {"rd=", on_field(ActionKind::Replace, Field::rd)},
    {"rq=", on_field(ActionKind::Replace, Field::rq)},
    {"rdt=", on_field(ActionKind::Replace, Field::rdt)},
    {"rqt=", on_field(ActionKind::Replace, Field::rqt)},
    {"copy", kind_of(ActionKind::Copy)},
    {"rm", kind_of(ActionKind::Rm)},
    {"text", running(NamedMachine::Text)},
    {"ce", running(NamedMachine::Ce)},
    {"tex-math", running(NamedMachine::TexMath)},
    {"tex-math tight", running(NamedMachine::TexMathTight)},
    {"9,9", running(NamedMachine::Digits)},
    {"{text}", kind_of(ActionKind::BracedText)},
    {"bond", kind_of(ActionKind::Bond)},
    {"operator", kind_of(ActionKind::Operator)},
    {"insert", kind_of(ActionKind::Insert)},
    {"insert+p1", kind_of(ActionKind::InsertP1)},
    {"insert+p1+p2", kind_of(ActionKind::InsertP1P2)},
    {"color0-output", kind_of(ActionKind::Color0Output)},
    {"1/2", kind_of(ActionKind::Half)},
};

struct MachineAction {
    std::string_view machine;
    std::string_view name;
    ResolvedAction action;
};

// These entries are searched before the generic ones and apply only within their machine:
// "output", for example, means CeOutput in "ce" but TextOutput in "text".
constexpr MachineAction kMachineActions[] = {
    {"ce", "output", kind_of(ActionKind::CeOutput)},
    {"ce", "o after d", kind_of(ActionKind::CeOAfterD)},
    {"ce", "- after o/d", kind_of(ActionKind::CeAfterOD)},
    {"ce", "charge or bond", kind_of(ActionKind::CeChargeOrBond)},
    {"ce", "comma", kind_of(ActionKind::CeComma)},
    {"ce", "d= kv", kind_of(ActionKind::CeDKv)},
    {"ce", "a to o", kind_of(ActionKind::CeAToO)},
    {"ce", "sb=true", with_flag(ActionKind::SetSb, true)},
    {"ce", "sb=false", with_flag(ActionKind::SetSb, false)},
    {"ce", "beginsWithBond=true", with_flag(ActionKind::SetBeginsWithBond, true)},
    {"ce", "beginsWithBond=false", with_flag(ActionKind::SetBeginsWithBond, false)},
    {"ce", "parenthesisLevel++", kind_of(ActionKind::ParenthesisUp)},
    {"ce", "parenthesisLevel--", kind_of(ActionKind::ParenthesisDown)},
    {"ce", "operator", kind_of(ActionKind::Operator)},
    {"ce", "frac-output", kind_of(ActionKind::FracOutput)},
    {"ce", "overset-output", making(ActionKind::TwoArgOutput, NodeKind::Overset)},
    {"ce", "underset-output", making(ActionKind::TwoArgOutput, NodeKind::Underset)},
    {"ce", "underbrace-output", making(ActionKind::TwoArgOutput, NodeKind::Underbrace)},
    {"ce", "color-output", kind_of(ActionKind::CeColorOutput)},
    {"ce", "oxidation-output", kind_of(ActionKind::OxidationOutput)},
    {"ce", "state of aggregation",
     making(ActionKind::StateOfAggregation, NodeKind::StateOfAggregation)},
    {"pq", "state of aggregation",
     making(ActionKind::StateOfAggregation, NodeKind::StateOfAggregationSubscript)},
    {"pq", "color-output", kind_of(ActionKind::PqBdColorOutput)},
    {"bd", "color-output", kind_of(ActionKind::PqBdColorOutput)},
    {"oxidation", "roman-numeral", kind_of(ActionKind::RomanNumeral)},
    {"text", "output", kind_of(ActionKind::TextOutput)},
    {"tex-math", "output", kind_of(ActionKind::TexMathOutput)},
    {"tex-math tight", "output", kind_of(ActionKind::TexMathOutput)},
    {"tex-math tight", "tight operator", kind_of(ActionKind::TightOperator)},
    {"9,9", "comma", making(ActionKind::FixedNode, NodeKind::CommaDecimal)},
    {"pu-9,9", "comma", making(ActionKind::FixedNode, NodeKind::CommaDecimal)},
    {"pu", "space", making(ActionKind::FixedNode, NodeKind::PuSpace1)},
    {"pu", "output", kind_of(ActionKind::PuOutput)},
    {"pu", "enumber", kind_of(ActionKind::PuEnumber)},
    {"pu", "number^", kind_of(ActionKind::PuNumberPow)},
    {"pu-2", "space", making(ActionKind::FixedNode, NodeKind::PuSpace2)},
    {"pu-2", "cdot", making(ActionKind::FixedNode, NodeKind::TightCdot)},
    {"pu-2", "^(-1)", kind_of(ActionKind::PowerMinusOne)},
    {"pu-2", "output", kind_of(ActionKind::Pu2Output)},
    {"pu-9,9", "output-0", kind_of(ActionKind::Pu99Out0)},
    {"pu-9,9", "output-o", kind_of(ActionKind::Pu99OutO)},
};

// Matches a whole fraction such as "1/2", "$a$/2" or "a/2b". Group 1 is the numerator, group 2 the
// digit denominator, and group 3 an optional trailing letter.
const regex::Regex& RE_HALF() {
    static const regex::Regex compiled =
        regex::Regex::compile_built_in(R"(^([0-9]+|\$[a-z]\$|[a-z])\/([0-9]+)(\$[a-z]\$|[a-z])?$)");
    return compiled;
}

// ---- Small helpers for building nodes. ----

Status push(NodeList& out, Result<Node> node) {
    if (!node) return std::unexpected(std::move(node).error());
    // A small capacity is reserved on the first push into an empty, unallocated list.
    if (out.capacity() == 0) out.reserve(4);  // most outputs hold a few nodes
    out.push_back(std::move(*node));
    return {};
}

// The outcome of adding a node, without the node.
Status status_of(const Result<Node*>& added) {
    if (!added) return std::unexpected(added.error());
    return {};
}

Status push_all(NodeList& out, Result<NodeList> nodes) {
    if (!nodes) return std::unexpected(std::move(nodes).error());
    // An empty target takes the whole list rather than copying it node by node.
    if (out.empty()) {
        out = std::move(*nodes);
        return {};
    }
    // A target that already holds nodes gets the new ones appended after its own.
    texify::append_nodes(out, *nodes);
    return {};
}

// Node `kind` (named by the machine data) with `p1` holding a copy of `text`, added to `out`.
Result<Node*> add_node_p1(const RuntimeCtx& ctx, NodeList& out, std::string_view kind,
                          std::string_view text) {
    // kind is a name from the machine data and is resolved by add_typed_by_name.
    MHCHEM_TRY(node, ctx.add_typed_by_name(out, kind));
    MHCHEM_TRY_STATUS(ctx.add_member_copy(*node, "p1", text));
    return node;
}

// Node `kind` with `p1` and `p2` the nodes of `machine` over the two texts.
Result<Node> node_of_two_runs(const RuntimeCtx& ctx, NodeKind kind, NamedMachine machine,
                              std::string_view text1, std::string_view text2) {
    // The node is made with room for its two members before either run. If either run fails, the
    // error is returned and no node is pushed.
    MHCHEM_TRY(node, ctx.typed(kind, 2));
    MHCHEM_TRY(first, go_machine(ctx, text1, machine));
    MHCHEM_TRY_STATUS(ctx.member_list(node, "p1", std::move(first)));
    MHCHEM_TRY(second, go_machine(ctx, text2, machine));
    MHCHEM_TRY_STATUS(ctx.member_list(node, "p2", std::move(second)));
    return std::move(node);
}

// The two texts of a pair token; `not_list` and `too_short` are the errors otherwise.
Result<std::pair<std::string_view, std::string_view>> pair_of(const MatchToken& token,
                                                              std::string_view not_list,
                                                              std::string_view too_short) {
    const auto* list = token.as_list();
    // A single text is not a pair, and a list of fewer than two texts is too short. Texts after
    // the second are ignored.
    if (!list) return error::fail(std::string(not_list));
    if (list->texts().size() < 2) return error::fail(std::string(too_short));
    return std::pair{list->texts()[0], list->texts()[1]};
}

// "{", the nodes of `machine` over the token, "}".
Result<NodeList> braced_run(const RuntimeCtx& ctx, const MatchToken& token, NamedMachine machine) {
    NodeList out;
    MHCHEM_TRY(text, token_string(ctx, token));
    MHCHEM_TRY_STATUS(ctx.add_value_copy(out, "{"));
    // The machine's nodes go straight into out, between the two brace values.
    MHCHEM_TRY_STATUS(go_machine_into(ctx, text.view(), machine, out));
    MHCHEM_TRY_STATUS(ctx.add_value_copy(out, "}"));
    return out;
}

Result<NodeList> half(const RuntimeCtx& ctx, const MatchToken& token) {
    MHCHEM_TRY(text, token_string(ctx, token));
    std::string_view m = text.view();
    NodeList out;
    // A leading sign becomes a value node of its own, placed before the fraction: "-1/2" gives "-"
    // and then a frac node.
    if (m.starts_with('+') || m.starts_with('-')) {
        MHCHEM_TRY_STATUS(ctx.add_value_copy(out, m.substr(0, 1)));
        m.remove_prefix(1);
    }
    const auto half = RE_HALF().match_at_start(m);
    // Text that is not a fraction outputs no nodes.
    if (!half) return NodeList{};
    // A numerator such as "$a$" loses its dollar signs and becomes "a".
    MHCHEM_TRY(numerator, remove_dollars(ctx, *half->group(m, 1)));
    MHCHEM_TRY(frac, ctx.typed(NodeKind::Frac, 2));
    MHCHEM_TRY_STATUS(ctx.member_owned(frac, "p1", std::move(numerator)));
    MHCHEM_TRY_STATUS(ctx.add_member_copy(frac, "p2", *half->group(m, 2)));
    out.push_back(std::move(frac));
    // A trailing letter, such as the "b" in "1/2b", becomes a tex-math node after the fraction.
    if (const auto letter = half->group(m, 3)) {
        MHCHEM_TRY(letter_text, remove_dollars(ctx, *letter));
        MHCHEM_TRY(math, ctx.typed(NodeKind::TexMath));
        MHCHEM_TRY_STATUS(ctx.member_owned(math, "p1", std::move(letter_text)));
        out.push_back(std::move(math));
    }
    return out;
}

// `field` := `field` (empty when absent) + `open` + the token's first text + "}".
Status append_braced(const RuntimeCtx& ctx, Buffer& buffer, Field field, std::string_view open,
                     const MatchToken& token) {
    std::optional<std::string>& slot = buffer[field];
    if (!slot) slot.emplace();
    MHCHEM_TRY_STATUS(ctx.append(*slot, open));
    // A token with no text adds nothing between open and the closing brace. With open "^{" and the
    // token "-1", the field gains "^{-1}".
    MHCHEM_TRY_STATUS(ctx.append(*slot, first_text(token).value_or("")));
    return ctx.append(*slot, "}");
}

// Takes `field` out and, when it was present, clears the buffer and outputs node `kind` with
// the text as `p1`.
Status flush_field(const RuntimeCtx& ctx, Buffer& buffer, Field field, NodeKind kind,
                   NodeList& out) {
    // When the field is absent, nothing is output and the buffer is left as it is.
    if (!buffer[field]) return {};
    std::string text = *buffer.take(field);
    // The whole buffer is cleared once the text is taken, not just this field.
    buffer.clear_all();
    MHCHEM_TRY(node, ctx.add_typed(out, kind));
    return ctx.member_owned(*node, "p1", std::move(text));
}

// ---- The steps of apply_into, one for each sort of action. ----
//
// Actions run at every step of every machine. The kinds of one step are neighbours in
// ActionKind, so that the dispatcher tells the steps apart by a few comparisons, and the steps
// are inlined into it: an action costs about what one switch over every kind did.

// What one action of a transition works on.
struct ActionCall {
    // Every member is a reference, so an ActionCall lasts only as long as the apply_into call that
    // makes it.
    const RuntimeCtx& ctx;
    std::string_view machine;
    Buffer& buffer;
    const MatchToken& token;
    const data::ActionSpec& action;
    NodeList& out;

    const ResolvedAction& what() const { return action.resolved; }
    // Returns the spec's option text, or absent when the spec has none.
    std::string_view option_or(std::string_view absent) const {
        return action.option_text().value_or(absent);
    }
    std::string_view first_text_or(std::string_view absent) const {
        return first_text(token).value_or(absent);
    }
};

// An action that neither the machine nor the generic set knows.
Status unknown_action(const ActionCall& call) {
    // Names the machine and the action, so that an action missing from both tables fails instead
    // of being skipped.
    return error::fail("mhchem bug A: " + std::string(call.machine) + " / " + call.action.type_);
}

// The actions that change the buffer and output nothing.
[[gnu::always_inline]] inline Status edit_buffer(const ActionCall& call) {
    const ResolvedAction& what = call.what();
    Buffer& buffer = call.buffer;
    switch (what.kind) {
        case ActionKind::Append:
            // Append concatenates onto the field and creates it if needed; Replace overwrites the
            // field with an owned copy of the token.
            return cat(call.ctx, buffer, what.field, call.token);
        case ActionKind::Replace: {
            MHCHEM_TRY(text, owned_token(call.ctx, call.token));
            buffer[what.field] = std::move(text);
            return {};
        }
        // Sets d and its type "kv" together, overwriting any earlier d.
        case ActionKind::CeDKv: {
            MHCHEM_TRY(text, owned_token(call.ctx, call.token));
            MHCHEM_TRY(kind, call.ctx.text("kv"));
            buffer[Field::d] = std::move(text);
            buffer[Field::dType] = std::move(kind);
            return {};
        }
        case ActionKind::CeAToO:
            // Moves a into o and leaves a absent; any earlier o is overwritten.
            buffer[Field::o] = buffer.take(Field::a);
            return {};
        case ActionKind::SetSb:
        case ActionKind::SetBeginsWithBond:
            apply_flag(buffer, what);
            return {};
        case ActionKind::ParenthesisUp:
            ++buffer.parenthesisLevel;
            return {};
        case ActionKind::ParenthesisDown:
            --buffer.parenthesisLevel;
            return {};
        case ActionKind::TightOperator:
            // With the token "+", o ends with "{+}".
            return append_braced(call.ctx, buffer, Field::o, "{", call.token);
        case ActionKind::PowerMinusOne:
            // With the token "-1", rm gains "^{-1}".
            return append_braced(call.ctx, buffer, Field::rm, "^{", call.token);
        default:
            return unknown_action(call);
    }
}

// The generic actions that output nodes.
[[gnu::always_inline]] inline Status output_generic(const ActionCall& call) {
    const RuntimeCtx& ctx = call.ctx;
    NodeList& out = call.out;
    switch (call.what().kind) {
        case ActionKind::Copy: {
            // A single text, the usual token, needs no joining: no result to unwrap.
            if (const auto* single = call.token.as_text()) {
                return add_text_value(ctx, out, TokenText(*single));
            }
            MHCHEM_TRY(text, token_string(ctx, call.token));
            return add_text_value(ctx, out, std::move(text));
        }
        case ActionKind::Rm:
            return ctx.add_p1_copy(out, NodeKind::Rm, call.first_text_or(""));
        case ActionKind::RunMachine: {
            // This uses the same shortcut as Copy: a single text runs the machine over its text
            // without joining.
            if (const auto* single = call.token.as_text()) {
                return go_machine_into(ctx, single->text, call.what().machine, out);
            }
            MHCHEM_TRY(text, token_string(ctx, call.token));
            return go_machine_into(ctx, text.view(), call.what().machine, out);
        }
        case ActionKind::BracedText:
            return push_all(out, braced_run(ctx, call.token, NamedMachine::Text));
        case ActionKind::Bond:
            // The option takes precedence over the token's text. With neither, a bond defaults to
            // "-" and an operator to an empty kind.
            return ctx.add_copy_node(out, NodeKind::Bond, "kind_",
                                     call.option_or(call.first_text_or("-")));
        case ActionKind::Operator:
            return ctx.add_copy_node(out, NodeKind::Operator, "kind_",
                                     call.option_or(call.first_text_or("")));
        case ActionKind::Insert: {
            const std::string_view kind = call.option_or("");
            // A name that node_kind_named knows makes a fixed node; any other name is created by
            // name with no members.
            if (const auto known = node_kind_named(kind)) return ctx.add_fixed(out, *known);
            return status_of(ctx.add_typed_by_name(out, kind, 0));
        }
        case ActionKind::InsertP1:
            return status_of(add_node_p1(ctx, out, call.option_or(""), call.first_text_or("")));
        case ActionKind::InsertP1P2: {
            // The token must be a list of at least two texts: the first becomes p1 and the second
            // p2.
            MHCHEM_TRY(pair, pair_of(call.token, "insert+p1+p2", "insert+p1+p2 short"));
            MHCHEM_TRY(node, add_node_p1(ctx, out, call.option_or(""), pair.first));
            return ctx.add_member_copy(*node, "p2", pair.second);
        }
        case ActionKind::Color0Output:
            return ctx.add_copy_node(out, NodeKind::Color0, "color", call.first_text_or(""));
        case ActionKind::Half:
            return push_all(out, half(ctx, call.token));
        default:
            return unknown_action(call);
    }
}

// "color-output": node "color" with the colour and the nodes over the coloured part, which
// the "ce" machine reads for "ce" and the machine itself for "pq" and "bd".
Status output_color(const ActionCall& call) {
    // The two colour kinds differ only in their error texts and in the machine that reads the
    // coloured part.
    const bool ce = call.what().kind == ActionKind::CeColorOutput;
    MHCHEM_TRY(pair, ce ? pair_of(call.token, "color-output", "color-output len")
                        : pair_of(call.token, "color bd/pq", "color bd/pq len"));
    MHCHEM_TRY(node, call.ctx.typed(NodeKind::Color, 2));
    MHCHEM_TRY_STATUS(call.ctx.add_member_copy(node, "color1", pair.first));
    // color2 holds the nodes of "ce" for the ce kind and of the running machine itself for "pq"
    // and "bd".
    MHCHEM_TRY(inner, go_machine(call.ctx, pair.second, ce ? "ce" : call.machine));
    MHCHEM_TRY_STATUS(call.ctx.member_list(node, "color2", std::move(inner)));
    return push(call.out, std::move(node));
}

// Node `name` over the "o" machine's nodes of the token.
// The state of aggregation as output_state_of_aggregation makes it, charged the same, when nodes
// are written as they are made: written at once when its list is, as it mostly is.
Status state_of_aggregation_now(const RuntimeCtx& ctx, std::string_view text, NodeKind kind,
                                NodeList& out) {
    // The node and its list, charged at once (only the total of the run counts).
    Cost own = RuntimeCtx::typed_cost(kind);
    const Cost list = RuntimeCtx::member_cost("p1");
    own.bytes += list.bytes;
    own.nodes += list.nodes;
    // The node and its list member are charged once, up front, before the run; a refusal here
    // outputs nothing.
    MHCHEM_TRY_STATUS(ctx.charge_sum(own));
    texify::FormulaParts parts;
    const texify::WrittenTo to = parts.start(0);
    NodeList nodes;
    // An empty text runs the machine into a plain list and leaves part 0 as start made it.
    if (text.empty()) {
        MHCHEM_TRY_STATUS(go_machine_into(ctx, text, NamedMachine::O, nodes));
    } else {
        // A non-empty text is written into part 0, and the nodes the run produced are then taken
        // into that part.
        MHCHEM_TRY_STATUS(engine::go_part_into_text(ctx, text, NamedMachine::O, to, nodes));
        parts.take(0, nodes);
    }
    // When write_prefixed_now accepts the parts, nothing more is added. Otherwise a node of kind
    // is appended with part 0's list as its only member, p1.
    if (texify::write_prefixed_now(out, kind, parts)) return {};
    Node& node = out.emplace_back();
    node.make_object(kind, 1);
    std::get<std::vector<Member>>(node.value).emplace_back("p1", std::move(parts).list(0));
    return {};
}

Status state_of_aggregation_into(const RuntimeCtx& ctx, std::string_view text, NodeKind kind,
                                 NodeList& out) {
    // When writing now, the direct path is taken. Otherwise the node is added first and its list
    // is filled in place.
    if (ctx.writing_now()) return state_of_aggregation_now(ctx, text, kind, out);
    MHCHEM_TRY(node, ctx.add_typed(out, kind));
    // The run fills the node's one list where it stays.
    NodeList* inner = ctx.open_member_list(*node, "p1");
    MHCHEM_TRY_STATUS(go_machine_into(ctx, text, NamedMachine::O, *inner));
    // The member is charged only after the run has succeeded; a failed run returns before this
    // point.
    return ctx.charge_list_member("p1");
}

Status output_state_of_aggregation(const ActionCall& call) {
    MHCHEM_TRY(text, token_string(call.ctx, call.token));
    // The token is flattened into one text first, so a list token runs as its joined texts.
    return state_of_aggregation_into(call.ctx, text.view(), call.what().node, call.out);
}

// The output actions of the formula machines ("ce" and the machines it runs).
[[gnu::always_inline]] inline Status output_formula(const ActionCall& call) {
    const RuntimeCtx& ctx = call.ctx;
    const ResolvedAction& what = call.what();
    const data::ActionSpec& action = call.action;
    Buffer& buffer = call.buffer;
    NodeList& out = call.out;
    switch (what.kind) {
        case ActionKind::CeOutput: {
            // The option, read as an integer, is passed on and is absent when the spec has none.
            const std::optional<std::int32_t> entity_follows = action.option_integer();
            return ce_output_into(ctx, buffer, entity_follows, out);
        }
        case ActionKind::CeOAfterD:
            return push_all(out, ce_o_after_d(ctx, buffer, call.token));
        case ActionKind::CeAfterOD:
            // Whether the option is true is passed to ce_after_od.
            return push_all(out, ce_after_od(ctx, buffer, call.token, action.option_is_true()));
        case ActionKind::CeChargeOrBond:
            return push_all(out, ce_charge_or_bond(ctx, buffer, call.token));
        case ActionKind::CeComma:
            // Only the parenthesis level reaches ce_comma, not the rest of the buffer.
            return push_all(out, ce_comma(ctx, buffer.parenthesisLevel, call.token));
        case ActionKind::FracOutput: {
            MHCHEM_TRY(pair, pair_of(call.token, "frac-output", "frac-output len"));
            // Both halves run through "ce", and the node is pushed only when both runs succeed.
            return push(out, node_of_two_runs(ctx, NodeKind::FracCe, NamedMachine::Ce, pair.first,
                                              pair.second));
        }
        case ActionKind::TwoArgOutput: {
            MHCHEM_TRY(pair, pair_of(call.token, "two-arg output", "two-arg len"));
            return push(
                out, node_of_two_runs(ctx, what.node, NamedMachine::Ce, pair.first, pair.second));
        }
        case ActionKind::CeColorOutput:
        case ActionKind::PqBdColorOutput:
            return output_color(call);
        case ActionKind::OxidationOutput:
            return push_all(out, braced_run(ctx, call.token, NamedMachine::Oxidation));
        case ActionKind::StateOfAggregation:
            return output_state_of_aggregation(call);
        case ActionKind::RomanNumeral:
            return ctx.add_p1_copy(out, NodeKind::RomanNumeral, call.first_text_or(""));
        case ActionKind::TextOutput:
            // Flushes the text field into a text node; this also clears the rest of the buffer.
            return flush_field(ctx, buffer, Field::text_, NodeKind::Text, out);
        case ActionKind::TexMathOutput:
            // Flushes o into a tex-math node; this also clears the rest of the buffer.
            return flush_field(ctx, buffer, Field::o, NodeKind::TexMath, out);
        case ActionKind::FixedNode:
            // The node kind comes from the table entry, so one kind serves every fixed node.
            return ctx.add_fixed(out, what.node);
        default:
            return unknown_action(call);
    }
}

// The output actions of the number and unit machines.
[[gnu::always_inline]] inline Status output_units(const ActionCall& call) {
    const RuntimeCtx& ctx = call.ctx;
    NodeList& out = call.out;
    switch (call.what().kind) {
        case ActionKind::PuOutput:
            return pu_output(ctx, call.buffer, out);
        case ActionKind::PuEnumber:
            return pu_enumber(ctx, call.token, out);
        case ActionKind::PuNumberPow:
            return pu_number_pow(ctx, call.token, out);
        case ActionKind::Pu2Output:
            return pu2_output(ctx, call.buffer, out);
        case ActionKind::Pu99Out0:
            // The two pu-9,9 outputs share pu99_out and differ only in the side they pass.
            return pu99_out(ctx, call.buffer, DigitsSide::BeforeMarker, out);
        case ActionKind::Pu99OutO:
            return pu99_out(ctx, call.buffer, DigitsSide::AfterMarker, out);
        default:
            return unknown_action(call);
    }
}

}  // namespace

ResolvedAction resolve_action(std::string_view machine, std::string_view action) {
    // The machine-specific entries are searched first and so take precedence. A name found in
    // neither table gives the default ResolvedAction, Unknown, which apply_into reports as an
    // error.
    for (const MachineAction& entry : kMachineActions) {
        if (entry.machine == machine && entry.name == action) return entry.action;
    }
    for (const NamedAction& entry : kGenericActions) {
        if (entry.name == action) return entry.action;
    }
    return {};
}

Result<NodeList> apply_resolved(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                                const PatternHit& hit, const data::ActionSpec& action) {
    // Collects the nodes into a fresh list. The spec must already be resolved, because apply_into
    // dispatches only on action.resolved.
    NodeList out;
    MHCHEM_TRY_STATUS(apply_into(ctx, machine, buffer, hit, action, out));
    return out;
}

Result<NodeList> apply(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                       const PatternHit& hit, const data::ActionSpec& action) {
    // Works on a copy, so the caller's spec is left unresolved; the resolution repeats on every
    // call.
    data::ActionSpec resolved = action;
    resolved.resolved = resolve_action(machine, action.type_);
    return apply_resolved(ctx, machine, buffer, hit, resolved);
}

Status apply_into(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                  const PatternHit& hit, const data::ActionSpec& action, NodeList& out) {
    const ActionCall call{ctx, machine, buffer, hit.token, action, out};
    // Every kind is named here, so that one that no step takes fails to compile.
    switch (action.resolved.kind) {
        // Unknown leaves the switch and reaches the error after it.
        case ActionKind::Unknown:
            break;
        case ActionKind::Append:
        case ActionKind::Replace:
        case ActionKind::CeDKv:
        case ActionKind::CeAToO:
        case ActionKind::SetSb:
        case ActionKind::SetBeginsWithBond:
        case ActionKind::ParenthesisUp:
        case ActionKind::ParenthesisDown:
        case ActionKind::TightOperator:
        case ActionKind::PowerMinusOne:
            return edit_buffer(call);
        case ActionKind::Copy:
        case ActionKind::Rm:
        case ActionKind::RunMachine:
        case ActionKind::BracedText:
        case ActionKind::Bond:
        case ActionKind::Operator:
        case ActionKind::Insert:
        case ActionKind::InsertP1:
        case ActionKind::InsertP1P2:
        case ActionKind::Color0Output:
        case ActionKind::Half:
            return output_generic(call);
        case ActionKind::CeOutput:
        case ActionKind::CeOAfterD:
        case ActionKind::CeAfterOD:
        case ActionKind::CeChargeOrBond:
        case ActionKind::CeComma:
        case ActionKind::FracOutput:
        case ActionKind::TwoArgOutput:
        case ActionKind::CeColorOutput:
        case ActionKind::PqBdColorOutput:
        case ActionKind::OxidationOutput:
        case ActionKind::StateOfAggregation:
        case ActionKind::RomanNumeral:
        case ActionKind::TextOutput:
        case ActionKind::TexMathOutput:
        case ActionKind::FixedNode:
            return output_formula(call);
        case ActionKind::PuOutput:
        case ActionKind::PuEnumber:
        case ActionKind::PuNumberPow:
        case ActionKind::Pu2Output:
        case ActionKind::Pu99Out0:
        case ActionKind::Pu99OutO:
            return output_units(call);
    }
    // Reached for Unknown and for any value that is not one of the enumerators.
    return unknown_action(call);
}

// Does what the "ce" state of aggregation action does, with the non-subscript node kind, but takes
// the token directly rather than through an action spec.
Status ce_state_of_aggregation(const RuntimeCtx& ctx, const MatchToken& token, NodeList& out) {
    MHCHEM_TRY(text, token_string(ctx, token));
    return state_of_aggregation_into(ctx, text.view(), NodeKind::StateOfAggregation, out);
}

}  // namespace morva_parser::mhchem::actions

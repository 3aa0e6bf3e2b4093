/*
 * Builds the chemistry engine's output nodes and texts, charging each piece to the call's Charges
 * before it is made. The header's inline checks ask whether a whole sum fits the tally, and the
 * *_each functions here are their slow paths, charging part by part under the sites the budget
 * reports. Each sum equals its parts, so both paths leave the same account. Members are replaced
 * in place or appended at the end. While writing_now holds, the add_* methods hand texts and
 * simple kinds to texify, which appends TeX to the list's trailing written node, charged as the
 * node it stands for.
 */
#include "morva-parser/src/mhchem/runtime_ctx.hpp"

#include <utility>

#include "morva-parser/src/mhchem/texify.hpp"

namespace morva_parser::mhchem {

using expansion_budget::Cost;

// Every size is summed first, so one charge covers the exact length and the text is allocated
// once. For {"ab", "cde"} the charge is 5 bytes and no node, and a refused charge returns before
// anything is allocated.
Result<std::string> joined(const ExpansionBudget& budget,
                           std::initializer_list<std::string_view> texts) {
    std::uint64_t total = 0;
    for (const std::string_view each : texts) total += each.size();
    MHCHEM_TRY_STATUS(budget.charge(Cost{0, total, 0}, "formatted text"));
    std::string out;
    out.reserve(total);
    for (const std::string_view each : texts) out += each;
    return out;
}

// Reached when a summed cost does not fit the tally. Giving the tally up sends the conversion to
// its second run, which fails at the very charge that does not fit; a false answer from
// give_up_tally becomes the internal error "mhchem bug W".
Status RuntimeCtx::give_up_charges() const {
    if (!charges.give_up_tally()) return error::fail("mhchem bug W");
    return error::fail("mhchem: charges given up");
}

Status RuntimeCtx::nodes() const {
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, 0, 1}, "mhchem structure"));
    return {};
}

Result<Node> RuntimeCtx::object() const {
    MHCHEM_TRY_STATUS(nodes());
    return Node{std::vector<Member>{}, {}, false};
}

// The three charges sum to typed_cost. For the kind "arrow" that is 5 bytes of "type_" plus 5 of
// "arrow", and three nodes, the same sum the inline charge_typed tests against the tally.
Status RuntimeCtx::charge_typed_each(std::string_view kind) const {
    // As `object` and `member_copy` charge for storing "type_" as a member.
    MHCHEM_TRY_STATUS(charges.charge_all({{Cost{0, 0, 1}, "mhchem structure"},
                                          {Cost{0, kTypeKey.size(), 1}, "mhchem object member"},
                                          {Cost{0, kind.size(), 1}, "mhchem string value"}}));
    return {};
}

// The charge is that of a structure node plus a "type_" member and its text, whatever way
// make_object records the kind.
Result<Node> RuntimeCtx::typed(NodeKind kind, std::size_t members) const {
    MHCHEM_TRY_STATUS(charge_typed(name_of(kind)));
    Node node;
    node.make_object(kind, members);
    return node;
}

// A known kind goes through the enum overload. Any other is charged the same and kept in the
// node's kind field, so the text must outlive the node; it is not a member, so only `members`
// slots are reserved.
Result<Node> RuntimeCtx::typed(std::string_view kind, std::size_t members) const {
    if (const auto known = node_kind_named(kind)) return typed(*known, members);
    MHCHEM_TRY_STATUS(charge_typed(kind));
    Node node{std::vector<Member>{}, kind, true};
    if (members > 0) std::get<std::vector<Member>>(node.value).reserve(members);
    return node;
}

// Unlike typed(string_view), the unknown kind is copied into a leading "type_" member, hence
// members + 1. The charge stays the same, since charge_typed already counts that member and its
// text.
Result<Node> RuntimeCtx::typed_by_name(std::string_view kind, std::size_t members) const {
    if (const auto known = node_kind_named(kind)) return typed(*known, members);
    // A kind the writer does not know is kept as the member it names, for its message.
    MHCHEM_TRY_STATUS(charge_typed(kind));
    Node node{std::vector<Member>{}, {}, false};
    auto& list = std::get<std::vector<Member>>(node.value);
    list.reserve(members + 1);
    std::get<std::string>(list.emplace_back(kTypeKey).value).assign(kind);
    return node;
}

namespace {

// The member `key` of an object, added at the end when it is not there yet; a key already
// present keeps its place and its value is replaced by the caller.
Result<std::variant<std::string, NodeList>*> member_slot(Node& object, std::string_view key) {
    // The returned pointer lives inside the members vector, so callers use it before anything else
    // is added to the object.
    auto* members = std::get_if<std::vector<Member>>(&object.value);
    if (!members) return error::fail("mhchem bug N: member of a string node");
    // Only the first member with a matching key is found and replaced.
    for (Member& m : *members) {
        if (same_key(m.key, key)) return &m.value;
    }
    return &members->emplace_back(key).value;
}

// Assigning to the variant switches a text value to a list, or a list to a text, as the value
// requires.
template <class Value>
Status store_member(Node& object, std::string_view key, Value&& value) {
    MHCHEM_TRY(slot, member_slot(object, key));
    *slot = std::forward<Value>(value);
    return {};
}

}  // namespace

// A member and the node of its value.
Status RuntimeCtx::charge_member_each(std::string_view key) const {
    MHCHEM_TRY_STATUS(charges.charge_all(
        {{Cost{0, key.size(), 1}, "mhchem object member"}, {Cost{0, 0, 1}, "mhchem structure"}}));
    return {};
}

// Charged as the key's bytes plus two nodes, whether the key is new or already present.
Status RuntimeCtx::member_list(Node& object, std::string_view key, NodeList list) const {
    MHCHEM_TRY_STATUS(charge_member(key));
    return store_member(object, key, std::move(list));
}

// Skips member_slot's search, so a key the object already holds would be stored twice.
Status RuntimeCtx::add_member_list(Node& object, std::string_view key, NodeList&& list) const {
    MHCHEM_TRY_STATUS(charge_member(key));
    auto* members = std::get_if<std::vector<Member>>(&object.value);
    if (!members) return error::fail("mhchem bug N: member of a string node");
    members->emplace_back(key, std::move(list));
    return {};
}

// Charges nothing itself. The list lives in the members vector, so it must be filled before the
// object gains another member.
NodeList* RuntimeCtx::open_member_list(Node& object, std::string_view key) const {
    auto* members = std::get_if<std::vector<Member>>(&object.value);
    if (!members) return nullptr;
    return std::get_if<NodeList>(&members->emplace_back(key, NodeList()).value);
}

// Only the key and two nodes are charged, since the text's bytes were paid when it was made.
Status RuntimeCtx::member_owned(Node& object, std::string_view key, std::string text) const {
    MHCHEM_TRY_STATUS(charge_member(key));
    return store_member(object, key, std::move(text));
}

Status RuntimeCtx::member_copy(Node& object, std::string_view key, std::string_view text) const {
    MHCHEM_TRY_STATUS(charge_member_copy(key, text));
    MHCHEM_TRY(slot, member_slot(object, key));
    // A member just added holds an empty text, which takes the copy in place.
    if (auto* held = std::get_if<std::string>(slot)) {
        held->assign(text);
    } else {
        slot->emplace<std::string>(text);
    }
    return {};
}

Status RuntimeCtx::add_member_copy(Node& object, std::string_view key,
                                   std::string_view text) const {
    MHCHEM_TRY_STATUS(charge_member_copy(key, text));
    auto* members = std::get_if<std::vector<Member>>(&object.value);
    if (!members) return error::fail("mhchem bug N: member of a string node");
    std::get<std::string>(members->emplace_back(key).value).assign(text);
    return {};
}

namespace {

// The next node of an output list, which mostly holds a few: made in place, as an empty text.
Node& next_node(NodeList& out) {
    // The first node reserves four, so the next three are added without reallocating.
    if (out.capacity() == 0) out.reserve(4);
    return out.emplace_back();
}

}  // namespace

// The pointer is into `out` and stays valid only until `out` grows.
Result<Node*> RuntimeCtx::add_typed(NodeList& out, NodeKind kind, std::size_t members) const {
    MHCHEM_TRY_STATUS(charge_typed(name_of(kind)));
    Node& node = next_node(out);
    node.make_object(kind, members);
    return &node;
}

Result<Node*> RuntimeCtx::add_typed_by_name(NodeList& out, std::string_view kind,
                                            std::size_t members) const {
    // An unknown kind is built and charged whole before a slot is taken, so a refused charge
    // leaves `out` unchanged.
    if (const auto known = node_kind_named(kind)) return add_typed(out, *known, members);
    MHCHEM_TRY(node, typed_by_name(kind, members));
    Node& added = next_node(out);
    added = std::move(node);
    return &added;
}

Status RuntimeCtx::add_value_owned(NodeList& out, std::string text) const {
    MHCHEM_TRY_STATUS(nodes());
    // Both branches have already paid the node charge. While writing, the text goes onto the
    // trailing written node instead of becoming a string node.
    if (writing_now()) {
        texify::write_text_now(out, text);
        return {};
    }
    std::get<std::string>(next_node(out).value) = std::move(text);
    return {};
}

Status RuntimeCtx::add_value_copy(NodeList& out, std::string_view text) const {
    MHCHEM_TRY_STATUS(charge_value_copy(text));
    if (writing_now()) {
        texify::write_text_now(out, text);
        return {};
    }
    std::get<std::string>(next_node(out).value).assign(text);
    return {};
}

Status RuntimeCtx::add_fixed(NodeList& out, NodeKind kind) const {
    // Only kinds that texify writes as fixed text or a wrapped p1 qualify. Both paths pay
    // charge_typed, so the tally matches the node that is not made.
    if (writing_now() && texify::writes_now(kind)) {
        MHCHEM_TRY_STATUS(charge_typed(kind));
        texify::write_now(out, kind);
        return {};
    }
    MHCHEM_TRY_STATUS(add_typed(out, kind, 0));
    return {};
}

Status RuntimeCtx::add_copy_node(NodeList& out, NodeKind kind, std::string_view key,
                                 std::string_view text) const {
    // For example, add_p1_copy(out, NodeKind::Rm, "Fe") while writing charges the typed node, "p1"
    // and "Fe", then appends "Fe" between the upright wrapping.
    if (writing_now()) {
        // A kind written as its "p1" between fixed texts, or a bond or an operator whose sign
        // the writer knows; the writer reports the others.
        if (key == "p1" && texify::writes_now(kind)) {
            MHCHEM_TRY_STATUS(charge_typed_with_copy(kind, key, text));
            texify::write_now(out, kind, text);
            return {};
        }
        if (key == "kind_") {
            if (const auto tex = texify::sign_tex(kind, text)) {
                MHCHEM_TRY_STATUS(charge_typed_with_copy(kind, key, text));
                texify::write_fixed_now(out, *tex);
                return {};
            }
        }
    }
    // Otherwise a typed node with room for one member is made, and its single member is copied in.
    MHCHEM_TRY(node, add_typed(out, kind));
    return add_member_copy(*node, key, text);
}

Result<Node> RuntimeCtx::value_owned(std::string text) const {
    MHCHEM_TRY_STATUS(nodes());
    return Node{std::move(text), {}, false};
}

// The text is copied straight into the variant's string after its bytes and a node are charged.
Result<Node> RuntimeCtx::value_copy(std::string_view text) const {
    MHCHEM_TRY_STATUS(charge_value_copy(text));
    return Node{
        std::variant<std::string, std::vector<Member>>(std::in_place_type<std::string>, text),
        {},
        false};
}

Result<std::string> RuntimeCtx::text(std::string_view s) const {
    MHCHEM_TRY(copy, charges.text(s));
    return std::move(copy);
}

Status RuntimeCtx::append_each(std::string& out, std::string_view s) const {
    MHCHEM_TRY_STATUS(charges.append(out, s));
    return {};
}

// Charged through the tally, unlike the free joined, which charges the budget directly.
Result<std::string> RuntimeCtx::join(std::initializer_list<std::string_view> texts) const {
    MHCHEM_TRY(text, charges.joined(texts));
    return std::move(text);
}

}  // namespace morva_parser::mhchem

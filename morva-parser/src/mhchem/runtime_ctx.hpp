#pragma once

// The per-call context of the chemistry engine. Every output node, member and copied or built
// text goes through it and is charged to the parse's budget before it is made, so a runaway
// notation ends with the budget's message instead of growing without bound.

#include <initializer_list>
#include <string>
#include <string_view>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/charges.hpp"
#include "morva-parser/src/mhchem/data.hpp"
#include "morva-parser/src/mhchem/error.hpp"
#include "morva-parser/src/mhchem/output_node.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::mhchem {

namespace texify {
struct WrittenTo;
}

using error::MhchemError;
using error::Result;
using error::Status;
using expansion_budget::ExpansionBudget;
using stack_safety::DepthHandle;

// A text joined from several, charged at "formatted text" with its exact length before it is
// allocated.
Result<std::string> joined(const ExpansionBudget& budget,
                           std::initializer_list<std::string_view> texts);

struct RuntimeCtx {
    const data::MhchemData& data;
    // Extra shares of the parse's handles, held for the length of one call.
    DepthHandle depth;
    ExpansionBudget budget;
    // Every charge below goes through here, added up on a tally while a conversion runs.
    mutable Charges charges{budget};
    // Whether the conversion writes nodes as they are made in its first run (see texify.hpp):
    // set by a conversion, which writes the whole output itself; the runs of one machine keep
    // their nodes.
    mutable bool may_write_now = false;

    // Whether nodes are written as they are made now.
    bool writing_now() const { return may_write_now && charges.tallying(); }

    // The machine of a name, or null.
    const data::MachineDef* machine(std::string_view name) const { return data.machine(name); }

    // One structure node, at "mhchem structure".
    Status nodes() const;
    // A new, empty object node.
    Result<Node> object() const;
    // An object node of `kind` with room for `members` members besides its "type_".
    Result<Node> typed(NodeKind kind, std::size_t members = 1) const;
    // The same for a kind named by a text of the program that outlives the node; a kind the
    // writer does not know is kept as that text.
    Result<Node> typed(std::string_view kind, std::size_t members = 1) const;
    // The same, charged the same, for a kind named by a text that may not outlive the node (an
    // option of the machine data): a kind the writer does not know is stored as the member
    // "type_", which the writer reports.
    Result<Node> typed_by_name(std::string_view kind, std::size_t members = 1) const;

    // Stores a member; a key already present keeps its place and takes the new value. The key
    // costs its bytes and a node at "mhchem object member", the value as below.
    Status member_list(Node& object, std::string_view key, NodeList list) const;
    // The same, charged the same, for a key the object does not hold yet (a node being built
    // with fixed, distinct keys): the member is added at the end without looking for it.
    Status add_member_list(Node& object, std::string_view key, NodeList&& list) const;
    // The empty list of a new member `key`, added at the end of the object, for a caller that
    // fills it in place and then charges it with charge_list_member: the members and charges
    // are then those of add_member_list with the filled list. Null for a string node.
    NodeList* open_member_list(Node& object, std::string_view key) const;
    Status charge_list_member(std::string_view key) const { return charge_member(key); }
    // An owned text: its bytes were charged when it was made; only the node is charged.
    Status member_owned(Node& object, std::string_view key, std::string text) const;
    // A borrowed text: copied, at "mhchem string value".
    Status member_copy(Node& object, std::string_view key, std::string_view text) const;
    // The same, charged the same, for a key the object does not hold yet.
    Status add_member_copy(Node& object, std::string_view key, std::string_view text) const;

    // A string node from an owned text (a node only) or a copy of a borrowed one.
    Result<Node> value_owned(std::string text) const;
    Result<Node> value_copy(std::string_view text) const;

    // The same nodes, charged the same, made at the end of `out` instead of being moved there.
    // A run or action that fails drops all its output, so a node whose members then fail to be
    // charged goes with it.
    Result<Node*> add_typed(NodeList& out, NodeKind kind, std::size_t members = 1) const;
    Result<Node*> add_typed_by_name(NodeList& out, std::string_view kind,
                                    std::size_t members = 1) const;
    Status add_value_owned(NodeList& out, std::string text) const;
    Status add_value_copy(NodeList& out, std::string_view text) const;
    // A node of `kind` with no members, or with the one member `key`, a copy of `text`:
    // charged as add_typed and add_member_copy charge it, and written at once when it can be.
    Status add_fixed(NodeList& out, NodeKind kind) const;
    Status add_copy_node(NodeList& out, NodeKind kind, std::string_view key,
                         std::string_view text) const;
    Status add_p1_copy(NodeList& out, NodeKind kind, std::string_view p1) const {
        return add_copy_node(out, kind, "p1", p1);
    }

    // The charges alone of add_typed, of add_typed with add_member_copy, of add_member_list
    // (or open_member_list and charge_list_member) and of member_owned, for a node written as
    // it is made.
    Status charge_typed(NodeKind kind) const { return charge_typed(name_of(kind)); }
    Status charge_typed_with_copy(NodeKind kind, std::string_view key,
                                  std::string_view text) const {
        // On a tally the charges fit one after the other exactly when their sum fits.
        const Cost typed = typed_cost(kind);
        if (charges.fits_on_tally(Cost{0, typed.bytes + key.size() + text.size(), typed.nodes + 2}))
            [[likely]] {
            return {};
        }
        MHCHEM_TRY_STATUS(charge_typed(kind));
        return charge_member_copy(key, text);
    }
    Status charge_owned_member(std::string_view key) const { return charge_member(key); }
    // What a text node that holds a copy of `text` charges.
    Status charge_value_copy(std::string_view text) const {
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, text.size(), 1}, "mhchem string value"));
        return {};
    }
    // What those charge, as sums, and the charge of a sum of them, for a conversion's first run
    // while it writes nodes as they are made: a failure of that run is left to its second run,
    // which charges charge by charge (see chem_parse_str_with_resources), so that only the total
    // of a run that succeeds counts.
    static Cost typed_cost(NodeKind kind) {
        return Cost{0, kTypeKey.size() + name_of(kind).size(), 3};
    }
    static Cost member_cost(std::string_view key) { return Cost{0, key.size(), 2}; }
    Status charge_sum(const Cost& sum) const {
        if (charges.fits_on_tally(sum)) [[likely]]
            return {};
        return give_up_charges();
    }

    // ---- Texts, charged as the budget's own operations charge them. ----
    Result<std::string> text(std::string_view s) const;  // "text copy"
    // "text append"; inline where the text fits the tally, as most do.
    Status append(std::string& out, std::string_view s) const {
        if (charges.fits_on_tally(Cost{0, s.size(), 0})) [[likely]] {
            out.append(s);
            return {};
        }
        return append_each(out, s);
    }
    Status append_each(std::string& out, std::string_view s) const;
    Result<std::string> join(
        std::initializer_list<std::string_view> texts) const;  // "formatted text"

  private:
    // What storing "type_" as a member charges: a structure node, the member "type_" and its
    // text, each a node. Answered inline where they fit the tally.
    Status charge_typed(std::string_view kind) const {
        if (charges.fits_on_tally(Cost{0, kTypeKey.size() + kind.size(), 3}))
            [[likely]] {  // typed_cost
            return {};
        }
        return charge_typed_each(kind);
    }
    Status charge_typed_each(std::string_view kind) const;
    // A sum that does not fit the tally: the second run finds the charge that fails.
    Status give_up_charges() const;
    // What storing a member whose value is a list or an owned text charges: the member with its
    // key, and the node of its value.
    Status charge_member(std::string_view key) const {
        if (charges.fits_on_tally(member_cost(key))) [[likely]]
            return {};
        return charge_member_each(key);
    }
    Status charge_member_each(std::string_view key) const;
    // What storing a member that holds a copy of `text` charges.
    Status charge_member_copy(std::string_view key, std::string_view text) const {
        MHCHEM_TRY_STATUS(charges.charge_all({{Cost{0, key.size(), 1}, "mhchem object member"},
                                              {Cost{0, text.size(), 1}, "mhchem string value"}}));
        return {};
    }

    static constexpr std::string_view kTypeKey = "type_";
};

}  // namespace morva_parser::mhchem

#pragma once

// Writes the output nodes of the chemistry machines as TeX text, which the calling macro lexes
// back into the formula. Owns the catalogue of node kinds and the operator, bond and arrow
// tables.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/charges.hpp"
#include "morva-parser/src/mhchem/error.hpp"
#include "morva-parser/src/mhchem/output_node.hpp"
#include "morva-parser/src/stack_safety.hpp"

namespace morva_parser::mhchem::texify {

using error::Result;
using expansion_budget::ExpansionBudget;
using stack_safety::DepthHandle;

// A list of nodes. `inner`: no outer braces; `guard`: the call takes a level of the depth
// counter. Outer braces are added around a non-empty text unless a "1st-level escape" node is
// in the list.
// Each function charges the budget directly, or through the conversion's `Charges`.
Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              const ExpansionBudget& budget, bool guard);
Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              Charges& charges, bool guard);
// The same for the whole output of a conversion (not inner, not guarded), which may take the
// text of a written node out of `nodes`.
Result<std::string> go_whole(NodeList& nodes, const DepthHandle& depth, Charges& charges);
// One node.
Result<std::string> go2(const Node& node, const DepthHandle& depth, const ExpansionBudget& budget);
Result<std::string> go2(const Node& node, const DepthHandle& depth, Charges& charges);
// The list under `member`, written inner and guarded; the empty list when it is no list.
Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              const ExpansionBudget& budget);
Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              Charges& charges);

// ---- Nodes written as they are made ----
// During the first run of a conversion (see Charges), a node whose TeX is known when it is made
// is written at once, at the end of a node of kind Written that ends its list, and is not made:
// what writing it charges and the depth levels that takes are kept beside the TeX, and charged
// and tested when the list is written. Nodes written in a row make one written node.

// Where nodes written as they are made go: the end of a TeX text, with what writing them
// charges, the depth levels that takes and how many nodes they are (up to 255), as a written
// node keeps them; or a part of a formula (FormulaParts).
struct WrittenTo {
    std::string& tex;
    std::uint32_t& cost;
    std::uint8_t& levels;
    std::uint8_t& nodes;
};

// Adds what writing a node now charges and the levels it takes beside the TeX written for it.
// Inline, as the writes of single nodes below are: the known courses of a formula's parts
// (known_courses.hpp) write a node for each digit or run of letters.
inline void add_written(const WrittenTo& written, std::uint64_t cost, std::uint64_t levels) {
    const std::uint64_t total = std::uint64_t{written.cost} + cost;
    written.cost = total < Node::kWrittenCostTooLarge ? static_cast<std::uint32_t>(total)
                                                      : Node::kWrittenCostTooLarge;
    const std::uint64_t most = std::max<std::uint64_t>(written.levels, levels);
    written.levels = static_cast<std::uint8_t>(std::min<std::uint64_t>(most, UINT8_MAX));
    if (written.nodes < UINT8_MAX) ++written.nodes;
}

// The written node that ends `out`, added when the list ends with another node.
Node& written_tail(NodeList& out);
// Moves `nodes` to the end of `out`, a written node that follows a written one joined to it:
// the writer copies the two one after the other, with the same charge and levels.
void append_nodes(NodeList& out, NodeList& nodes);
// A text node.
void write_text_now(NodeList& out, std::string_view text);
inline void write_text_now(const WrittenTo& to, std::string_view text) {
    to.tex += text;
    add_written(to, text.size(), 0);
}
// The fixed texts around the letters of an "rm" node.
inline constexpr std::string_view kUprightOpen = "\\mathrm{";
inline constexpr std::string_view kUprightClose = "}";
// An "rm" node of the text `letters`, as write_now writes it.
inline void write_upright_now(const WrittenTo& to, std::string_view letters) {
    const std::size_t size = kUprightOpen.size() + letters.size() + kUprightClose.size();
    const std::size_t start = to.tex.size();
    to.tex.resize_and_overwrite(start + size, [&](char* text, std::size_t) {
        char* at = text + start;
        std::memcpy(at, kUprightOpen.data(), kUprightOpen.size());
        at += kUprightOpen.size();
        std::memcpy(at, letters.data(), letters.size());
        std::memcpy(at + letters.size(), kUprightClose.data(), kUprightClose.size());
        return start + size;
    });
    // Charged as it is made, formatted, and then as it is appended to the list's text.
    add_written(to, 2 * size, 0);
}
// Whether nodes of `kind` are written as they are made: the kinds written as a fixed text, and
// those written as their "p1" text between two fixed texts ("rm", "roman numeral", "tex-math"
// and the commas).
bool writes_now(NodeKind kind);
// A node of such a kind, with its "p1" text (none for a fixed text).
void write_now(NodeList& out, NodeKind kind, std::string_view p1 = {});
// The TeX of a "bond" or "operator" node of the "kind_" `sign`; none for another kind of node
// or an unknown sign, which the writer reports.
std::optional<std::string_view> sign_tex(NodeKind kind, std::string_view sign);
// A node written as the fixed text `tex`.
void write_fixed_now(NodeList& out, std::string_view tex);
// Whether an "arrow" node of the text `arrow` and the labels `above` ("rd") and `below` ("rq")
// is written as it is made: when the writer knows the arrow and the labels hold written nodes
// alone; the node written so.
bool writes_arrow_now(std::string_view arrow, const NodeList& above, const NodeList& below);
void write_arrow_now(NodeList& out, std::string_view arrow, const NodeList& above,
                     const NodeList& below);
// The six parts of a formula ("a", "b", "p", "o", "q", "d") as their runs leave them, kept as the
// TeX they wrote, one after the other, while they wrote written nodes alone.
class FormulaParts {
  public:
    static constexpr std::size_t kCount = 6;

    // Starts part `i`, after the parts before it: where it is written as it is made. A part
    // never started is empty.
    WrittenTo start(std::size_t i) {
        starts_[i] = tex_.size();
        return WrittenTo{tex_, costs_[i], levels_[i], nodes_[i]};
    }
    // Ends part `i`, taking the nodes that its run left in `list`, which is left empty with its
    // room. Inline for the usual parts: none, or one written node.
    void take(std::size_t i, NodeList& list) {
        if (!list.empty()) take_list(i, list);
        ends_[i] = tex_.size();
    }
    // Whether every part wrote written nodes alone (or nothing).
    bool all_written() const { return !others_; }
    // The nodes of part `i`, for a formula node made of them.
    NodeList list(std::size_t i) &&;

  private:
    friend bool write_chemfive_now(NodeList&, const FormulaParts&, std::string_view);
    friend bool write_prefixed_now(NodeList&, NodeKind, const FormulaParts&);

    void take_list(std::size_t i, NodeList& list) {
        if (!others_ && list.size() == 1 && list[0].listed == NodeKind::Written) {
            const Node& node = list[0];
            tex_ += std::get<std::string>(node.value);
            costs_[i] = node.written_cost;
            levels_[i] = node.written_levels;
            nodes_[i] = node.written_nodes;
            list.clear();
            return;
        }
        take_others(i, list);
    }
    // The other parts: written nodes in a row that were not made one, or other nodes.
    void take_others(std::size_t i, NodeList& list);
    // The TeX part `i` wrote.
    std::string_view text(std::size_t i) const {
        return std::string_view(tex_.data() + starts_[i], ends_[i] - starts_[i]);
    }

    std::string tex_;
    // Where the TeX of each part starts and ends in `tex_`.
    std::array<std::size_t, kCount> starts_{};
    std::array<std::size_t, kCount> ends_{};
    std::array<std::uint32_t, kCount> costs_{};
    std::array<std::uint8_t, kCount> levels_{};
    std::array<std::uint8_t, kCount> nodes_{};
    // The parts that hold other nodes, once there is one.
    std::unique_ptr<std::array<NodeList, kCount>> others_;
};

// A "chemfive" node of the six parts and the "dType" `kind`; false, writing nothing, when a part
// holds other nodes than written ones.
bool write_chemfive_now(NodeList& out, const FormulaParts& parts, std::string_view kind);
// A state of aggregation (`kind`, or its subscript form) whose one list is the first part of
// `parts`; false, writing nothing, when that part holds other nodes than written ones.
bool write_prefixed_now(NodeList& out, NodeKind kind, const FormulaParts& parts);

std::optional<std::string_view> get_operator(std::string_view kind);
std::optional<std::string_view> get_bond(std::string_view kind);
// The name that follows "\x" for an arrow text; "unknown arrow {}" otherwise.
Result<std::string_view> get_arrow(std::string_view arrow);

}  // namespace morva_parser::mhchem::texify

#include "morva-parser/src/stack_safety.hpp"

#include <array>
#include <limits>
#include <vector>

#include "morva-parser/src/child_nodes.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::stack_safety {

using namespace parse_node;

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_add_overflow(a, b, &r) ? kSaturated : r;
}

std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? kSaturated : r;
}

inline std::uint64_t text_weight(std::string_view text) {
    // Most leaves are one character; they weigh 1 without a count. Most others are ASCII (the
    // names of symbols), one character a byte, counted without decoding.
    if (text.size() <= 1) return 1;
    unsigned bytes = 0;
    for (const char c : text) bytes |= static_cast<unsigned char>(c);
    if (bytes < 0x80) return text.size();
    const std::uint64_t n = morva_types::utf8::char_count(text);
    return n == 0 ? 1 : n;
}

// The own weight of a symbol node (the kinds Atom to Spacing), small enough to inline where
// the symbols are counted.
[[gnu::always_inline]] inline std::uint64_t symbol_weight(const ParseNode& node) {
    switch (node.kind()) {
        case NodeKind::Atom:
            return text_weight(node.as<Atom>()->text);
        case NodeKind::MathOrd:
            return text_weight(node.as<MathOrd>()->text);
        case NodeKind::TextOrd:
            return text_weight(node.as<TextOrd>()->text);
        case NodeKind::OpToken:
            return text_weight(node.as<OpToken>()->text);
        default:
            return 1;
    }
}

// Measurer::step asks this only of the kinds it names as weighed: a kind given a weight here
// is named there too.
std::uint64_t own_weight(const ParseNode& node) {
    switch (node.kind()) {
        case NodeKind::Atom:
        case NodeKind::MathOrd:
        case NodeKind::TextOrd:
        case NodeKind::OpToken:
            return symbol_weight(node);
        case NodeKind::Verb:
            return text_weight(node.as<Verb>()->body);
        case NodeKind::Op: {
            const Op& op = *node.as<Op>();
            return op.name ? text_weight(*op.name) : 1;
        }
        case NodeKind::Array:
            return array_own_weight(*node.as<Array>());
        default:
            return 1;
    }
}

// A run of sibling nodes still to be measured, all at one depth and multiplier: a list is one
// entry however long it is, so that the pending work grows with the nesting of the tree and not
// with the length of its lists (an array's rows hold every cell).
struct Visit {
    const ParseNode* next;
    const ParseNode* end;
    std::uint64_t depth;
    std::uint64_t multiplier;
    bool single_argument;  // the nodes are the one argument of their parent
};

// The pending runs. A formula's tree rarely has more than a few dozen pending at once, so they
// start in a fixed buffer and go to the heap only beyond it.
class VisitStack {
  public:
    bool empty() const { return size_ == 0; }
    // Inline in the walk, which pushes a run for nearly every node that is not a symbol.
    [[gnu::always_inline]] void push(const Visit& visit) {
        if (size_ < kInline) {
            inline_[size_] = visit;
        } else {
            overflow_.push_back(visit);
        }
        ++size_;
    }
    Visit& top() { return size_ <= kInline ? inline_[size_ - 1] : overflow_.back(); }
    void drop() {
        --size_;
        if (size_ >= kInline) overflow_.pop_back();
    }

  private:
    static constexpr std::size_t kInline = 32;

    std::array<Visit, kInline> inline_;
    std::vector<Visit> overflow_;  // the runs above the first kInline, in stack order
    std::size_t size_ = 0;
};

class Measurer {
  public:
    TreeMeasure run(const NodeList& nodes) {
        push_list(nodes, 0, 1, false);
        while (!stack_.empty()) {
            // The run's values are read before any push can move it.
            Visit& top = stack_.top();
            // Symbols, most of a tree's nodes, have no children and are no group: the ones at
            // the front of the run are counted together, at the run's depth and multiplier. The
            // totals are a maximum and a saturating sum, which neither the order of counting
            // nor summing the run's weights before multiplying changes.
            const ParseNode* node = top.next;
            if (node->kind() <= NodeKind::Spacing) {
                std::uint64_t weight = 0;
                do {
                    weight = sat_add(weight, symbol_weight(*node));
                } while (++node != top.end && node->kind() <= NodeKind::Spacing);
                count(top.depth, sat_mul(top.multiplier, weight));
                top.next = node;
                if (node == top.end) {
                    stack_.drop();
                    continue;
                }
            }
            top.next = node + 1;
            const Visit run = top;
            if (top.next == top.end) stack_.drop();
            step(*node, run.depth, run.multiplier, run.single_argument);
        }
        return result_;
    }

  private:
    // Inline in every caller: it runs once per child of the tree's nodes.
    [[gnu::always_inline]] void push(const ParseNode& node, std::uint64_t depth,
                                     std::uint64_t multiplier, bool flag) {
        if (node.kind() <= NodeKind::Spacing) {
            count(depth, sat_mul(multiplier, symbol_weight(node)));
            return;
        }
        stack_.push({&node, &node + 1, depth, multiplier, flag});
    }
    [[gnu::always_inline]] void push_list(const NodeList& nodes, std::uint64_t depth,
                                          std::uint64_t multiplier, bool flag) {
        if (nodes.empty()) return;
        stack_.push({nodes.data(), nodes.data() + nodes.size(), depth, multiplier, flag});
    }

    void count(std::uint64_t depth, std::uint64_t weight) {
        result_.weight = sat_add(result_.weight, weight);
        result_.depth = std::max(result_.depth, depth);
    }

    void step(const ParseNode& n, std::uint64_t depth, std::uint64_t multiplier,
              bool single_argument) {
        const NodeKind kind = n.kind();
        // A braced group that is the single argument of its parent shares the parent's level.
        const std::uint64_t d =
            kind == NodeKind::OrdGroup && !single_argument ? sat_add(depth, 1) : depth;
        // Only text and a few kinds weigh more than 1 of their own.
        const bool weighed = kind <= NodeKind::Spacing || kind == NodeKind::Array ||
                             kind == NodeKind::Op || kind == NodeKind::Verb;
        count(d, weighed ? sat_mul(multiplier, own_weight(n)) : multiplier);
        // Groups and scripts, most of the nodes that are no symbol, push their children here,
        // where the totals stay in registers; every other kind through the table.
        if (kind == NodeKind::OrdGroup) return push_children(*n.as<OrdGroup>(), d, multiplier);
        if (kind == NodeKind::SupSub) return push_children(*n.as<SupSub>(), d, multiplier);
        if (kind == NodeKind::Styling) return push_children(*n.as<Styling>(), d, multiplier);
        if (kind == NodeKind::Font) return push_children(*n.as<Font>(), d, multiplier);
        kPushChildren[static_cast<std::size_t>(kind)](*this, n, d, multiplier);
    }

    // The children of a node are pushed by the function of its kind, through a table: a switch
    // that inlined every kind's pushes would grow the walk past what the compiler inlines of
    // the rest of it, and cost more than the one call per node.
    using PushChildren = void (*)(Measurer&, const ParseNode&, std::uint64_t, std::uint64_t);
    template <class Kind>
    static void push_kind(Measurer& m, const ParseNode& n, std::uint64_t d,
                          std::uint64_t multiplier) {
        m.push_children(*n.as<Kind>(), d, multiplier);
    }
    static constexpr PushChildren kPushChildren[] = {
#define MORVA_NODE_KIND(Kind, type_name) &push_kind<Kind>,
#include "morva-parser/src/node_kinds.def"
    };

    // The children the kind's description names, one level below the node unless counted at
    // its level, with the weight of each multiplied by the times the layout draws it.
    template <class Kind>
    [[gnu::always_inline]] void push_children(const Kind& kind, std::uint64_t d,
                                              std::uint64_t multiplier) {
        any_child<Kind>([&](const auto& child) {
            using Child = std::remove_cvref_t<decltype(child)>;
            constexpr ChildWeight weight = Child::weight;
            const std::uint64_t depth = weight.at_parent_level ? d : sat_add(d, 1);
            const std::uint64_t m =
                weight.drawn == 1 ? multiplier : sat_mul(multiplier, weight.drawn);
            push_child(kind.*Child::member, d, depth, m, !weight.at_parent_level);
            return false;
        });
    }
    // A single node below its parent is that parent's argument; a list's nodes are not. The
    // pushes are inlined, like push itself.
    template <class Value>
    [[gnu::always_inline]] void push_child(const Value& value, std::uint64_t, std::uint64_t depth,
                                           std::uint64_t m, bool single_argument) {
        any_run(
            value,
            [&](const ParseNode& node) __attribute__((always_inline)) {
                push(node, depth, m, single_argument);
                return false;
            },
            [&](const NodeList& list) __attribute__((always_inline)) {
                push_list(list, depth, m, false);
                return false;
            });
    }
    // The own weight 1 of the proof tree was counted already; the tree's branches are measured
    // by a walk of their own, scaled by the multiplier of the proof tree node.
    void push_child(const ProofBranch& tree, std::uint64_t d, std::uint64_t, std::uint64_t m,
                    bool) {
        const TreeMeasure root = measure_branch(tree);
        count(sat_add(d, root.depth), sat_mul(m, root.weight));
    }

    static TreeMeasure measure_branch(const ProofBranch& root);

    VisitStack stack_;
    TreeMeasure result_;
};

TreeMeasure Measurer::measure_branch(const ProofBranch& root) {
    struct Frame {
        const ProofBranch* branch;
        std::size_t next_child;
        std::uint64_t child_depth;
        std::uint64_t weight;
    };
    std::vector<Frame> frames{{&root, 0, 0, 1}};
    TreeMeasure finished;
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next_child < top.branch->premises.size()) {
            const ProofBranch* child = &top.branch->premises[top.next_child++];
            frames.push_back({child, 0, 0, 1});
            continue;
        }
        std::uint64_t lists_depth = 0;
        std::uint64_t weight = top.weight;
        auto measure = [&](const NodeList& list) {
            const TreeMeasure m = analyze_nodes(list);
            weight = sat_add(weight, m.weight);
            lists_depth = std::max(lists_depth, m.depth);
        };
        measure(top.branch->conclusion);
        if (top.branch->leftLabel) measure(*top.branch->leftLabel);
        if (top.branch->rightLabel) measure(*top.branch->rightLabel);
        const std::uint64_t depth = sat_add(std::max(lists_depth, top.child_depth), 1);
        frames.pop_back();
        if (frames.empty()) {
            finished = {depth, weight};
        } else {
            Frame& parent = frames.back();
            parent.weight = sat_add(parent.weight, weight);
            parent.child_depth = std::max(parent.child_depth, depth);
        }
    }
    return finished;
}

// The measure of the trees formulas make, by a native recursion that visits each kind's
// children in code of their own, without the general walk's work stack, saturating sums or
// multipliers. It gives up on any tree where those matter, and the general walk measures that
// tree: a node below kMaxTreeDepth (a deep tree, which the check refuses anyway), a chain of
// nodes nested past kMaxLevels at one depth, a child drawn more than once (\pmb), a proof tree,
// or an array whose missing cells weigh more than kMaxArrayWeight. Within those bounds no sum
// can overflow, and the totals are those of the general walk.
//
// Without kWeighs, for a tree of at most `composites` nodes that hold nodes and whose weight is
// known to be within the limit, it measures the depth alone, and may stop early: once those
// nodes not yet visited are too few to reach past the depth limit, the tree is within both
// limits (settled).
template <bool kWeighs>
class QuickMeasurer {
  public:
    QuickMeasurer() requires kWeighs = default;
    explicit QuickMeasurer(std::uint64_t composites) requires(!kWeighs) : composites_(composites) {}

    // Whether the list was measured; when not, the totals are to be thrown away.
    bool measure(const NodeList& nodes) { return list(nodes, 0); }
    TreeMeasure result() const { return {depth_, weight_}; }
    bool settled() const { return settled_; }

  private:
    static constexpr std::uint64_t kMaxLevels = 256;
    static constexpr std::uint64_t kMaxArrayWeight = std::uint64_t{1} << 32;

    bool list(const NodeList& nodes, std::uint64_t depth) {
        if (nodes.empty()) return true;
        if (!reach(depth)) return false;
        for (const ParseNode& node : nodes) {
            if (node.kind() <= NodeKind::Spacing) {
                if constexpr (kWeighs) weight_ += symbol_weight(node);
            } else if (!composite(node, depth, false)) {
                return false;
            }
        }
        return true;
    }
    // A node that is its parent's one argument, or the base of scripts.
    bool single(const ParseNode& node, std::uint64_t depth, bool single_argument) {
        if (node.kind() > NodeKind::Spacing) return composite(node, depth, single_argument);
        if constexpr (kWeighs) weight_ += symbol_weight(node);
        return reach(depth);
    }
    [[gnu::always_inline]] bool reach(std::uint64_t depth) {
        depth_ = std::max(depth_, depth);
        return depth <= kMaxTreeDepth;
    }

    bool composite(const ParseNode& node, std::uint64_t depth, bool single_argument) {
        // A braced group that is the single argument of its parent shares the parent's level.
        const bool group = node.kind() == NodeKind::OrdGroup;
        const std::uint64_t d = group && !single_argument ? depth + 1 : depth;
        if (group && counted_as_symbols(node.as<OrdGroup>()->body)) {
            if constexpr (!kWeighs) ++entered_;
            return reach(d);
        }
        if (!reach(d) || levels_ == kMaxLevels || settles(node.kind(), d)) return false;
        ++levels_;
        const bool measured = kChildren[static_cast<std::size_t>(node.kind())](*this, node, d);
        --levels_;
        return measured;
    }
    // Whether the tree is proved within the depth limit on entering a node of `kind` at depth d:
    // every node not yet visited lies at most one level below d, plus one level for each node
    // holding nodes on its way down, and those not yet visited number at most the tally's count
    // less the ones entered (this one among them). Only the kinds the tally counts are counted
    // as entered.
    bool settles(NodeKind kind, std::uint64_t d) {
        if constexpr (kWeighs) return false;
        if (tallied_as_composite(kind)) ++entered_;
        if (entered_ > composites_) return false;
        if (d + 1 + (composites_ - entered_) > kMaxTreeDepth) return false;
        settled_ = true;
        return true;
    }
    // The children of a node are measured by the function of its kind, through a table like
    // the general walk's, which takes its arguments in registers where a visit would build a
    // closure of them for every node.
    using Children = bool (*)(QuickMeasurer&, const ParseNode&, std::uint64_t);
    template <class Kind>
    static bool children_of(QuickMeasurer& m, const ParseNode& n, std::uint64_t d) {
        return m.children(*n.as<Kind>(), d);
    }
    static constexpr Children kChildren[] = {
#define MORVA_NODE_KIND(Kind, type_name) &children_of<Kind>,
#include "morva-parser/src/node_kinds.def"
    };
    // Most groups (a script, the parts of a fraction) hold symbols only: such a group is
    // counted here, its own weight with theirs, without a call for its kind. Nothing is counted
    // when the group holds any other node.
    bool counted_as_symbols(const NodeList& body) {
        std::uint64_t weight = 1;
        for (const ParseNode& node : body) {
            if (node.kind() > NodeKind::Spacing) return false;
            if constexpr (kWeighs) weight += symbol_weight(node);
        }
        if constexpr (kWeighs) weight_ += weight;
        return true;
    }
    template <class Kind>
    bool children(const Kind& kind, std::uint64_t d) {
        if constexpr (std::is_same_v<Kind, ProofTree>) {
            return false;
        } else {
            if (!add_own_weight(kind)) return false;
            return !any_child<Kind>([&](const auto& child) {
                using Child = std::remove_cvref_t<decltype(child)>;
                constexpr ChildWeight weight = Child::weight;
                if constexpr (weight.drawn != 1) {
                    return true;
                } else {
                    const std::uint64_t depth = weight.at_parent_level ? d : d + 1;
                    return any_run(
                        kind.*Child::member,
                        [&](const ParseNode& node) {
                            return !single(node, depth, !weight.at_parent_level);
                        },
                        [&](const NodeList& nodes) { return !list(nodes, depth); });
                }
            });
        }
    }

    // As own_weight, for the kinds that are no symbol.
    template <class Kind>
    bool add_own_weight(const Kind& kind) {
        if constexpr (!kWeighs) {
            return true;
        } else if constexpr (std::is_same_v<Kind, Verb>) {
            weight_ += text_weight(kind.body);
        } else if constexpr (std::is_same_v<Kind, Op>) {
            weight_ += kind.name ? text_weight(*kind.name) : 1;
        } else if constexpr (std::is_same_v<Kind, Array>) {
            const std::uint64_t own = array_own_weight(kind);
            if (own > kMaxArrayWeight) return false;
            weight_ += own;
        } else {
            weight_ += 1;
        }
        return true;
    }

    std::uint64_t depth_ = 0;
    std::uint64_t weight_ = 0;
    std::uint64_t levels_ = 0;
    std::uint64_t composites_ = 0;  // none: the measure never settles early
    std::uint64_t entered_ = 0;
    bool settled_ = false;
};

}  // namespace

TreeMeasure analyze_nodes(const NodeList& nodes) {
    QuickMeasurer<true> quick;
    if (quick.measure(nodes)) return quick.result();
    return analyze_nodes_generally(nodes);
}

TreeMeasure analyze_nodes_generally(const NodeList& nodes) {
    // Default-initialised, not value-initialised: `Measurer()` would zero the inline visit
    // buffer, a kilobyte, on every parse.
    Measurer measurer;
    return measurer.run(nodes);
}

namespace {

error::Status verdict(const TreeMeasure& m) {
    if (m.depth > kMaxTreeDepth) return error::fail(kRecursionLimitMessage);
    if (m.weight > kMaxTreeWeight) return error::fail(kLayoutLimitMessage);
    return {};
}

// Whether the tally proves the tree's weight within the limit: no node it cannot weigh, and
// too few nodes for all of them at their heaviest to pass the limit.
bool tally_bounds_weight(const node_tally::Tally& made) {
    return made.unbounded == 0 && made.nodes <= kMaxTreeWeight / node_tally::kBoundedTextBytes;
}

}  // namespace

error::Status check_tree(const NodeList& nodes) {
    return verdict(analyze_nodes(nodes));
}

bool tally_bounds_tree(const node_tally::Tally& made) {
    return tally_bounds_weight(made) && made.composites <= kMaxTreeDepth;
}

CheckedTree check_tree_counted(const NodeList& nodes, const node_tally::Tally& made) {
    if (!tally_bounds_weight(made)) return {check_tree(nodes), CheckedBy::Walk};
    if (made.composites <= kMaxTreeDepth) return {{}, CheckedBy::Tally};
    // The weight is within the limit: the walk measures the depth alone.
    QuickMeasurer<false> quick(made.composites);
    if (quick.measure(nodes)) return {verdict({quick.result().depth, 0}), CheckedBy::Walk};
    if (quick.settled()) return {{}, CheckedBy::PartOfTheWalk};
    return {verdict(analyze_nodes_generally(nodes)), CheckedBy::Walk};
}

error::Status check_tree(const NodeList& nodes, const node_tally::Tally& made) {
    return check_tree_counted(nodes, made).status;
}

}  // namespace morva_parser::stack_safety

#pragma once

// Two limits that keep a formula from exhausting the native stack or the layout engine: the
// depth guard bounds how deeply the parse nests its recursive work, and the measurement of the
// finished tree (without native recursion) rejects trees too deep or too heavy for the layout,
// which walks the tree recursively.

#include <cstdint>
#include <memory>
#include <utility>

#include "morva-parser/src/error.hpp"
#include "morva-parser/src/node_tally.hpp"
#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::stack_safety {

inline constexpr std::uint64_t kDepthLimit = 32;
inline constexpr std::uint64_t kMaxTreeDepth = 32;
inline constexpr std::uint64_t kMaxTreeWeight = 65'536;

inline constexpr const char* kRecursionLimitMessage = "Recursion limit exceeded";
inline constexpr const char* kLayoutLimitMessage = "Layout resource limit exceeded";

// The shared recursion counter of one parse. A parse runs on one thread from start to end, so
// the counter is a plain number: taking a level costs no atomic operation.
class DepthState {
  public:
    std::uint64_t depth() const { return depth_; }
    std::uint64_t limit() const { return limit_; }

  private:
    friend class DepthGuard;
    std::uint64_t depth_ = 0;
    std::uint64_t limit_ = kDepthLimit;
};

using DepthHandle = std::shared_ptr<DepthState>;

inline DepthHandle make_depth_state() {
    return std::make_shared<DepthState>();
}

// A handle to a counter that the caller keeps, for a parse that ends before the counter goes
// (parse() keeps it in its own frame). The handle shares no ownership, so making and copying it
// neither allocates nor counts references.
inline DepthHandle borrow_depth_state(DepthState& state) {
    return DepthHandle(DepthHandle(), &state);
}

// One level of the shared counter, held for a scope and given back on every exit path. The
// guard lives inside the parse that owns the counter, so it holds the counter by address and
// not by another share of its handle.
class DepthGuard {
  public:
    // Takes a level, or fails with "Recursion limit exceeded" when the counter is at its limit.
    // Inline: every expression, argument and cell takes a level.
    static error::Result<DepthGuard> enter(const DepthHandle& state) {
        if (state->depth_ >= state->limit_) return error::fail(kRecursionLimitMessage);
        ++state->depth_;
        return DepthGuard(state.get());
    }

    DepthGuard(DepthGuard&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    DepthGuard& operator=(DepthGuard&&) = delete;
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() {
        if (state_) --state_->depth_;
    }

  private:
    explicit DepthGuard(DepthState* state) : state_(state) {}
    DepthState* state_;
};

struct TreeMeasure {
    std::uint64_t depth = 0;
    std::uint64_t weight = 0;
    friend bool operator==(const TreeMeasure&, const TreeMeasure&) = default;
};

// Maximum nesting depth and total weight of a node list. The trees formulas make are measured
// by a quick recursion; the others by the general walk below.
TreeMeasure analyze_nodes(const parse_node::NodeList& nodes);

// The same measure by the general walk alone, with an explicit work stack, for any tree: the
// one analyze_nodes falls back on, and the reference its quick recursion is tested against.
TreeMeasure analyze_nodes_generally(const parse_node::NodeList& nodes);

// The check run on every finished parse: "Recursion limit exceeded" above depth 32, otherwise
// "Layout resource limit exceeded" above weight 65,536; neither has a span.
error::Status check_tree(const parse_node::NodeList& nodes);

// Whether the nodes made while a tree was built (every node of the tree among them) prove it
// within both limits: no more of them than the depth limit can hold nodes, so no chain of them
// is deeper, and none weighs more than a text kept in place, so all of them weigh no more than
// the weight limit. Most formulas' trees pass so, and need no walk.
bool tally_bounds_tree(const node_tally::Tally& made);

// check_tree for a tree all of whose nodes were made since the tally read `made` counted: the
// same verdict, without the walk when the tally bounds the tree, and with a walk that stops as
// soon as the nodes left are too few to break a limit when the tally bounds the weight alone.
error::Status check_tree(const parse_node::NodeList& nodes, const node_tally::Tally& made);

// The same, with how far the tree was walked (for tests).
enum class CheckedBy : std::uint8_t { Tally, PartOfTheWalk, Walk };
struct CheckedTree {
    error::Status status;
    CheckedBy by;
};
CheckedTree check_tree_counted(const parse_node::NodeList& nodes, const node_tally::Tally& made);

}  // namespace morva_parser::stack_safety

// Takes a level of `state` for the rest of the enclosing scope, or returns "Recursion limit
// exceeded" from the enclosing function.
#define MORVA_ENTER_DEPTH(guard, state)                                  \
    auto guard = ::morva_parser::stack_safety::DepthGuard::enter(state); \
    if (!guard) return std::unexpected(std::move(guard).error())

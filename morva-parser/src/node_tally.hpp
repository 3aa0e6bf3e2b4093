#pragma once

// A running count, per thread, of the parse nodes made: enough for the stack guard to tell,
// without walking a finished tree, that the tree is within its depth and weight limits.
//
// Every node made on the thread is counted, whichever constructor makes it (moves included).
// Those of the kinds that hold nodes are counted apart as well, except when made by a move that
// leaves an empty marker behind, which hands the node on; a node that a copy assigned turns into
// such a kind counts there too.
// The counts only grow: the difference between two readings covers every node made in between,
// and so every node of a tree built in between from nodes made in between.

#include <cstdint>

namespace morva_parser::node_tally {

struct Tally {
    std::uint64_t nodes = 0;       // nodes made, of any kind, by any constructor
    std::uint64_t composites = 0;  // of a kind that can hold nodes, but for those moved on
    // Kinds whose depth or weight the counts above do not bound (a proof tree's branches, a
    // node drawn twice, an array's missing cells, a long text): a tree that may hold one is
    // measured.
    std::uint64_t unbounded = 0;
};

// Read and bumped inline by every node constructor: a plain thread-local, set up without code.
inline constinit thread_local Tally tally{};

// The longest text whose weight the counts bound: the longest a node text keeps in place.
inline constexpr std::uint64_t kBoundedTextBytes = 22;

// The counts since `before`.
inline Tally since(const Tally& before) {
    return {tally.nodes - before.nodes, tally.composites - before.composites,
            tally.unbounded - before.unbounded};
}

}  // namespace morva_parser::node_tally

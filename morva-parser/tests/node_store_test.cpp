#include "morva-parser/src/node_store.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "morva-parser/src/parse_node.hpp"

namespace {

using namespace morva_parser::parse_node;
namespace store = morva_parser::node_store;
using store::kNodeBytes;

NodeList letters(std::size_t count) {
    NodeList list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.emplace_back(Mode::Math, MathOrd{"x"});
    return list;
}

// Each store test runs on a thread of its own, whose free lists start empty: the test
// program's main thread holds whatever blocks earlier tests left, up to each class's bound.
template <class Body>
void on_fresh_thread(Body body) {
    std::thread(body).join();
}

// A list's storage, once freed, is what the next list of its size class is built in; sizes
// of one class share blocks, sizes of different classes do not.
TEST(NodeStore, FreedListStorageIsReusedWithinItsSizeClass) {
    on_fresh_thread([] {
        struct Case {
            std::size_t first, second;
            bool shared;
        };
        for (const Case c : {Case{4, 3, true}, Case{1, 1, true}, Case{16, 9, true},
                             Case{2, 3, false}, Case{8, 16, false}}) {
            const void* block = nullptr;
            {
                const NodeList list = letters(c.first);
                block = list.data();
            }
            const NodeList next = letters(c.second);
            EXPECT_EQ(next.data() == block, c.shared) << c.first << " then " << c.second;
        }
    });
}

// The single node of a box (a script, a fraction's part) and the box of a large kind come
// from the same store.
TEST(NodeStore, BoxedChildrenAndLargeKindsComeFromTheStore) {
    on_fresh_thread([] {
        const void* block = nullptr;
        {
            const NodeList one = letters(1);
            block = one.data();
        }
        const NodeBox child(ParseNode(Mode::Math, MathOrd{"y"}));
        EXPECT_EQ(static_cast<const void*>(child.get()), block);
        EXPECT_EQ(child->as<MathOrd>()->text, "y");

        // A fraction's fields take a block of three nodes, of the class of four, which a list
        // of four then reuses.
        static_assert(sizeof(GenFrac) > 2 * kNodeBytes && sizeof(GenFrac) <= 3 * kNodeBytes);
        const void* fraction_block = nullptr;
        {
            const ParseNode fraction(Mode::Math, GenFrac{false, letters(1)[0], letters(1)[0], true,
                                                         std::nullopt, std::nullopt, std::nullopt});
            fraction_block = fraction.as<GenFrac>();
        }
        const NodeList four = letters(4);
        EXPECT_EQ(static_cast<const void*>(four.data()), fraction_block);
    });
}

// Freeing many blocks keeps only a bounded number; the rest go back to the general allocator.
TEST(NodeStore, KeepsABoundedNumberOfBlocks) {
    on_fresh_thread([] {
        const std::size_t before = store::cached_blocks();
        std::vector<NodeList> lists;
        for (int i = 0; i < 5000; ++i) lists.push_back(letters(1));
        lists.clear();
        const std::size_t kept = store::cached_blocks() - before;
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, 5000u);
        // Lists longer than the largest class never stay.
        const std::size_t with_small = store::cached_blocks();
        { const NodeList big = letters(500); }
        EXPECT_EQ(store::cached_blocks(), with_small);
    });
}

// A thread's lists are emptied when it ends, and a list destroyed after that (a thread-local
// made before the first free) goes straight back instead of onto emptied lists. Leaks and bad
// frees here are reported by the sanitizer build.
TEST(NodeStore, ThreadsEndWithTheirBlocksReturned) {
    on_fresh_thread([] {
        std::thread worker([] {
            thread_local NodeList outlives_the_lists = letters(4);
            for (int round = 0; round < 50; ++round) {
                NodeList tree = letters(8);
                tree.push_back(ParseNode(Mode::Math, SupSub{letters(1)[0], letters(1)[0], {}}));
            }
            EXPECT_GT(store::cached_blocks(), 0u);
            EXPECT_EQ(outlives_the_lists.size(), 4u);
        });
        worker.join();
        // A block taken on one thread and freed on another joins the freeing thread's lists.
        NodeList from_worker;
        std::thread([&] { from_worker = letters(32); }).join();
        const std::size_t before = store::cached_blocks();
        from_worker = NodeList{};
        EXPECT_EQ(store::cached_blocks(), before + 1);
    });
}

// Large kinds are held through a box, small ones inline; either way a node copies deeply,
// compares by value, names its kind and is read through is, as and visit.
TEST(ParseNodeShape, BoxedAndInlineKindsReadAlike) {
    Array array;
    array.body = {letters(2), letters(3)};
    array.arraystretch = 1.5;
    const NodeList nodes = {
        ParseNode(Mode::Math, std::move(array)),
        ParseNode(
            Mode::Math,
            GenFrac{false, letters(1)[0], ParseNode(Mode::Math, TextOrd{"2"}), true, {}, {}, {}}),
        ParseNode(Mode::Text, Text{letters(2), "textbf"}),
        ParseNode(Mode::Math, MathOrd{"x"}, SourceLocation{0, 1}),
        ParseNode(Mode::Math, SupSub{letters(1)[0], std::nullopt, letters(1)[0]}),
    };
    const std::vector<NodeKind> kinds = {NodeKind::Array, NodeKind::GenFrac, NodeKind::Text,
                                         NodeKind::MathOrd, NodeKind::SupSub};
    const std::vector<bool> boxed = {kKindIsBoxed<Array>, kKindIsBoxed<GenFrac>, kKindIsBoxed<Text>,
                                     kKindIsBoxed<MathOrd>, kKindIsBoxed<SupSub>};
    EXPECT_EQ(boxed, (std::vector<bool>{true, true, true, false, false}));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ParseNode& node = nodes[i];
        EXPECT_EQ(node.kind(), kinds[i]);
        EXPECT_EQ(static_cast<std::size_t>(node.kind()), node.data.index());
        ParseNode copy = node.clone();
        EXPECT_EQ(copy, node);
        EXPECT_EQ(copy.to_json(), node.to_json());
        const std::size_t visited = node.visit([](const auto& kind) {
            return static_cast<std::size_t>(
                ParseNode(Mode::Math, std::remove_cvref_t<decltype(kind)>(kind)).kind());
        });
        EXPECT_EQ(visited, static_cast<std::size_t>(kinds[i]));
    }
    EXPECT_EQ(nodes[0].as<Array>()->body[1].size(), 3u);
    EXPECT_EQ(nodes[0].as<Array>()->arraystretch, 1.5);
    EXPECT_EQ(nodes[0].as<GenFrac>(), nullptr);
    EXPECT_TRUE(nodes[1].is<GenFrac>());
    EXPECT_EQ(nodes[1].as<GenFrac>()->denom->as<TextOrd>()->text, "2");
    EXPECT_EQ(*nodes[2].as<Text>()->font, "textbf");

    // A copy is deep: changing it leaves the original as it was.
    ParseNode changed = nodes[0];
    changed.as<Array>()->body[0].clear();
    EXPECT_NE(changed, nodes[0]);
    EXPECT_EQ(nodes[0].as<Array>()->body[0].size(), 2u);
}

// A node moved from keeps working as a value: it copies, compares and is destroyed safely.
TEST(ParseNodeShape, AMovedFromBoxedNodeCopiesAndCompares) {
    ParseNode source(Mode::Math, GenFrac{false, letters(1)[0], letters(1)[0], true, {}, {}, {}});
    const ParseNode taken = std::move(source);
    const ParseNode copy = source;  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(copy, source);
    EXPECT_NE(copy, taken);
    EXPECT_TRUE(taken.as<GenFrac>()->hasBarLine);
}

}  // namespace

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "morva-layout/src/layout_box.hpp"

namespace {

using namespace morva_layout::layout_box;
using Store = morva_types::block_store::SmallBlocks;

// On a thread of its own, whose free lists start empty.
template <class Body>
void on_fresh_thread(Body body) {
    std::thread(body).join();
}

std::vector<LayoutBox> kerns(std::size_t count) {
    std::vector<LayoutBox> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) list.push_back(kern_box(0.5));
    return list;
}

// The lists of a box tree, its single boxes and the parts of its scripts are kept when freed
// and taken again by the next tree: a formula laid out again allocates none of them anew.
TEST(BoxStore, FreedBoxesAreTakenAgainByTheNextTree) {
    on_fresh_thread([] {
        const void* list_block = nullptr;
        const void* single_block = nullptr;
        {
            const std::vector<LayoutBox> list = kerns(3);
            const Owned<LayoutBox> single(kern_box(1.0));
            list_block = list.data();
            single_block = single.get();
        }
        EXPECT_EQ(Store::cached_blocks(), 2u);
        const Owned<LayoutBox> single(kern_box(2.0));
        const std::vector<LayoutBox> list = kerns(4);  // 3 and 4 boxes share a size class
        EXPECT_EQ(static_cast<const void*>(single.get()), single_block);
        EXPECT_EQ(static_cast<const void*>(list.data()), list_block);
        EXPECT_EQ(Store::cached_blocks(), 0u);
        EXPECT_EQ(list[3].width, 0.5);

        // The base and scripts of a scripts box live in one block of the store.
        {
            BoxContent::SupSub scripts{
                Owned<BoxContent::ScriptParts>(BoxContent::ScriptParts{kern_box(1), {}, {}})};
            EXPECT_EQ(scripts.base()->width, 1);
        }
        EXPECT_EQ(Store::cached_blocks(), 1u);
    });
}

// Lists beyond the largest class go back to the general allocator; the others are kept up to
// a bound per class.
TEST(BoxStore, KeepsABoundedNumberOfBlocks) {
    on_fresh_thread([] {
        { const std::vector<LayoutBox> big = kerns(4000); }
        EXPECT_EQ(Store::cached_blocks(), 0u);
        std::vector<Owned<LayoutBox>> boxes;
        for (int i = 0; i < 10000; ++i) boxes.emplace_back(kern_box(1));
        boxes.clear();
        EXPECT_GT(Store::cached_blocks(), 0u);
        EXPECT_LT(Store::cached_blocks(), 10000u);
    });
}

}  // namespace

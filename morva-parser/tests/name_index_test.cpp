#include "morva-parser/src/name_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using morva_parser::name_index::NameIndex;

// The hash reads a long name's ends only, and a short one through overlapping loads: names
// that share their ends, their length or a prefix must still each find their own entry, and
// names that are not entered must find none.
TEST(NameIndex, EveryNameFindsItsOwnEntryAndNoOther) {
    std::vector<std::string> names = {"", "\\", "\\,", "\\;", "ab", "ba", "abc", "acb"};
    for (std::size_t length = 1; length <= 24; ++length) {
        std::string run(1, '\\');
        run.append(length, 'x');
        names.push_back(run);
        // Same ends and length, a different middle.
        run[1 + length / 2] = 'y';
        names.push_back(run);
    }
    names.insert(names.end(), {"\\xleftarrow", "\\xrightarrow", "\\mathrm", "\\mathbf"});
    std::vector<int> entries(names.size());
    NameIndex<int> index;
    for (std::size_t i = 0; i < names.size(); ++i) {
        entries[i] = static_cast<int>(i);
        index.add(names[i], &entries[i]);
    }
    // A second entry for a name already there is ignored.
    int late = -1;
    index.add(names[5], &late);
    EXPECT_EQ(index.size(), names.size());

    for (std::size_t i = 0; i < names.size(); ++i) {
        const int* found = index.find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        EXPECT_EQ(*found, static_cast<int>(i)) << names[i];
    }
    for (const char* absent : {"\\xx\\", "a", "abd", "\\mathit", "\\xxxxxxxxxxxxxxxxxxxxxxxxxxx"}) {
        EXPECT_EQ(index.find(absent), nullptr) << absent;
    }
    EXPECT_EQ(NameIndex<int>().find("\\frac"), nullptr);
}

}  // namespace

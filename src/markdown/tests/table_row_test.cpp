#include "src/markdown/table_row.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/markdown/tests/markdown_test_support.hpp"

namespace quillora_desk::markdown {
namespace {

using testing::describe;

std::string cells(const TableRow& row) {
    std::string out;
    for (const Spans& cell : row) out.append("{").append(describe(cell)).append("}");
    return out;
}

TEST(TableRow, SplitsAtEveryBarBetweenTheOuterOnes) {
    const std::pair<const char*, const char*> rows[] = {
        {"| a | **b** |", "{T[a]}{B[b]}"},
        {"||a||", "{T[a]}"},
        {"|", "{}"},
        {"a||b", "{T[a]}{}{T[b]}"},
        {"  | a |  ", "{T[a]}"},
        // No escapes: a bar inside a code span still splits.
        {"a | `x|y`", "{T[a]}{T[`x]}{T[y`]}"},
    };
    for (const auto& [line, expected] : rows) {
        EXPECT_EQ(cells(TableRow::parse(line)), expected) << line;
    }
}

// Edits anywhere in rows of some hundred cells: a row edited within one group is the row its
// new line parses to, and it shares the other groups' cells with the row before.
TEST(TableRow, AnEditWithinAGroupParsesThatGroupAlone) {
    const char* const typed[] = {"x", "|", " ", "**", "`", "$", "||", ""};
    std::uint32_t seed = 45;
    const auto next = [&](std::size_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>((seed >> 8) % below);
    };
    std::size_t quick = 0;
    for (const char* frame : {"| {} |", "||{}||", "  |{}|  ", "{}"}) {
        std::string inner;
        for (int c = 0; c < 300; ++c) inner += (c ? " | c" : " c") + std::to_string(c) + " ";
        const std::string_view f(frame);
        const std::size_t hole = f.find("{}");
        std::string line = std::string(f.substr(0, hole)) + inner + std::string(f.substr(hole + 2));
        TableRow row = TableRow::parse(line);
        for (int step = 0; step < 300; ++step) {
            const std::size_t at = next(line.size() + 1);
            const std::size_t removed = std::min(line.size() - at, next(4));
            const std::string inserted = typed[next(std::size(typed))];
            std::string edited = line;
            edited.replace(at, removed, inserted);
            const TableRow fresh = TableRow::parse(edited);
            const std::optional<TableRow> again = row.edited(edited, at, removed, inserted.size());
            if (again) {
                ++quick;
                ASSERT_EQ(cells(*again), cells(fresh)) << edited;
                ASSERT_EQ(*again, fresh);
                ASSERT_EQ(again->size(), fresh.size());
                // The cells far from the edit are those of the row before.
                if (at > 1000) {
                    EXPECT_EQ(&(*again)[0], &row[0]);
                }
                row = std::move(*again);
            } else {
                row = fresh;
            }
            line = std::move(edited);
        }
    }
    EXPECT_GT(quick, 600u);
}

}  // namespace
}  // namespace quillora_desk::markdown

// The shared commands of paths: measured once when made, shared by copies, given up only by
// their last holder.

#include "morva-types/src/shared_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;
using morva_types::shared_path::PointBounds;
using morva_types::shared_path::scale_and_measure;
using morva_types::shared_path::SharedPath;

void expect_same(const PathCommands& a, const PathCommands& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "command " << i;
}

const PathCommands SQUARE = {PathCommand::move_to(0, 0), PathCommand::line_to(1, 0),
                             PathCommand::line_to(1, 1), PathCommand::close()};

// Every point a kind carries counts, control points included, and a close carries none; a
// path with a non-finite number says so, and a path without points has no extent.
TEST(SharedPath, MeasuresItsPointsWhenMade) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        PathCommands commands;
        PointBounds bounds;
    };
    const Case cases[] = {
        {"square", SQUARE, {0, 1, 0, 1, true}},
        {"control points",
         {PathCommand::move_to(0, 0), PathCommand::cubic_to(-1, -2, 3, 4, 1, 1),
          PathCommand::quad_to(5, -6, 2, 2)},
         {-1, 5, -6, 4, true}},
        {"NaN", {PathCommand::move_to(0, 0), PathCommand::line_to(nan, 2)}, {0, 0, 0, 2, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointBounds b = SharedPath(c.commands).bounds();
        EXPECT_EQ(b.finite, c.bounds.finite);
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
    }
    const PointBounds none = SharedPath(PathCommands{PathCommand::close()}).bounds();
    EXPECT_GT(none.left, none.right);
    EXPECT_TRUE(none.finite);
    EXPECT_GT(SharedPath().bounds().left, SharedPath().bounds().right);

    PathCommands scaled = SQUARE;
    const PointBounds b = scale_and_measure(scaled, 2.5);
    EXPECT_EQ(b.right, 2.5);
    EXPECT_EQ(scaled[2].y, 2.5);
}

// A path released by its only holder gives its commands up; one that others share is copied,
// and theirs stay as they were. Copies are equal, and so are paths made apart from the same
// commands.
TEST(SharedPath, ReleaseTakesOnlyWhatNoOneElseHolds) {
    SharedPath alone = SQUARE;
    const PathCommand* before = alone.commands().data();
    const PathCommands taken = alone.release();
    EXPECT_EQ(taken.data(), before);
    EXPECT_TRUE(alone.empty());

    SharedPath first = SQUARE;
    SharedPath second = first;
    EXPECT_EQ(&second.commands(), &first.commands());
    EXPECT_TRUE(second == first);
    EXPECT_TRUE(SharedPath(SQUARE) == first);
    EXPECT_FALSE(SharedPath({PathCommand::move_to(0, 0)}) == first);
    const PathCommands copied = second.release();
    expect_same(copied, SQUARE);
    expect_same(first.commands(), SQUARE);
    EXPECT_NE(copied.data(), first.commands().data());
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(SharedPath().release().empty());
}

}  // namespace

// Stretchy images cut once per thread and shared by the boxes that draw them.

#include "morva-layout/src/engine/cut_images.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "morva-layout/src/engine/accent.hpp"
#include "morva-layout/src/katex_svg.hpp"

namespace {

using morva_layout::engine::cut_image;
using morva_layout::engine::CutImage;
using morva_layout::engine::ImageForm;
using morva_layout::engine::shift_path_down;
using morva_layout::engine::turned_diagram_arrow;
using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;
using morva_types::shared_path::SharedPath;
namespace svg = morva_layout::katex_svg;

// The same commands, to the last bit of every coordinate.
void expect_same(const PathCommands& a, const PathCommands& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i] == b[i]) << "command " << i;
    }
}

// A cut image is what cutting it afresh gives, in each form, whether it was made just now or
// found again.
TEST(CutImages, AreTheFreshCutsInEachForm) {
    for (const char* name : {"\\xrightarrow", "overbrace", "\\cdrightarrow", "xmapsto"}) {
        for (const double width : {0.7, 2.5, 11.0}) {
            const auto fresh = svg::katex_stretchy_path(name, width);
            ASSERT_TRUE(fresh);
            PathCommands hanging = fresh->commands;
            shift_path_down(hanging, fresh->height / 2);
            for (int pass = 0; pass < 2; ++pass) {
                const auto centred = cut_image(name, width, ImageForm::Centred);
                const auto hung = cut_image(name, width, ImageForm::Hanging);
                ASSERT_TRUE(centred && hung);
                EXPECT_EQ(centred->height, fresh->height);
                expect_same(centred->commands, fresh->commands);
                expect_same(hung->commands, hanging);
            }
        }
    }
    // The tight arrows of a diagram halve the shaft and leave the head.
    const auto thin = cut_image("\\cdrightarrow", 3.0, ImageForm::ThinShaft);
    const auto full = cut_image("\\cdrightarrow", 3.0, ImageForm::Centred);
    ASSERT_TRUE(thin && full);
    ASSERT_EQ(thin->commands.size(), full->commands.size());
    bool halved = false;
    for (std::size_t i = 0; i < thin->commands.size(); ++i) {
        halved = halved || thin->commands[i].y == full->commands[i].y / 2;
    }
    EXPECT_TRUE(halved);
    EXPECT_FALSE(cut_image("\\nosuchimage", 2.0, ImageForm::Centred));
}

// The boxes of one image at one width share its commands; another width, form or direction is
// another shape, and so is any image on another thread.
TEST(CutImages, SameShapeSharesItsCommands) {
    const auto a = cut_image("\\xrightarrow", 2.0, ImageForm::Centred);
    const auto b = cut_image("\\xrightarrow", 2.0, ImageForm::Centred);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(&a->commands.commands(), &b->commands.commands());
    EXPECT_NE(&cut_image("\\xrightarrow", 2.5, ImageForm::Centred)->commands.commands(),
              &a->commands.commands());
    EXPECT_NE(&cut_image("\\xrightarrow", 2.0, ImageForm::Hanging)->commands.commands(),
              &a->commands.commands());
    const auto down = turned_diagram_arrow(true, 3.0);
    const auto up = turned_diagram_arrow(false, 3.0);
    ASSERT_TRUE(down && up);
    EXPECT_EQ(&turned_diagram_arrow(true, 3.0)->commands.commands(), &down->commands.commands());
    EXPECT_NE(&up->commands.commands(), &down->commands.commands());
    const auto fresh = svg::katex_cd_vert_arrow_from_rightarrow(true, 3.0, 0.25);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(down->height, fresh->thickness);
    expect_same(down->commands, fresh->commands);

    const PathCommands* elsewhere = nullptr;
    std::thread([&] {
        elsewhere = &cut_image("\\xrightarrow", 2.0, ImageForm::Centred)->commands.commands();
    }).join();
    EXPECT_NE(elsewhere, &a->commands.commands());
}

// Many shapes in turn make the oldest ones way for the new, and every one is still right.
TEST(CutImages, OldShapesMakeWayForNewOnes) {
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) {
            const double width = 1.0 + i / 8.0;
            const auto image = cut_image("\\xleftarrow", width, ImageForm::Centred);
            ASSERT_TRUE(image);
            expect_same(image->commands, svg::katex_stretchy_path("\\xleftarrow", width)->commands);
        }
    }
}

}  // namespace

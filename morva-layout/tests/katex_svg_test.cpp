// The SVG path parser, the shared cache of static paths and the named path texts.

#include "morva-layout/src/katex_svg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "morva-layout/src/katex_svg_data.hpp"

namespace {

using morva_layout::katex_svg::build_overgroup;
using morva_layout::katex_svg::clip_path_to_rect;
using morva_layout::katex_svg::katex_accent_path;
using morva_layout::katex_svg::katex_cd_vert_arrow_from_rightarrow;
using morva_layout::katex_svg::katex_image_data;
using morva_layout::katex_svg::katex_stretchy_path;
using morva_layout::katex_svg::named_path_text;
using morva_layout::katex_svg::parse_and_fit_nonuniform;
using morva_layout::katex_svg::parse_svg_path;
using morva_layout::katex_svg::parsed_static_path;
using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;

// "M" followed by extra pairs turns them into line_to. A second dot starts a new number. "S"
// reflects the previous cubic's second control point: (20,10) about (30,10) gives (40,10). "s"
// with no previous cubic uses the current point as its first control point. Relative commands add
// the current point: "m1 1" after (0,0) gives (1,1). A bare "l" repeats the current point.
TEST(SvgPathParser, CommandsNumbersAndRepeats) {
    struct Case {
        const char* text;
        PathCommands expected;
    };
    const std::vector<Case> cases = {
        {"M 10 20 30 40 z 5 6",
         {PathCommand::move_to(10, 20), PathCommand::line_to(30, 40), PathCommand::close(),
          PathCommand::move_to(5, 6)}},
        {"M1 2 l", {PathCommand::move_to(1, 2), PathCommand::line_to(1, 2)}},
        {"M1.5.5", {PathCommand::move_to(1.5, 0.5)}},
        {"M-.5,-1", {PathCommand::move_to(-0.5, -1)}},
        {"M0 0 C 10 0 20 10 30 10 S 50 20 60 20",
         {PathCommand::move_to(0, 0), PathCommand::cubic_to(10, 0, 20, 10, 30, 10),
          PathCommand::cubic_to(40, 10, 50, 20, 60, 20)}},
        {"M0 0 s 5 5 10 0", {PathCommand::move_to(0, 0), PathCommand::cubic_to(0, 0, 5, 5, 10, 0)}},
        {"M10 10 h5 v-5 H0 V0 m1 1 q1 1 2 0 Q 5 5 6 6",
         {PathCommand::move_to(10, 10), PathCommand::line_to(15, 10), PathCommand::line_to(15, 5),
          PathCommand::line_to(0, 5), PathCommand::line_to(0, 0), PathCommand::move_to(1, 1),
          PathCommand::quad_to(2, 2, 3, 1), PathCommand::quad_to(5, 5, 6, 6)}},
        // After a close the current point is the subpath's start.
        {"M2 3 l1 0 z l1 1",
         {PathCommand::move_to(2, 3), PathCommand::line_to(3, 3), PathCommand::close(),
          PathCommand::line_to(3, 4)}},
        {"", {}},
        {"- . ,", {}},
        // Letters no path text uses draw nothing, and neither do their numbers.
        {"M1 1 A 5 5 L 2 2", {PathCommand::move_to(1, 1), PathCommand::line_to(2, 2)}},
    };
    // Whole command vectors are compared, so PathCommand equality must match kind and every
    // coordinate.
    for (const Case& c : cases) EXPECT_EQ(parse_svg_path(c.text), c.expected) << c.text;
}

TEST(SvgPathParser, GarbageNeverFails) {
    // The noise holds doubled signs and dots, stray closes, unknown symbols and an exponent past
    // the double range. The output is not checked; parsing only has to return.
    const std::string noise = "M--1..2e5+3 c z z Z 9 9 9 s h v #$%^ 1e400";
    EXPECT_NO_FATAL_FAILURE(parse_svg_path(noise));
}

TEST(StaticPathCache, ParsesOnceAndShares) {
    const std::string_view text = *named_path_text("rightarrow");
    const auto first = parsed_static_path(text);
    ASSERT_FALSE(first->empty());
    // The same text yields the same stored list, so the check compares pointers rather than
    // contents.
    EXPECT_EQ(parsed_static_path(text).get(), first.get());

    // Concurrent first uses all end up with the one stored list.
    const std::string_view other = *named_path_text("leftbrace");
    // There is one slot per thread and the vector is never resized, so each thread writes only its
    // own element. The index is captured by value because the loop variable keeps changing.
    std::vector<const PathCommands*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = parsed_static_path(other).get(); });
    }
    for (auto& t : threads) t.join();
    // Every thread must see the same pointer, so overlapping first parses of "leftbrace" must
    // still end with one stored list.
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(NamedPaths, EveryTextIsKnownByNameAndParses) {
    using morva_layout::katex_svg::NAMED_PATHS;
    for (std::size_t i = 0; i < NAMED_PATHS.size(); ++i) {
        if (i > 0) {
            // The names must rise strictly, which also rules out duplicates.
            EXPECT_LT(NAMED_PATHS[i - 1].name, NAMED_PATHS[i].name);
        }
        EXPECT_EQ(named_path_text(NAMED_PATHS[i].name), NAMED_PATHS[i].text);
        // Every text must parse to at least one command, so none is empty or made only of letters
        // the parser skips.
        EXPECT_FALSE(parse_svg_path(NAMED_PATHS[i].text).empty()) << NAMED_PATHS[i].name;
    }
    EXPECT_EQ(named_path_text("leftbracketover"), "M0 440 h120 V150 H399995 v-120 H0z");
    // An unknown name gives an empty optional rather than an empty text.
    EXPECT_FALSE(named_path_text("nosuchpath").has_value());
}

// The outlines of the tall delimiters and bars hold places for their stretch; the delimiter
// tests draw each one.
TEST(NamedPaths, EveryStretchyOutlineIsKnownByName) {
    using morva_layout::katex_svg::stretchy_outline_text;
    using morva_layout::katex_svg::STRETCHY_OUTLINES;
    for (std::size_t i = 0; i < STRETCHY_OUTLINES.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(STRETCHY_OUTLINES[i - 1].name, STRETCHY_OUTLINES[i].name);
        }
        EXPECT_EQ(stretchy_outline_text(STRETCHY_OUTLINES[i].name), STRETCHY_OUTLINES[i].text);
        // Each outline must contain at least one "{h" marker for its stretch.
        EXPECT_NE(STRETCHY_OUTLINES[i].text.find("{h"), std::string_view::npos);
    }
    EXPECT_FALSE(stretchy_outline_text("nosuchoutline").has_value());
}

// ---- Stretchy images, clipping and wide accents ----

constexpr double EPS = 1e-9;

// The bounds start at opposite infinities so the first point sets all four. An empty command list
// leaves them infinite. The top is the smallest y.
struct Extent {
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(const PathCommand& c) {
        // The bounds grow only by the points for_each_point reports for the command.
        c.for_each_point([this](double x, double y) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        });
    }
};

Extent extent_of(const PathCommands& commands) {
    Extent e;
    for (const PathCommand& c : commands) e.add(c);
    return e;
}

// The polygons of a clipped path: each starts at a move.
std::vector<PathCommands> polygons_of(const PathCommands& commands) {
    std::vector<PathCommands> out;
    for (const PathCommand& c : commands) {
        // A new group opens at each move, and also at the first command if it is not a move, so
        // back() is always valid.
        if (c.kind == PathCommand::MoveTo || out.empty()) out.emplace_back();
        out.back().push_back(c);
    }
    return out;
}

// Every image of the table, by the name the layout asks for.
constexpr const char* IMAGE_NAMES[] = {
    "overrightarrow",
    "overleftarrow",
    "underrightarrow",
    "underleftarrow",
    "xrightarrow",
    "cdrightarrow",
    "xleftarrow",
    "cdleftarrow",
    "Overrightarrow",
    "xRightarrow",
    "xLeftarrow",
    "overleftharpoon",
    "xleftharpoonup",
    "xleftharpoondown",
    "overrightharpoon",
    "xrightharpoonup",
    "xrightharpoondown",
    "xlongequal",
    "cdlongequal",
    "xtwoheadleftarrow",
    "xtwoheadrightarrow",
    "overleftrightarrow",
    "underleftrightarrow",
    "xleftrightarrow",
    "xLeftrightarrow",
    "xrightleftharpoons",
    "xleftrightharpoons",
    "xhookleftarrow",
    "xhookrightarrow",
    "overlinesegment",
    "underlinesegment",
    "overgroup",
    "undergroup",
    "xmapsto",
    "xtofrom",
    "xrightleftarrows",
    "xrightequilibrium",
    "xleftequilibrium",
    "overbracket",
    "underbracket",
    "overbrace",
    "underbrace",
};

TEST(StretchyImages, EveryImageFillsExactlyItsBox) {
    for (const char* name : IMAGE_NAMES) {
        SCOPED_TRACE(name);
        const auto image = katex_image_data(name);
        ASSERT_TRUE(image);
        // Each image is drawn at its own minimum width and at 4 em.
        for (const double width : {image->min_width, 4.0}) {
            const auto path = katex_stretchy_path(name, width);
            ASSERT_TRUE(path);
            // The image table holds heights in thousandths of an em.
            EXPECT_DOUBLE_EQ(path->height, image->height / 1000);
            ASSERT_FALSE(path->commands.empty());
            const Extent e = extent_of(path->commands);
            EXPECT_GE(e.left, -EPS);
            EXPECT_LE(e.right, width + EPS);
            // The outline is centred vertically on y = 0, within half its height above and below.
            EXPECT_GE(e.top, -path->height / 2 - EPS);
            EXPECT_LE(e.bottom, path->height / 2 + EPS);
            // Every image reaches both ends of its width.
            EXPECT_NEAR(e.left, 0, 0.05);
            EXPECT_NEAR(e.right, width, 0.05);
            // Cut pieces are outlines of moves and lines (the mapsto shaft is a closed rectangle).
            for (const PathCommand& c : path->commands) {
                // Clipped pieces come out as moves and lines only. xmapsto is the one exception:
                // its rectangle keeps a close.
                EXPECT_TRUE(c.kind == PathCommand::MoveTo || c.kind == PathCommand::LineTo ||
                            (c.kind == PathCommand::Close && std::string_view(name) == "xmapsto"));
            }
        }
    }
}

TEST(StretchyImages, LookupAndRows) {
    // Lookup accepts names with one or two leading backslashes as well as bare ones.
    EXPECT_EQ(katex_image_data("\\xrightarrow")->min_width, 1.469);
    EXPECT_EQ(katex_image_data("\\\\cdrightarrow")->min_width, 3.0);
    EXPECT_FALSE(katex_image_data("\\foo"));
    EXPECT_FALSE(katex_stretchy_path("\\foo", 2));
    const auto brace = katex_image_data("overbrace");
    ASSERT_TRUE(brace);
    // The overbrace is assembled from three named pieces, with "midbrace" in the middle.
    EXPECT_EQ(brace->path_count, 3u);
    EXPECT_EQ(brace->paths[1], "midbrace");
    EXPECT_EQ(katex_image_data("xleftarrow")->align, morva_layout::katex_svg::ImageAlign::XMinYMin);
}

TEST(StretchyImages, ArrowAtWidthTwo) {
    const auto arrow = katex_stretchy_path("\\xrightarrow", 2);
    ASSERT_TRUE(arrow);
    const Extent e = extent_of(arrow->commands);
    EXPECT_NEAR(e.left, 0, EPS);    // the shaft starts at the left edge
    // Only the head's right end is checked to 1e-3, while the shaft's left end is checked to 1e-9.
    EXPECT_NEAR(e.right, 2, 1e-3);  // and the head ends at the right one
    EXPECT_GE(e.top, -0.261 - EPS);
    EXPECT_LE(e.bottom, 0.261 + EPS);
}

// At width 1 the three pieces span [0, 0.251], [0.25, 0.75] and [0.749, 1]. Each neighbouring pair
// overlaps by 0.001 em, so no gap opens at a seam.
TEST(StretchyImages, BracePiecesOverlapAtTheirSeams) {
    const auto brace = katex_stretchy_path("overbrace", 1);
    ASSERT_TRUE(brace);
    const std::vector<PathCommands> polygons = polygons_of(brace->commands);
    ASSERT_EQ(polygons.size(), 3u);
    const std::pair<double, double> spans[] = {{0, 0.251}, {0.25, 0.75}, {0.749, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Extent e = extent_of(polygons[i]);
        EXPECT_NEAR(e.left, spans[i].first, 1e-6) << i;
        EXPECT_NEAR(e.right, spans[i].second, 1e-6) << i;
    }
}

TEST(StretchyImages, MapstoBarShaftAndHead) {
    const auto mapsto = katex_stretchy_path("xmapsto", 2);
    ASSERT_TRUE(mapsto);
    const std::vector<PathCommands> polygons = polygons_of(mapsto->commands);
    // The bar comes first among the polygons, ahead of the shaft and the head.
    ASSERT_GE(polygons.size(), 3u);
    // The bar alone, 0.04 wide and taller than the shaft.
    const Extent bar = extent_of(polygons[0]);
    EXPECT_NEAR(bar.left, 0, EPS);
    EXPECT_NEAR(bar.right, 0.04, EPS);
    // The bar is 0.04 em wide and taller than 0.3 em.
    EXPECT_GT(bar.bottom - bar.top, 0.3);
    EXPECT_NEAR(extent_of(mapsto->commands).right, 2, 1e-3);
}

TEST(StretchyImages, HugeAndBrokenWidthsStayFinite) {
    // The widths cover an infinite value, a NaN, a huge finite value and a negative one. Each call
    // must still return a path whose points are all finite.
    const double widths[] = {std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 1e300, -5.0};
    for (const double width : widths) {
        for (const char* name : {"xrightarrow", "overbrace", "xmapsto"}) {
            const auto path = katex_stretchy_path(name, width);
            ASSERT_TRUE(path) << name;
            for (const PathCommand& c : path->commands) {
                c.for_each_point([&](double x, double y) {
                    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << name << " " << width;
                });
            }
        }
        const auto hat = katex_accent_path("\\widehat", 3, width);
        ASSERT_TRUE(hat);
        for (const PathCommand& c : hat->commands) {
            // An infinite or NaN value in either coordinate makes the sum non-finite, so one check
            // covers both.
            c.for_each_point([](double x, double y) { EXPECT_TRUE(std::isfinite(x + y)); });
        }
        for (const PathCommand& c : build_overgroup(true, width)) {
            c.for_each_point([](double x, double y) { EXPECT_TRUE(std::isfinite(x + y)); });
        }
    }
}

TEST(PathClipping, KeepsTheInsideAndRunsAlongTheCut) {
    using PC = PathCommand;
    const PathCommands square = {PC::move_to(0, 0), PC::line_to(10, 0), PC::line_to(10, 10),
                                 PC::line_to(0, 10), PC::close()};
    // A square cut by a narrower rectangle: the outline goes straight down the cut.
    EXPECT_EQ(clip_path_to_rect(square, 2, 5, -1, 11),
              (PathCommands{PC::move_to(2, 0), PC::line_to(5, 0), PC::line_to(5, 10),
                            PC::line_to(2, 10)}));
    // Wholly outside: nothing at all.
    EXPECT_TRUE(clip_path_to_rect(square, 20, 30, 0, 10).empty());
    // A polygon left open is closed for clipping; the output is never closed.
    const PathCommands open = {PC::move_to(0, 0), PC::line_to(4, 0), PC::line_to(4, 4)};
    // The open triangle gets a closing line back to (0,0), because it is clipped as a closed
    // polygon.
    EXPECT_EQ(
        clip_path_to_rect(open, -1, 5, -1, 5),
        (PathCommands{PC::move_to(0, 0), PC::line_to(4, 0), PC::line_to(4, 4), PC::line_to(0, 0)}));
    // A curve is flattened into 16 segments.
    const PathCommands curve = {PC::move_to(0, 0), PC::cubic_to(1, 2, 3, 2, 4, 0), PC::close()};
    const PathCommands flat = clip_path_to_rect(curve, -1, 5, -1, 5);
    // The expected count is one move, sixteen segment ends and one line back to the start.
    ASSERT_EQ(flat.size(), 1u + 16u + 1u);
    EXPECT_EQ(flat[16], PC::line_to(4, 0));
    // At t = 0.5 the cubic's y is 3/8·2 + 3/8·2 = 1.5.
    EXPECT_NEAR(flat[8].y, 1.5, EPS);  // the curve's middle
}

TEST(WideAccents, ImagesAndHeightsByCharacterCount) {
    // Character counts 0 and 1 pick image 1, 2 and 3 pick image 2, 4 and 5 pick image 3, and 6
    // picks image 4. Index 0 of the two viewbox tables is never read.
    const int images[] = {1, 1, 2, 2, 3, 3, 4};
    const double heights[] = {0.24, 0.24, 0.3, 0.3, 0.3, 0.3, 0.42};
    const double viewbox_widths[] = {0, 1062, 2364, 2364, 2364};
    const double viewbox_heights[] = {0, 239, 300, 360, 420};
    for (std::size_t n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        const auto hat = katex_accent_path("\\widehat", n, 2.0);
        ASSERT_TRUE(hat);
        EXPECT_DOUBLE_EQ(hat->height, heights[n]);
        EXPECT_DOUBLE_EQ(hat->width, 2.0);
        EXPECT_TRUE(hat->fill);
        const int i = images[n];
        const std::string name = "widehat" + std::to_string(i);
        // The accent's commands must equal the chosen image's text stretched onto 2.0 em by the
        // expected height.
        EXPECT_EQ(hat->commands, parse_and_fit_nonuniform(*named_path_text(name), viewbox_widths[i],
                                                          viewbox_heights[i], 2.0, heights[n]));
    }
    EXPECT_DOUBLE_EQ(katex_accent_path("\\widetilde", 1, 1)->height, 0.26);
    EXPECT_DOUBLE_EQ(katex_accent_path("\\utilde", 4, 1)->height, 0.3);
    EXPECT_DOUBLE_EQ(katex_accent_path("\\widetilde", 9, 1)->height, 0.34);
    EXPECT_DOUBLE_EQ(katex_accent_path("\\widecheck", 2, 1)->height, 0.3);
    // \vec ignores the requested width of 3.0 and keeps its own 0.471 by 0.714 size.
    const auto vec = katex_accent_path("\\vec", 1, 3.0);
    ASSERT_TRUE(vec);
    EXPECT_DOUBLE_EQ(vec->width, 0.471);
    EXPECT_DOUBLE_EQ(vec->height, 0.714);
    EXPECT_LE(extent_of(vec->commands).right, 0.471 + EPS);
    EXPECT_DOUBLE_EQ(katex_accent_path("\\undergroup", 1, 1)->height, 0.342);
    // \hat is not one of these drawn accents, so no path is returned.
    EXPECT_FALSE(katex_accent_path("\\hat", 1, 1));
}

TEST(WideAccents, FittingScalesEachAxisOnItsOwn) {
    using PC = PathCommand;
    // Each axis is scaled on its own: x by 1/100 and y by 2/200. So (10,20) becomes (0.1,0.2).
    EXPECT_EQ(parse_and_fit_nonuniform("M10 20 L30 40", 100, 200, 1, 2),
              (PathCommands{PC::move_to(0.1, 0.2), PC::line_to(0.3, 0.4)}));
}

TEST(WideAccents, GroupBraceSqueezesItsHooksWhenNarrow) {
    // At width 0.5 the hook offset t shrinks to 0.25, half the width. The start and the seventh
    // command therefore meet at the middle.
    const PathCommands narrow = build_overgroup(true, 0.5);
    ASSERT_EQ(narrow.size(), 13u);
    EXPECT_EQ(narrow[0], PathCommand::move_to(0.25, 0.08));  // t = 0.25
    EXPECT_EQ(narrow[6], PathCommand::line_to(0.25, 0));
    const PathCommands wide = build_overgroup(false, 2);
    // At width 2 the start sits 0.435 em from the left. The seventh command mirrors it at 2 −
    // 0.435.
    EXPECT_EQ(wide[0], PathCommand::move_to(0.435, 0.262));
    EXPECT_EQ(wide[6], PathCommand::line_to(2 - 0.435, 0.342));
    const Extent e = extent_of(wide);
    EXPECT_NEAR(e.left, 0, EPS);
    EXPECT_NEAR(e.right, 2, EPS);
    EXPECT_EQ(narrow.back().kind, PathCommand::Close);
}

TEST(DiagramArrows, VerticalArrowsTurnTheRightArrow) {
    const double L = 3.0, axis = 0.25;
    const auto down = katex_cd_vert_arrow_from_rightarrow(true, L, axis);
    const auto up = katex_cd_vert_arrow_from_rightarrow(false, L, axis);
    ASSERT_TRUE(down && up);
    EXPECT_DOUBLE_EQ(down->thickness, 0.522);
    // The arrow spans from c − L to c. With L = 3 and axis 0.25, c is 1.25 and the span runs from
    // −1.75 to 1.25, centred at y = −axis.
    const double c = L / 2 - axis;
    for (const auto* arrow : {&*down, &*up}) {
        const Extent e = extent_of(arrow->commands);
        EXPECT_GE(e.left, -EPS);
        EXPECT_LE(e.right, 0.522 + EPS);
        EXPECT_NEAR(e.top, c - L, 1e-3);
        EXPECT_NEAR(e.bottom, c, 1e-3);
    }
    // The head is the widest part: at the bottom pointing down, at the top pointing up.
    auto width_near = [](const PathCommands& commands, double y0, double y1) {
        Extent e;
        for (const PathCommand& cmd : commands) {
            if (cmd.y >= y0 && cmd.y <= y1) e.add(cmd);
        }
        return e.right - e.left;
    };
    // Pointing down, the bottom 0.4 em (the head) is wider than 0.4. The top 0.4 em (the shaft) is
    // narrower than 0.1.
    EXPECT_GT(width_near(down->commands, c - 0.4, c), 0.4);
    EXPECT_LT(width_near(down->commands, c - L, c - L + 0.4), 0.1);
    EXPECT_GT(width_near(up->commands, c - L, c - L + 0.4), 0.4);
}

}  // namespace

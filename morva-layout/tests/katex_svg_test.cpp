// The SVG path parser, the shared cache of static paths and the named path texts.

#include "morva-layout/src/katex_svg.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "morva-layout/src/katex_svg_data.hpp"

namespace {

using morva_layout::katex_svg::named_path_text;
using morva_layout::katex_svg::parse_svg_path;
using morva_layout::katex_svg::parsed_static_path;
using morva_types::path_command::PathCommand;
using morva_types::path_command::PathCommands;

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
    for (const Case& c : cases) EXPECT_EQ(parse_svg_path(c.text), c.expected) << c.text;
}

TEST(SvgPathParser, GarbageNeverFails) {
    const std::string noise = "M--1..2e5+3 c z z Z 9 9 9 s h v #$%^ 1e400";
    EXPECT_NO_FATAL_FAILURE(parse_svg_path(noise));
}

TEST(StaticPathCache, ParsesOnceAndShares) {
    const std::string_view text = *named_path_text("rightarrow");
    const auto first = parsed_static_path(text);
    ASSERT_FALSE(first->empty());
    EXPECT_EQ(parsed_static_path(text).get(), first.get());

    // Concurrent first uses all end up with the one stored list.
    const std::string_view other = *named_path_text("leftbrace");
    std::vector<const PathCommands*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = parsed_static_path(other).get(); });
    }
    for (auto& t : threads) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(NamedPaths, EveryTextIsKnownByNameAndParses) {
    using morva_layout::katex_svg::NAMED_PATHS;
    for (std::size_t i = 0; i < NAMED_PATHS.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(NAMED_PATHS[i - 1].name, NAMED_PATHS[i].name);
        }
        EXPECT_EQ(named_path_text(NAMED_PATHS[i].name), NAMED_PATHS[i].text);
        EXPECT_FALSE(parse_svg_path(NAMED_PATHS[i].text).empty()) << NAMED_PATHS[i].name;
    }
    EXPECT_EQ(named_path_text("leftbracketover"), "M0 440 h120 V150 H399995 v-120 H0z");
    EXPECT_FALSE(named_path_text("nosuchpath").has_value());
}

}  // namespace

/*
 * Tests the parsing of environment switches: which decimal spellings count as numbers, window size
 * and button placement through a lookup the test supplies, presence in the real process
 * environment, and the benchmark kind names. Each table case carries its input and expected
 * result, and failures print the input or its index.
 */
#include "src/base/env.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "src/base/bench_state.hpp"

namespace quillora_desk {
namespace {

TEST(DecimalSwitch, AcceptsDecimalFloatingPointSyntaxOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Signs, a bare leading or trailing point and exponents pass; any surrounding space, hex,
    // separators or units fail.
    const Case cases[] = {
        {"1000.5", 1000.5},
        {"700", 700},
        {"+5", 5},
        {"-2.5", -2.5},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"", std::nullopt},
        {" 700", std::nullopt},
        {"700 ", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"1_000", std::nullopt},
        {"--1", std::nullopt},
        {"12px", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(env::parse_decimal(c.text), c.value) << '"' << c.text << '"';
    }
    // Spelled-out infinities and NaN are accepted, so callers must reject them themselves.
    EXPECT_TRUE(std::isinf(*env::parse_decimal("Infinity")));
    EXPECT_TRUE(std::isinf(*env::parse_decimal("-inf")));
    EXPECT_TRUE(std::isnan(*env::parse_decimal("NaN")));
}

using Env = std::map<std::string, std::string>;

env::WindowSwitches window_for(const Env& vars) {
    // Unset names give nullopt, so these cases never touch the process environment.
    return env::read_window_switches([&](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    });
}

TEST(WindowSwitches, SizesAndButtonPlacement) {
    using Buttons = std::optional<std::array<float, 2>>;
    struct Case {
        Env vars;
        float width, height;
        Buttons buttons;
        bool shots;
    };
    const Buttons standard = std::array<float, 2>{12.0f, 13.5f};
    // Defaults: 1280 by 800, buttons at {12, 13.5}. Each bad value falls back on its own, as "
    // 700" for the height shows.
    const Case cases[] = {
        {{}, 1280, 800, standard, false},
        {{{"QUILLORA_W", "letters"}}, 1280, 800, standard, false},
        {{{"QUILLORA_W", "1000.5"}, {"QUILLORA_H", " 700"}}, 1000.5f, 800, standard, false},
        {{{"QUILLORA_W", "-5"}, {"QUILLORA_H", "inf"}}, 1280, 800, standard, false},
        // No window is less than a point wide or high.
        {{{"QUILLORA_W", "0.5"}, {"QUILLORA_H", "1e-30"}}, 1280, 800, standard, false},
        {{{"QUILLORA_W", "0"}, {"QUILLORA_H", "0.999"}}, 1280, 800, standard, false},
        {{{"QUILLORA_W", "1"}, {"QUILLORA_H", "1e30"}}, 1, 16384, standard, false},
        {{{"QUILLORA_TL_Y", "20"}}, 1280, 800, std::array<float, 2>{12, 20}, false},
        {{{"QUILLORA_TL_Y", "x"}}, 1280, 800, standard, false},
        {{{"QUILLORA_TL_DEFAULT", ""}, {"QUILLORA_TL_Y", "20"}}, 1280, 800, std::nullopt, false},
        {{{"QUILLORA_SHOTS", ""}, {"QUILLORA_TL_DEFAULT", "1"}},
         1280,
         800,
         std::array<float, 2>{-200, -200},
         true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto got = window_for(cases[i].vars);
        EXPECT_EQ(got.width, cases[i].width) << i;
        EXPECT_EQ(got.height, cases[i].height) << i;
        EXPECT_EQ(got.buttons, cases[i].buttons) << i;
        EXPECT_EQ(got.shots, cases[i].shots) << i;
    }
}

TEST(ProcessSwitches, PresentWhenSetEvenEmptyButNotWhenIllFormedUtf8) {
    ::setenv("QUILLORA_TEST_SWITCH", "", 1);
    EXPECT_EQ(env::value("QUILLORA_TEST_SWITCH"), "");
    ::setenv("QUILLORA_TEST_SWITCH", "caf\xC3", 1);
    EXPECT_FALSE(env::present("QUILLORA_TEST_SWITCH"));
    ::unsetenv("QUILLORA_TEST_SWITCH");
    EXPECT_FALSE(env::present("QUILLORA_TEST_SWITCH"));
}

TEST(BenchSwitch, ExactLowerCaseWords) {
    EXPECT_EQ(bench_kind_from("typing"), BenchKind::Typing);
    EXPECT_EQ(bench_kind_from("scroll"), BenchKind::Scroll);
    EXPECT_EQ(bench_kind_from("preview-scroll"), BenchKind::PreviewScroll);
    // Case, trailing space and partial words all fail to match.
    for (const char* other : {"Typing", "typing ", "", "SCROLL", "1", "preview"}) {
        EXPECT_EQ(bench_kind_from(std::string(other)), std::nullopt) << other;
    }
    // An unset variable gives no kind.
    EXPECT_EQ(bench_kind_from(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quillora_desk

/*
 * Checks that `route_from` maps only the exact lowercase words "auth" and "landing" to their
 * routes, and that anything else, including an absent value, opens the editor.
 */
#include "src/app/state_types.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillora_desk::app {
namespace {

TEST(RouteSwitch, ExactWordsElseTheEditor) {
    EXPECT_EQ(route_from("auth"), Route::Auth);
    EXPECT_EQ(route_from("landing"), Route::Landing);
    for (const char* other : {"Landing", "AUTH", "editor", "", " auth"}) {
        EXPECT_EQ(route_from(std::string(other)), Route::Editor) << other;
    }
    EXPECT_EQ(route_from(std::nullopt), Route::Editor);
}

}  // namespace
}  // namespace quillora_desk::app

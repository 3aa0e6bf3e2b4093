#include <gtest/gtest.h>

#include "src/base/text.hpp"

namespace quillora_desk::text {
namespace {

TEST(TextCase, UpperCasingUsesTheFullMappingAndLeavesUncasedScriptsAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Write.", "WRITE."},
        {"Straße", "STRASSE"},
        {"\xEF\xAC\x81le", "FILE"},  // the ligature fi becomes two letters
        {"école", "ÉCOLE"},
        {"关于", "关于"},
        {"ミニマル Markdown", "ミニマル MARKDOWN"},
        {"a\xFF", "A\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(to_upper(text), upper) << text;
}

}  // namespace
}  // namespace quillora_desk::text

/*
 * Tests how settings text is read, written and placed. parse_settings turns an optional file text
 * and a fallback dark flag into Settings. settings_text writes the one-line form, and the file
 * tests go through settings.json in the folder beside docs.json.
 */
#include "src/docs/settings.hpp"

#include <gtest/gtest.h>

#include "src/docs/tests/temp_home.hpp"

namespace quillora_desk::docs {
namespace {

// Text that parses as a JSON object takes dark only from the file, true only for the boolean true,
// so the fallback is ignored. Text that does not parse, including missing, empty, cut-short,
// trailing or non-UTF-8 text, keeps fallback_dark. Locale stays 0 unless it is a known lowercase
// name, so "ZH", "fr" and 7 all give 0.
TEST(SettingsRead, TableOfFileTexts) {
    struct Case {
        std::optional<std::string> text;
        bool fallback_dark;
        Settings expected;
    };
    const Case cases[] = {
        {std::nullopt, false, {false, 0}},
        {std::nullopt, true, {true, 0}},
        {R"({"dark":true,"locale":"ja"})", false, {true, 2}},
        {R"( {"locale":"zh","dark":false} )", true, {false, 1}},
        {"[1,2]", true, {false, 0}},
        {"42", true, {false, 0}},
        {"null", true, {false, 0}},
        {R"({"locale":"zh"})", true, {false, 1}},
        {R"({"dark":1,"locale":"ZH"})", true, {false, 0}},
        {R"({"dark":"true","locale":"fr","other":[{}]})", true, {false, 0}},
        {R"({"dark":true,"locale":7})", false, {true, 0}},
        {R"({"dark":true)", true, {true, 0}},                         // truncated: not JSON
        {R"({"dark":false} x)", true, {true, 0}},                     // text after the value
        {"{\"dark\":false,\"locale\":\"ja\xFF\"}", true, {true, 0}},  // not UTF-8
        {"", true, {true, 0}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The row index and its text go into the failure message, so a failing row can be told
        // apart from the others.
        EXPECT_EQ(parse_settings(cases[i].text, cases[i].fallback_dark), cases[i].expected)
            << i << ": " << cases[i].text.value_or("<none>");
    }
}

TEST(SettingsWrite, ExactOneLineText) {
    // Indices 0, 1 and 2 are written as en, zh and ja, the same indices parse_settings gives back.
    // Keys come dark first, with no spaces.
    EXPECT_EQ(settings_text({true, 1}), R"({"dark":true,"locale":"zh"})");
    EXPECT_EQ(settings_text({false, 0}), R"({"dark":false,"locale":"en"})");
    EXPECT_EQ(settings_text({false, 2}), R"({"dark":false,"locale":"ja"})");
}

class SettingsFile : public testing::TempHome {};

TEST_F(SettingsFile, WrittenBesideTheDocumentsAndReadBack) {
    // The settings file is a sibling of the documents file, so a bare file name gives a bare
    // settings.json.
    const auto path = settings_path_beside(docs_path());
    EXPECT_EQ(path, data_dir() / "settings.json");
    ASSERT_TRUE(write_settings(path, {true, 2}));  // creates .quillora-desk
    EXPECT_EQ(read(path), R"({"dark":true,"locale":"ja"})");
    EXPECT_EQ(read_settings(home_.string(), false), (Settings{true, 2}));
    // Without a home, no file is read and only the fallback dark flag is kept.
    EXPECT_EQ(read_settings(std::nullopt, true), (Settings{true, 0}));
    EXPECT_EQ(settings_path_beside("docs.json"), "settings.json");
}

}  // namespace
}  // namespace quillora_desk::docs

/*
 * Tests the code highlighter by turning its runs back into text. A theme with one distinct colour
 * per token class lets each run be named by its colour. `describe` also checks that the runs cover
 * the input in order, so each case compares a single string of "text:class" pairs. The cases cover
 * language aliases, comment markers per language, unclosed strings, numbers and non-ASCII
 * identifiers.
 */
#include "src/preview/highlight.hpp"

#include <gtest/gtest.h>

#include <string>

#include "src/theme/theme.hpp"

namespace quillora_desk::preview {
namespace {

using theme::Theme;

// The palettes share colours between classes; distinct ones tell the classes apart.
Theme distinct_theme() {
    Theme theme = theme::Theme::light();
    theme.code_text = theme::rgb(0x000001);
    theme.code_keyword = theme::rgb(0x000002);
    theme.code_builtin = theme::rgb(0x000003);
    theme.code_function = theme::rgb(0x000004);
    theme.code_string = theme::rgb(0x000005);
    theme.code_comment = theme::rgb(0x000006);
    theme.code_number = theme::rgb(0x000007);
    return theme;
}

// "text:class" per run, classes named by their colour slot; "!" marks weight 600.
std::string describe(std::string_view code, std::string_view lang) {
    const Theme theme = distinct_theme();
    const auto runs = highlight(code, lang, theme);
    std::string out;
    std::size_t at = 0;
    // Runs are read in order and `at` advances by each run's length, so a run's text is the slice
    // after the previous one. For example, "print(x)" split into runs of 5 and 3 reads as "print"
    // and "(x)".
    for (const ui::TextRun& run : runs) {
        EXPECT_EQ(run.font.family, "JetBrains Mono");
        // A colour matching none of the seven slots prints "?", so a run coloured outside them
        // shows up as a mismatch in the expected string.
        const char* cls = run.color == theme.code_keyword    ? "kw"
                          : run.color == theme.code_builtin  ? "bi"
                          : run.color == theme.code_function ? "fn"
                          : run.color == theme.code_string   ? "str"
                          : run.color == theme.code_comment  ? "com"
                          : run.color == theme.code_number   ? "num"
                          : run.color == theme.code_text     ? "txt"
                                                             : "?";
        if (!out.empty()) out += ' ';
        out +=
            std::string(code.substr(at, run.len)) + ":" + cls + (run.font.weight == 600 ? "!" : "");
        at += run.len;
    }
    // A gap or overlap between runs makes `at` differ from the text size here.
    EXPECT_EQ(at, code.size()) << "runs must cover the text";
    return out;
}

TEST(PreviewHighlight, ColoursTokensByLanguage) {
    struct Case {
        const char* code;
        const char* lang;
        const char* runs;
    };
    const Case cases[] = {
        {"print(x)", "py", "print:bi (x):txt"},
        {"def f(x):", "py", "def:kw  :txt f:fn! (x)::txt"},
        {"# note", "bash", "# note:txt"},
        {"# note", "", "# note:com"},
        {"x # c\ny", "python3", "x :txt # c:com \ny:txt"},
        {"None", "py", "None:kw"},
        {"None", "js", "None:bi"},
        {"if(a) foo (b)", "js", "if:kw (a) foo (b):txt"},
        {R"(s = "a\"b" + c)", "js", R"(s = :txt "a\"b":str  + c:txt)"},
        {"x = 'abc", "", "x = :txt 'abc:str"},
        {"'a\\", "", "'a\\:str"},
        {"let r: &'a str", "rust", "let:kw  r: &:txt 'a str:str"},
        {"fn main() {}", "rs", "fn :txt main:fn! () {}:txt"},
        {"3.14.15 x2 0x1F 1e10", "", "3.14.15:num  x2 :txt 0:num x1F :txt 1:num e10:txt"},
        {"a // 注释\nb", "", "a :txt // 注释:com \nb:txt"},
        {"café(1)", "", "café:fn! (:txt 1:num ):txt"},
        {"a / b", "", "a / b:txt"},
        {"\"multi\nline\" x", "", "\"multi\nline\":str  x:txt"},
    };
    // Streaming the code names the failing case, since the cases share one test.
    for (const auto& c : cases) EXPECT_EQ(describe(c.code, c.lang), c.runs) << c.code;
}

TEST(PreviewHighlight, EmptyCodeHasNoRuns) {
    // Empty input yields no runs at all, rather than a single empty run.
    EXPECT_TRUE(highlight("", "js", theme::Theme::light()).empty());
}

}  // namespace
}  // namespace quillora_desk::preview

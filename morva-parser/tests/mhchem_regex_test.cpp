// The expressions matched by hand: which texts get a shape, and that every shape answers as the
// engine does for the same expression written so that the engine matches it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-parser/src/mhchem/regex.hpp"

namespace mhchem_regex_test {

using namespace morva_parser::mhchem::regex;

// A pattern text and the shape that shape_of is expected to give it.
struct ShapeCase {
    const char* pattern;
    Shape shape;
};

class MhchemRegexShape : public testing::TestWithParam<ShapeCase> {};

// The neighbours of each simple shape show that any extra falls back to General. This covers an
// end anchor, a lazy or counted repeat, a group, a word boundary, a quote, a POSIX class, an
// unclosed class, two literals, a missing "^" and a character written in two bytes.
TEST_P(MhchemRegexShape, IsTakenOnlyFromAPlainText) {
    EXPECT_EQ(shape_of(GetParam().pattern), GetParam().shape) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MhchemRegexShape,
    testing::Values(ShapeCase{"^$", Shape::EmptyOnly}, ShapeCase{"^.", Shape::OneChar},
                    ShapeCase{R"(^\s)", Shape::OneChar}, ShapeCase{"^[a-z]", Shape::OneChar},
                    ShapeCase{R"(^[#\x{2261}])", Shape::OneChar},
                    ShapeCase{R"(^\+)", Shape::OneChar}, ShapeCase{"^x", Shape::OneChar},
                    ShapeCase{"^[]a]", Shape::OneChar}, ShapeCase{"^[0-9]+", Shape::CharRun},
                    ShapeCase{"^$x", Shape::General}, ShapeCase{"^x$", Shape::General},
                    ShapeCase{"^[0-9]+?", Shape::General}, ShapeCase{"^[a-z]{2}", Shape::General},
                    ShapeCase{"^(a)", Shape::General}, ShapeCase{R"(^\b)", Shape::General},
                    ShapeCase{R"(^\Qa)", Shape::General}, ShapeCase{"^[[:alpha:]]", Shape::General},
                    ShapeCase{"^[a", Shape::General}, ShapeCase{"^ab", Shape::General},
                    ShapeCase{".", Shape::General}, ShapeCase{"^\xC3\xA9", Shape::General}));

// Repeated groups that open with a class, and texts that only look like one.
INSTANTIATE_TEST_SUITE_P(
    Loops, MhchemRegexShape,
    testing::Values(
        ShapeCase{"^(?:[a-z]|x)+", Shape::ClassLoop},
        ShapeCase{
            R"(^(?:[a-zA-Z\x{03B1}-\x{03C9}?@]|(?:\\(?:alpha|beta)(?:\s+|\{\}|(?![a-zA-Z]))))+)",
            Shape::ClassLoop},
        ShapeCase{R"(^(?:[a-z]|\\(?:[)]|b))+)", Shape::ClassLoop},
        ShapeCase{"^(?:[a-z]|x)+$", Shape::General}, ShapeCase{"^(?:[a-z])+", Shape::General},
        ShapeCase{"^(?:[a-z]|x)(y)+", Shape::General}, ShapeCase{"^(?:[a-z]|(x)+", Shape::General},
        ShapeCase{"^(?:x|[a-z])+", Shape::General}));

// The first match in `subject` as "start-end", or "none".
std::string found(const Regex& expression, std::string_view subject) {
    // search gives the leftmost match or nothing. Only the span of the whole match is printed, so
    // groups play no part in this comparison.
    const auto m = expression.search(subject);
    if (!m) return "none";
    return std::to_string(m->whole.start) + "-" + std::to_string(m->whole.end);
}

// Fixed texts with line ends, multi-byte characters and a non-breaking space. Then every ASCII
// byte alone and followed by "a", "1" or a newline: 128 times 4, which is 512 more texts.
std::vector<std::string> subjects() {
    std::vector<std::string> out = {"",    "\r\n", "\n",  "\xC3\xA9",  "\u2261",       "\u00A0x",
                                    "12a", "IVXL", "a\n", "9\xC3\xA9", "\u2261\u2261", ",;,"};
    for (int byte = 0; byte < 0x80; ++byte) {
        for (const char* tail : {"", "a", "1", "\n"}) {
            out.push_back(std::string(1, static_cast<char>(byte)) + tail);
        }
    }
    return out;
}

// Each hand-matched pattern must give the same leftmost whole-match span as its twin on every
// subject.
TEST(MhchemRegex, HandMatchedShapesAnswerAsTheEngineDoes) {
    // Each pattern next to the same expression in a group, which the engine matches itself.
    const std::vector<std::pair<std::string, std::string>> twins = {
        {"^$", "^(?:)$"},
        {"^.", "^(?:.)"},
        {R"(^\s)", R"(^(?:\s))"},
        {R"(^\d)", R"(^(?:\d))"},
        {"^[a-z]", "^(?:[a-z])"},
        {"^[^a]", "^(?:[^a])"},
        {R"(^[#\x{2261}])", R"(^(?:[#\x{2261}]))"},
        {R"(^[\/~|])", R"(^(?:[\/~|]))"},
        {R"(^\+)", R"(^(?:\+))"},
        {"^-", "^(?:-)"},
        {"^'", "^(?:')"},
        {"^[0-9]+", "^(?:[0-9])+"},
        {"^[IVX]+", "^(?:[IVX])+"},
        {R"(^\s+)", R"(^(?:\s)+)"},
        // Loops whose other alternatives start with a backslash, a digit, a blank, anything.
        {R"(^(?:[a-zA-Z\x{03B1}-\x{03C9}?@]|(?:\\(?:alpha|beta)(?:\s+|\{\}|(?![a-zA-Z]))))+)",
         R"(^(?:[a-zA-Z\x{03B1}-\x{03C9}?@]|(?:\\(?:alpha|beta)(?:\s+|\{\}|(?![a-zA-Z]))))+(?:))"},
        {"^(?:[a-c]|[0-9]x)+", "^(?:[a-c]|[0-9]x)+(?:)"},
        {R"(^(?:[a-z]|\s)+)", R"(^(?:[a-z]|\s)+(?:))"},
        {"^(?:[^a]|ab)+", "^(?:[^a]|ab)+(?:)"},
    };
    // Extends the common subjects with texts aimed at the class loops: commands followed by a
    // space, braces or letters, digits inside loops, Greek letters, and a trailing backslash.
    std::vector<std::string> loop_subjects = subjects();
    for (const char* subject : {"ab\\alpha c", "Fe\\beta{}x", "Fe\\betax", "ab2x", "ab2",
                                "a\u03B1b", "?@Z!", "abc\\", "b1x1", "ab ab", "ba", "bab"}) {
        loop_subjects.push_back(subject);
    }
    // A pair that fails to compile stops the test at once, since nothing after it could be
    // compared.
    for (const auto& [pattern, twin] : twins) {
        const auto quick = Regex::compile(pattern);
        const auto engine = Regex::compile(twin);
        ASSERT_TRUE(quick && engine) << pattern;
        for (const std::string& subject : loop_subjects) {
            EXPECT_EQ(found(*quick, subject), found(*engine, subject))
                << pattern << " on " << testing::PrintToString(subject);
        }
    }
}

// Prints the whole match and the first two groups as "start-end" each, with "_" for a group that
// took no part. For "^(a)?(b)?c" on "bc" this gives 0-2 _ 0-1.
std::string leading(const std::optional<LeadingMatch>& m) {
    if (!m) return "none";
    const auto span = [](const std::optional<Span>& g) {
        return g ? std::to_string(g->start) + "-" + std::to_string(g->end) : std::string("_");
    };
    return span(m->whole) + " " + span(m->first) + " " + span(m->second);
}

// Cuts a full search result down to the whole match and groups 1 and 2. Both kinds of result then
// print the same way.
std::string leading(const std::optional<Captures>& m) {
    if (!m) return "none";
    return leading(LeadingMatch{m->whole, m->groups[1], m->groups[2]});
}

// search_leading must agree with a full search on the whole match and the first two groups. With
// "^(x)(y)(z)", the third group is left out of both sides.
TEST(MhchemRegex, LeadingMatchesAreSearchesCutToTwoGroups) {
    for (const char* pattern : {"^$", "^.", "^[0-9]+", R"(^\s*(\/)\s*)", "^(a)?(b)?c",
                                R"(^\^([0-9]+|[^\\_]))", "^(x)(y)(z)"}) {
        const auto expression = Regex::compile(pattern);
        ASSERT_TRUE(expression) << pattern;
        for (const std::string& subject :
             {std::string(), std::string("c"), std::string("abc"), std::string("bc"),
              std::string(" / s"), std::string("^12+"), std::string("xyz"), std::string("42x")}) {
            EXPECT_EQ(leading(expression->search_leading(subject)),
                      leading(expression->search(subject)))
                << pattern << " on " << subject;
        }
    }
}

// An anchored expression is matched in growing windows of a long subject; its answer must be
// the one for the whole subject, which the same expression without its "^" gives where its
// leftmost match starts at the beginning.
TEST(MhchemRegex, AnchoredMatchesInWindowsAnswerForTheWholeSubject) {
    // A run of 1000 letters, long enough that an anchored match has to go past the first window.
    const std::string letters(1000, 'a');
    std::string accents;
    // 300 two-byte characters, which is 600 bytes, so window edges can fall inside a character.
    for (int i = 0; i < 300; ++i) accents += "\u00E9";
    const std::vector<std::string> subjects = {
        letters,
        letters + "1",
        letters + "/",
        std::string(40, ' ') + "/ x",
        accents + "x",
        accents,
        "ab" + letters,
        std::string(200, 'b') + "c",
        letters.substr(0, 31),
        letters.substr(0, 33),
    };
    for (const char* body : {"[a-z]+$", "[a-z]+", R"(\s*(\/)\s*)", "(?:\u00E9)+x", ".{40}",
                             "a(?=a*$)", "(?:[a-z]|(?:[0-9 ]+[a-z]))+1", "b*c", ".+"}) {
        const auto anchored = Regex::compile(std::string("^") + body);
        const auto loose = Regex::compile(body);
        ASSERT_TRUE(anchored && loose) << body;
        for (const std::string& subject : subjects) {
            // The loose expression's leftmost match stands for the anchored answer only if it
            // starts at 0. Otherwise the anchored match must find nothing. For "b*c" on 200 b's
            // and a c, both give 0-201.
            auto expected = loose->search(subject);
            if (expected && expected->whole.start != 0) expected.reset();
            const auto found = anchored->match_at_start(subject);
            ASSERT_EQ(found.has_value(), expected.has_value()) << body << " on " << subject;
            if (!found) continue;
            EXPECT_EQ(found->whole.end, expected->whole.end) << body << " on " << subject;
            // Group 1 is compared as text, which checks a capture found in a later window, as for
            // the slash expression after 40 blanks.
            EXPECT_EQ(found->group(subject, 1), expected->group(subject, 1)) << body;
        }
    }
    // What the wider windows looked at is told; a match found within the first is free.
    const auto run = Regex::compile("^[a-z]+1");
    ASSERT_TRUE(run);
    std::uint64_t looked = 0;
    EXPECT_FALSE(run->match_at_start(letters, &looked));
    EXPECT_GE(looked, letters.size() - Regex::kFirstWindow);
    looked = 0;
    // "ab1" ends the match within the first window, so no byte is counted as looked at.
    EXPECT_TRUE(run->match_at_start("ab1" + letters, &looked));
    EXPECT_EQ(looked, 0u);
}

// Every string of up to three snippets that the coded expressions care about, alone and before a
// tail long enough to be matched in windows.
std::vector<std::string> coded_subjects() {
    // 34 snippets, so the strings of up to three number 1 + 34 + 1156 + 39304, which is 40495.
    const std::vector<std::string> snippets = {
        "0",    "5",   "+",        "-",          ".",      ",",      "/",      "*",      "\\",
        "$",    "<",   ">",        "=",          "_",      "^",      "s",      "p",      "d",
        "x",    "A",   " ",        "\t",         "\u00A0", "\u2003", "\u2192", "\u21CC", "sp",
        "\\pm", "<=>", "\\approx", "$\\approx$", "\u00E9", "(",      ")"};
    std::vector<std::string> out = {""};
    // Each round extends only the strings added by the round before, from index from up to to.
    // Round k therefore adds every string of k + 1 snippets exactly once.
    for (std::size_t length = 0, from = 0; length < 3; ++length) {
        const std::size_t to = out.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const std::string& snippet : snippets) out.push_back(out[i] + snippet);
        }
        from = to;
    }
    // Amounts, longer than three snippets.
    for (const char* amount :
         {"(1/2)H2O", "(+12/34)", "(1/2", "(1/2]", "1/2H", "-$n$/2", "n/22", "0.5H2O", "+.5",
          "12,5", "3.", "2x Na", "2x\u00A0Na", "x  Na", "-x Y", "+ H", "+H", "5b/2"}) {
        out.emplace_back(amount);
    }
    // Every seventh short string gets each of six tails, both after it and before it. The tails
    // are 40 ones, blanks, x's, I's or a's, or 12 blanks, a star and 30 blanks.
    const std::size_t short_ones = out.size();
    for (std::size_t i = 0; i < short_ones; i += 7) {
        for (const std::string& tail :
             {std::string(40, '1'), std::string(40, ' '), std::string(40, 'x'),
              std::string(40, 'I'), std::string(40, 'a'),
              std::string(12, ' ') + "*" + std::string(30, ' ')}) {
            out.push_back(out[i] + tail);
            out.push_back(tail + out[i]);
        }
    }
    return out;
}

// Each coded expression must give the same leading match as its engine twin on every subject. It
// must also report the same number of bytes looked at.
TEST(MhchemRegex, CodedExpressionsAnswerAndLookAheadAsTheEngineDoes) {
    const std::vector<std::string> subjects = coded_subjects();
    for (const std::string_view pattern : coded_patterns()) {
        const auto coded = Regex::compile(pattern);
        // An empty group at the end leaves the expression as it was, but not its text.
        const auto engine = Regex::compile(std::string(pattern) + "(?:)");
        ASSERT_TRUE(coded && engine) << pattern;
        for (const std::string& subject : subjects) {
            std::uint64_t coded_looked = 0, engine_looked = 0;
            const auto by_code = coded->search_leading(subject, &coded_looked);
            const auto by_engine = engine->search_leading(subject, &engine_looked);
            EXPECT_EQ(leading(by_code), leading(by_engine))
                << pattern << " on " << testing::PrintToString(subject);
            // Equal counts mean the coded matcher asks for exactly as much of the subject as the
            // engine would.
            EXPECT_EQ(coded_looked, engine_looked)
                << pattern << " on " << testing::PrintToString(subject);
        }
    }
}

TEST(MhchemRegex, ShapesNameTheirFirstBytes) {
    // first_bytes is a set of four 64-bit words with one bit per byte value. A match can start
    // only with a byte whose bit is set, and "^$" sets none.
    const auto empty = Regex::compile("^$");
    ASSERT_TRUE(empty && empty->first_bytes());
    EXPECT_EQ(*empty->first_bytes(), (Regex::ByteSet{0, 0, 0, 0}));  // no text that is not empty

    const auto space = Regex::compile(R"(^\s)");
    ASSERT_TRUE(space && space->first_bytes());
    // byte >> 6 picks the word (0 to 3) and byte & 63 picks the bit. A space (0x20) is bit 32 of
    // word 0, and 0xC2 is bit 2 of word 3.
    const auto has = [&](unsigned char byte) {
        return ((*space->first_bytes())[byte >> 6] >> (byte & 63)) & 1;
    };
    EXPECT_TRUE(has(' '));
    EXPECT_TRUE(has('\t'));
    EXPECT_FALSE(has('a'));
    EXPECT_TRUE(has(0xC2));  // a character beyond ASCII may be a blank
}

}  // namespace mhchem_regex_test

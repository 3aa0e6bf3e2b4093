/*
 * Tests the lexer through the byte spans of its tokens. A table of inputs is lexed one token at a
 * time up to "EOF". The same inputs are then cut all at once, in reading order and in stack order,
 * and must give the same tokens without the "EOF", with a byte count equal to the sum of their
 * text sizes. Separate tests cover repeated end of input, skipping white space, catcode tables,
 * finding the brace that closes a group, ending a group early at that brace, the character cursor,
 * and invalid UTF-8, whose bytes must be covered once each and never overrun.
 */
#include "morva-lexer/src/lexer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using morva_lexer::lexer::Lexer;

// One token as an owned text with its start and end byte offsets, compared member by member so
// that whole vectors of them can be checked with one EXPECT_EQ.
struct Lexed {
    std::string text;
    std::size_t start;
    std::size_t end;
    friend bool operator==(const Lexed&, const Lexed&) = default;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as Lexed; a failure then prints each token as 'text'@start..end.
void PrintTo(const Lexed& t, std::ostream* os) {
    *os << "'" << t.text << "'@" << t.start << ".." << t.end;
}

// Every token up to and including the first "EOF".
std::vector<Lexed> lex_all(Lexer& lexer) {
    std::vector<Lexed> out;
    // The guard caps the loop at 10000 tokens, so a lexer that never gives "EOF" makes the test
    // fail instead of hanging it.
    for (int guard = 0; guard < 10000; ++guard) {
        const auto span = lexer.next_span();
        // The text is copied into an owned string, so the result stays valid after the lexer it
        // came from is gone.
        out.push_back({std::string(span.text), span.start, span.end});
        if (span.eof) break;
    }
    return out;
}

// A fresh lexer, so these tokens come from the standard catcodes.
std::vector<Lexed> lex_all(std::string_view text) {
    Lexer lexer(text);
    return lex_all(lexer);
}

struct Case {
    std::string name;
    std::string input;
    std::vector<Lexed> tokens;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LexerCases : public testing::TestWithParam<Case> {};

TEST_P(LexerCases, TokensAndSpans) {
    EXPECT_EQ(lex_all(GetParam().input), GetParam().tokens);
}

// The tokens before "EOF" that lex_to_end cuts at once, and the bytes of their texts.
std::vector<Lexed> lex_to_end(Lexer& lexer, std::size_t& bytes) {
    // The cut tokens come back as full Token values; only their texts and offsets are compared.
    std::vector<morva_lexer::token::Token> tokens;
    bytes = lexer.lex_to_end(tokens);
    std::vector<Lexed> out;
    for (const auto& t : tokens) out.push_back({std::string(t.text), t.loc.start, t.loc.end});
    return out;
}

// The same in stack order, added after a token already in the list, which stays first.
std::vector<Lexed> lex_to_end_in_reading_order_of_stack(Lexer& lexer, std::size_t& bytes) {
    // The list already holds one token with an empty location. Walking the list from its back and
    // stopping one short of rend leaves that token out and yields reading order. For input "x" the
    // list becomes {before, x}, and the walk yields only "x".
    const morva_lexer::token::Token before("before", {});
    std::vector<morva_lexer::token::Token> tokens{before};
    bytes = lexer.lex_to_end_in_stack_order(tokens);
    EXPECT_EQ(tokens.front(), before);
    std::vector<Lexed> out;
    for (auto t = tokens.rbegin(); t + 1 != tokens.rend(); ++t) {
        out.push_back({std::string(t->text), t->loc.start, t->loc.end});
    }
    return out;
}

TEST_P(LexerCases, CutToTheEndAtOnceAsOneByOne) {
    std::vector<Lexed> expected = GetParam().tokens;
    // Every case in the table ends with its "EOF", which the at-once cut does not produce.
    expected.pop_back();  // the "EOF"
    std::size_t expected_bytes = 0;
    // The count is bytes of token text, not bytes of input: for "whitespace_run" it is 3 ("a", "
    // ", "b"), while the input is 6 bytes long.
    for (const Lexed& t : expected) expected_bytes += t.text.size();
    Lexer lexer(GetParam().input);
    std::size_t bytes = 0;
    EXPECT_EQ(lex_to_end(lexer, bytes), expected);
    EXPECT_EQ(bytes, expected_bytes);
    // A second lexer is needed because the first is already at the end of its input.
    Lexer stacking(GetParam().input);
    EXPECT_EQ(lex_to_end_in_reading_order_of_stack(stacking, bytes), expected);
    EXPECT_EQ(bytes, expected_bytes);
}

// A token's text is not always its source bytes. A white-space run becomes " " but its span covers
// the whole run, spaces after a control word fall outside every span, a comment leaves a gap, and
// "EOF" has an empty span at the end of the input.
INSTANTIATE_TEST_SUITE_P(
    Lexer, LexerCases,
    testing::Values(
        Case{"empty", "", {{"EOF", 0, 0}}}, Case{"single_byte", "x", {{"x", 0, 1}, {"EOF", 1, 1}}},
        Case{"braced_letter", "{x}", {{"{", 0, 1}, {"x", 1, 2}, {"}", 2, 3}, {"EOF", 3, 3}}},
        Case{"whitespace_run", "a  \t\nb", {{"a", 0, 1}, {" ", 1, 5}, {"b", 5, 6}, {"EOF", 6, 6}}},
        Case{"comment_then_indent",
             "a%note\n  b",
             {{"a", 0, 1}, {" ", 7, 9}, {"b", 9, 10}, {"EOF", 10, 10}}},
        Case{"comment_to_end", "a%note", {{"a", 0, 1}, {"EOF", 6, 6}}},
        Case{"control_word_skips_spaces",
             "\\alpha  x",
             {{"\\alpha", 0, 6}, {"x", 8, 9}, {"EOF", 9, 9}}},
        Case{"word_ends_at_digit", "\\alpha1", {{"\\alpha", 0, 6}, {"1", 6, 7}, {"EOF", 7, 7}}},
        Case{"at_sign_in_word", "\\a@b", {{"\\a@b", 0, 4}, {"EOF", 4, 4}}},
        Case{"multibyte_control_symbol", "\\\xC3\xA9", {{"\\\xC3\xA9", 0, 3}, {"EOF", 3, 3}}},
        Case{"control_space", "\\ \tx", {{"\\ ", 0, 3}, {"x", 3, 4}, {"EOF", 4, 4}}},
        Case{"trailing_backslash", "a\\", {{"a", 0, 1}, {"\\", 1, 2}, {"EOF", 2, 2}}},
        Case{"verb", "\\verb|a b|c", {{"\\verb|a b|", 0, 10}, {"c", 10, 11}, {"EOF", 11, 11}}},
        Case{"verb_star", "\\verb*|x|", {{"\\verb*|x|", 0, 9}, {"EOF", 9, 9}}},
        Case{"verb_unclosed", "\\verb|abc", {{"\\verb|abc", 0, 9}, {"EOF", 9, 9}}},
        Case{"verb_alone", "\\verb", {{"\\verb", 0, 5}, {"EOF", 5, 5}}},
        Case{"verb_star_alone", "\\verb*", {{"\\verb*", 0, 6}, {"EOF", 6, 6}}},
        Case{"verb_space_delimiter",
             "\\verb x y",
             {{"\\verb x ", 0, 8}, {"y", 8, 9}, {"EOF", 9, 9}}},
        Case{"verb_body_with_newline", "\\verb!a\nb!", {{"\\verb!a\nb!", 0, 10}, {"EOF", 10, 10}}},
        Case{"verbatim_is_a_word", "\\verbatim", {{"\\verbatim", 0, 9}, {"EOF", 9, 9}}},
        Case{"combining_marks_attach",
             "a\xCC\x81\xCC\x82",
             {{"a\xCC\x81\xCC\x82", 0, 5}, {"EOF", 5, 5}}},
        Case{"letter_then_accented_letter",
             "a\xC3\xA9",
             {{"a", 0, 1}, {"\xC3\xA9", 1, 3}, {"EOF", 3, 3}}},
        Case{"active_char_takes_no_marks",
             "~\xCC\x81",
             {{"~", 0, 1}, {"\xCC\x81", 1, 3}, {"EOF", 3, 3}}},
        Case{"four_byte_character",
             "\xF0\x9D\x90\x80x",
             {{"\xF0\x9D\x90\x80", 0, 4}, {"x", 4, 5}, {"EOF", 5, 5}}}),
    [](const auto& info) { return info.param.name; });

TEST(Lexer, CutToTheEndAtOnceWithCatcodesOfItsOwn) {
    // Three characters, each given three catcodes in turn, make nine pairs of lexers that must
    // agree.
    for (const char32_t c : {U'\\', U'x', U'{'}) {
        for (const std::uint8_t code :
             {morva_lexer::lexer::kCatcodeComment, morva_lexer::lexer::kCatcodeActive,
              morva_lexer::lexer::kCatcodeOther}) {
            // The text holds a control word, braces, a comment, a control symbol "\\\\", a space
            // run and "~", so each catcode change reaches some token.
            const std::string text = "\\frac{x}{y} x%\n\\a\\\\ b~";
            Lexer one_by_one(text);
            Lexer at_once(text);
            one_by_one.set_catcode(c, code);
            at_once.set_catcode(c, code);
            std::vector<Lexed> expected = lex_all(one_by_one);
            expected.pop_back();
            std::size_t bytes = 0;
            // The unary plus prints the uint8_t catcode as a number instead of as a character.
            EXPECT_EQ(lex_to_end(at_once, bytes), expected) << static_cast<int>(c) << " " << +code;
        }
    }
}

// Once "x" is read, every later request gives "EOF" with the same empty span at offset 1.
TEST(Lexer, EndOfInputRepeats) {
    Lexer lexer("x");
    lexer.next_span();
    for (int i = 0; i < 3; ++i) {
        const auto span = lexer.next_span();
        EXPECT_TRUE(span.eof);
        EXPECT_EQ(span.text, "EOF");
        EXPECT_EQ(span.loc(), (morva_lexer::token::SourceLocation{1, 1}));
    }
}

// Skipping white space drops exactly the space token the next request would have made; what
// follows, a comment included, is read as before.
TEST(Lexer, SkippingWhiteSpaceDropsOneSpaceToken) {
    // Only the first white-space run is dropped. In "  %c\n y" the comment and the space after it
    // still follow as " " at 5..6, and "   " leaves only the "EOF".
    const struct {
        std::string_view input;
        std::vector<Lexed> after;
    } cases[] = {
        {" \t\n x", {{"x", 4, 5}, {"EOF", 5, 5}}},
        {"x ", {{"x", 0, 1}, {" ", 1, 2}, {"EOF", 2, 2}}},
        {"  %c\n y", {{" ", 5, 6}, {"y", 6, 7}, {"EOF", 7, 7}}},
        {"   ", {{"EOF", 3, 3}}},
    };
    for (const auto& c : cases) {
        Lexer lexer(c.input);
        lexer.skip_white_space();
        EXPECT_EQ(lex_all(lexer), c.after) << c.input;
    }
}

TEST(Lexer, LexCopiesTextWithFlagsClear) {
    Lexer lexer("\\frac");
    const auto token = lexer.lex();
    EXPECT_EQ(token.text, "\\frac");
    EXPECT_EQ(token.loc, (morva_lexer::token::SourceLocation{0, 5}));
    EXPECT_FALSE(token.noexpand);
    EXPECT_FALSE(token.treat_as_relax);
}

TEST(Lexer, CatcodeChangesTakeEffect) {
    // Catcode 13 makes "%" a token of its own instead of a comment. With catcode 12, "~" takes the
    // combining mark, which it does not take in the table case "active_char_takes_no_marks".
    Lexer lexer("%~\xCC\x81");
    lexer.set_catcode(U'%', 13);
    lexer.set_catcode(U'~', 12);
    EXPECT_EQ(lex_all(lexer),
              (std::vector<Lexed>{{"%", 0, 1}, {"~\xCC\x81", 1, 4}, {"EOF", 4, 4}}));
    EXPECT_EQ(lexer.catcodes().size(), 2u);  // replaced in place, not appended

    // A letter is cut on its own only while it has no catcode: given the comment one, it
    // starts a comment like "%".
    Lexer letters("axb\nc");
    // With "x" as a comment character, "b" and the newline are dropped, so "c" follows at 4..5.
    letters.set_catcode(U'x', 14);
    EXPECT_EQ(lex_all(letters), (std::vector<Lexed>{{"a", 0, 1}, {"c", 4, 5}, {"EOF", 5, 5}}));
}

TEST(Lexer, CatcodesOfAnyCharacter) {
    Lexer lexer("x");
    // "%" has catcode 14 without any call, while a letter has no entry at all.
    EXPECT_EQ(lexer.catcode(U'%'), 14);
    EXPECT_EQ(lexer.catcode(U'x'), std::nullopt);
    // Characters beyond ASCII take catcodes too, and keep them apart from each other.
    lexer.set_catcode(U'\u00E9', 13);
    lexer.set_catcode(U'\u20AC', 12);
    lexer.set_catcode(U'\u00E9', 14);
    EXPECT_EQ(lexer.catcode(U'\u00E9'), 14);
    EXPECT_EQ(lexer.catcode(U'\u20AC'), 12);
    EXPECT_EQ(lexer.catcode(U'\u00E8'), std::nullopt);
    // Four entries: the two the lexer started with, plus one each for U+00E9 and U+20AC. Setting
    // U+00E9 a second time replaced its entry.
    EXPECT_EQ(lexer.catcodes().size(), 4u);
}

// The closing brace is found in the bytes exactly where the tokens would close the group, and
// not at all where the tokens up to it could depend on catcodes set while they are read.
TEST(Lexer, ClosingBraceOfTheGroupJustOpened) {
    struct BraceCase {
        std::string input;  // starts with the "{" that opens the group
        std::optional<std::size_t> close;
    };
    // Each expected value is the byte offset of the "}" that closes the first "{". Control symbols
    // such as "\\}" do not count as braces, and the two-byte "é" moves the brace to offset 3.
    const BraceCase cases[] = {
        {"{a}", 2},
        {"{a{b}c}d", 6},
        {"{\\}}", 3},
        {"{\\{}", 3},
        {"{\\\\}", 3},
        {"{\\frac{a}{b} }", 13},
        {"{\\verbatim}", 10},
        {"{\xC3\xA9}", 3},
        {"{a", std::nullopt},
        {"{a{b}", std::nullopt},
        {"{a%}\n}", std::nullopt},
        {"{\\verb|}|}", std::nullopt},
        {"{~\xCC\x81}", std::nullopt},
        {"{a}\xCC\x81}", std::nullopt},
        {"{\\", std::nullopt},
    };
    for (const BraceCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        Lexer lexer(c.input);
        // closing_brace looks for the group just opened, so the "{" is read first.
        ASSERT_EQ(lexer.lex().text, "{");
        EXPECT_EQ(lexer.closing_brace(), c.close);
    }
    // Catcodes of its own make the lexer give no brace, until they are the standard ones again.
    Lexer url("{a}");
    url.lex();
    url.set_catcode(U'%', 13);
    EXPECT_EQ(url.closing_brace(), std::nullopt);
    url.set_catcode(U'%', 14);
    EXPECT_EQ(url.closing_brace(), 2u);
}

TEST(Lexer, EndedGroupsCutTheirEofAtTheClosingBraceAndReadOn) {
    // Groups end innermost first. The inner "EOF" spans the brace byte 5..6 and the outer one
    // spans 7..8, and after both the lexer reads on to the real end, whose "EOF" has the empty
    // span 9..9.
    Lexer lexer("{a {b}c}d");
    lexer.lex();
    const std::optional<std::size_t> outer = lexer.closing_brace();
    ASSERT_EQ(outer, 7u);
    ASSERT_TRUE(lexer.end_group_at(*outer));
    EXPECT_EQ(lexer.lex().text, "a");
    EXPECT_EQ(lexer.lex().text, " ");
    EXPECT_EQ(lexer.lex().text, "{");
    const std::optional<std::size_t> inner = lexer.closing_brace();
    ASSERT_EQ(inner, 5u);
    ASSERT_TRUE(lexer.end_group_at(*inner));
    EXPECT_TRUE(lexer.in_ended_group());
    EXPECT_EQ(lex_all(lexer), (std::vector<Lexed>{{"b", 4, 5}, {"EOF", 5, 6}}));
    EXPECT_EQ(lex_all(lexer), (std::vector<Lexed>{{"c", 6, 7}, {"EOF", 7, 8}}));
    EXPECT_FALSE(lexer.in_ended_group());
    EXPECT_EQ(lex_all(lexer), (std::vector<Lexed>{{"d", 8, 9}, {"EOF", 9, 9}}));
}

TEST(Lexer, CharacterCursor) {
    // "é" takes two bytes, so one step of the cursor puts the position at 2. At the end, both
    // calls give none.
    Lexer lexer("\xC3\xA9x");
    EXPECT_EQ(lexer.current_char(), U'\u00E9');
    EXPECT_EQ(lexer.advance_char(), U'\u00E9');
    EXPECT_EQ(lexer.pos(), 2u);
    EXPECT_EQ(lexer.advance_char(), U'x');
    EXPECT_EQ(lexer.current_char(), std::nullopt);
    EXPECT_EQ(lexer.advance_char(), std::nullopt);
}

// Truncated sequences, stray continuation bytes, overlong forms and surrogates: each bad byte
// is one character of its own and the lexer never reads past the end.
TEST(Lexer, InvalidUtf8IsOneCharacterPerBadByte) {
    // The inputs are truncated sequences, a stray continuation byte, an overlong form, a
    // surrogate, and bad bytes inside a control symbol, a \verb, a combining mark and a comment.
    const std::vector<std::string> inputs = {
        std::string("\xC3"),
        std::string("\xE2\x82"),
        std::string("\xF0\x9D\x90"),
        std::string("\x80\xBF"),
        std::string("\xC0\xAF"),
        std::string("\xED\xA0\x80"),
        std::string("\\\xE2\x82"),
        std::string("\\verb\xE2"),
        std::string("\\verb\xFF"
                    "ab\xFF"),
        std::string("a\xCC"),
        std::string("%\xE2"),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(testing::PrintToString(input));
        const auto tokens = lex_all(input);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().text, "EOF");
        // The "EOF" starts at the input size, no token ends past it, and the largest end reaches
        // it, so every byte is read and none is read twice past the end.
        EXPECT_EQ(tokens.back().start, input.size());
        std::size_t covered = 0;
        for (const auto& t : tokens) {
            EXPECT_LE(t.end, input.size());
            covered = std::max(covered, t.end);
        }
        EXPECT_EQ(covered, input.size());
    }
    // The two bytes of a truncated three-byte sequence become two tokens, and "x" after them is
    // read as usual.
    EXPECT_EQ(lex_all("\xE2\x82x"),
              (std::vector<Lexed>{{"\xE2", 0, 1}, {"\x82", 1, 2}, {"x", 2, 3}, {"EOF", 3, 3}}));
    // A \verb whose delimiter is the invalid byte 0xFF ends at the next 0xFF, so "c" is a token of
    // its own.
    EXPECT_EQ(lex_all("\\verb\xFF"
                      "ab\xFF"
                      "c"),
              (std::vector<Lexed>{{"\\verb\xFF"
                                   "ab\xFF",
                                   0, 9},
                                  {"c", 9, 10},
                                  {"EOF", 10, 10}}));
}

}  // namespace

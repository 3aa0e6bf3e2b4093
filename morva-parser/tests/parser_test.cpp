#include "morva-parser/src/parser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "bench/corpora.hpp"
#include "morva-parser/src/argument_patterns.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/number_text.hpp"
#include "morva-parser/tests/frontend_test_support.hpp"

namespace {

using namespace morva_parser::parse_node;
using frontend_test::parse_error;
using frontend_test::parse_json;
using frontend_test::ParserFixture;
using morva_parser::error::SourceLocation;
using morva_parser::parser::parse;
using morva_parser::parser::strip_math_delimiters;

struct ErrorCase {
    const char* input;
    const char* message;
    std::optional<SourceLocation> loc;
};

void expect_errors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.input);
        const auto error = parse_error(c.input);
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.loc, c.loc);
    }
}

// ---- Entry ----

TEST(ParserEntry, StripsOneLayerOfMathDelimiters) {
    const std::pair<const char*, const char*> cases[] = {
        {"$$x$$", "x"},
        {"  $ x $  ", "x"},
        {"$$x$", "$x"},
        {"$$", ""},
        {"$$$", "$"},
        {"$$$x$$$", "$x$"},
        {"\xE3\x80\x80x\xC2\xA0", "x"},
        {"$", "$"},
        {"\t\n", ""},
    };
    for (const auto& [input, stripped] : cases) EXPECT_EQ(strip_math_delimiters(input), stripped);
    const std::string x =
        R"json([{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}}])json";
    EXPECT_EQ(parse_json("$$x$$"), x);
    EXPECT_EQ(parse_json("  $ x $  "), x);
    EXPECT_EQ(parse_json(""), "[]");
    EXPECT_EQ(parse_json(" \n "), "[]");
}

TEST(ParserEntry, ErrorsCarryTheOffendingSpan) {
    expect_errors({
        {"x}", "Expected 'EOF', got '}'", SourceLocation{1, 2}},
        {"{a", "Expected '}', got 'EOF'", SourceLocation{2, 2}},
        {"\\begingroup a}", "Expected '\\endgroup', got '}'", SourceLocation{13, 14}},
        {"\\foo", "Undefined control sequence: \\foo", SourceLocation{0, 4}},
        {"\\verbatim", "Undefined control sequence: \\verbatim", SourceLocation{0, 9}},
        {"a \\over b \\over c", "only one infix operator per group", std::nullopt},
        {"\\(", "Can't use function '\\(' in math mode", SourceLocation{0, 2}},
        {"x^\\above 1pt", "Got function '\\above' with no arguments as superscript",
         SourceLocation{2, 8}},
        {"\\sqrt", "Expected group as argument to '\\sqrt'", std::nullopt},
    });
}

TEST(ParserEntry, ExpectCanLeaveTheTokenAsLookahead) {
    ParserFixture f("x");
    EXPECT_FALSE(f.parser.expect("y", false));
    ASSERT_TRUE(f.parser.expect("x", false));
    EXPECT_EQ(f.parser.fetch()->text, "x");
    ASSERT_TRUE(f.parser.expect("x", true));
    EXPECT_EQ(f.parser.fetch()->text, "EOF");
}

// Pending tokens reach the lookahead as expansion hands them on: a plain one as it is, a macro
// name expanded, a marked one as "\relax" or unexpanded. Dropping spaces while tokens are
// pending leaves the white space in the lexer behind them alone.
TEST(ParserEntry, PendingTokensReachTheLookaheadAsExpansionHandsThemOn) {
    ParserFixture f(" z");
    f.parser.expander.set_text_macro("\\m", "q");
    using morva_lexer::token::Token;
    Token relax("\\m", {0, 0});
    relax.noexpand = true;
    relax.treat_as_relax = true;
    Token unexpanded("\\m", {0, 0});
    unexpanded.noexpand = true;
    // Pushed last to first.
    for (const Token& t : {unexpanded, relax, Token("\\m", {0, 0}), Token("y", {3, 4})}) {
        f.parser.expander.push_token(t);
    }
    ASSERT_TRUE(f.parser.consume_spaces());
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        seen.emplace_back(f.parser.fetch()->text);
        f.parser.consume();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"y", "q", "\\relax", "\\m", " ", "z", "EOF"}));
}

TEST(ParserEntry, GroupsAndDepthAreBalancedAfterAFailure) {
    ParserFixture f("{{\\foo}}");
    EXPECT_FALSE(f.parser.parse());
    EXPECT_EQ(f.parser.expander.macros.open_groups(), 0u);
    EXPECT_EQ(f.parser.depth->depth(), 0u);
}

// ---- Scripts ----

TEST(ParserScripts, SuperscriptsSubscriptsAndPrimes) {
    EXPECT_EQ(
        parse_json("^2"),
        R"json([{"type":"supsub","mode":"math","sup":{"type":"textord","mode":"math","text":"2","loc":{"start":1,"end":2}}}])json");
    EXPECT_EQ(
        parse_json("x''"),
        R"json([{"type":"supsub","mode":"math","base":{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}},"sup":{"type":"ordgroup","mode":"math","body":[{"type":"textord","mode":"math","text":"\\prime"},{"type":"textord","mode":"math","text":"\\prime"}]}}])json");
    EXPECT_EQ(
        parse_json("x'^2"),
        R"json([{"type":"supsub","mode":"math","base":{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}},"sup":{"type":"ordgroup","mode":"math","body":[{"type":"textord","mode":"math","text":"\\prime"},{"type":"textord","mode":"math","text":"2","loc":{"start":3,"end":4}}]}}])json");
    const auto both = parse("x_2^1");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 1u);
    const SupSub* s = both->front().as<SupSub>();
    ASSERT_TRUE(s && s->base && s->sup && s->sub);
    EXPECT_EQ(s->sup->as<TextOrd>()->text, "1");
    EXPECT_EQ(parse_json("x\\limits"), parse_json("x"));
    EXPECT_EQ(parse_json("\\limits"), "[]");
    expect_errors({
        {"x^1^2", "Double superscript", SourceLocation{3, 4}},
        {"x_1_2", "Double subscript", SourceLocation{3, 4}},
        {"x' ^2", "Double superscript", SourceLocation{3, 4}},
        {"x^2'", "Double superscript", SourceLocation{3, 4}},
        {"x^", "Expected group after '^'", SourceLocation{1, 2}},
        {"x_ ", "Expected group after '_'", SourceLocation{1, 2}},
    });
}

// A closing brace, an alignment character, a row break or the end of the input after a script
// sign leaves the script without its argument; none of them is read as the script itself.
TEST(ParserScripts, ScriptWithoutArgumentIsRefused) {
    expect_errors({
        {"x^}", "Expected group after '^'", SourceLocation{1, 2}},
        {"{a^}b}", "Expected group after '^'", SourceLocation{2, 3}},
        {"{1^}", "Expected group after '^'", SourceLocation{2, 3}},
        {"x^&", "Expected group after '^'", SourceLocation{1, 2}},
        {"x_\\\\", "Expected group after '_'", SourceLocation{1, 2}},
        {"{x_}", "Expected group after '_'", SourceLocation{2, 3}},
        {"x^", "Expected group after '^'", SourceLocation{1, 2}},
        {"\\mathrel}", "Expected group as argument to '\\mathrel'", std::nullopt},
    });
    const auto empty = parse("x^{}");
    ASSERT_TRUE(empty);
    const SupSub* s = empty->front().as<SupSub>();
    ASSERT_TRUE(s && s->sup);
    EXPECT_TRUE(s->sup->as<OrdGroup>()->body.empty());
}

TEST(ParserScripts, UnicodeScriptCharacters) {
    EXPECT_EQ(
        parse_json("x\xC2\xB2\xC2\xB3"),
        R"json([{"type":"supsub","mode":"math","base":{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}},"sup":{"type":"ordgroup","mode":"math","body":[{"type":"textord","mode":"math","text":"2","loc":{"start":0,"end":0}},{"type":"textord","mode":"math","text":"3","loc":{"start":0,"end":0}}]}}])json");
    const auto mixed = parse("x\xC2\xB2\xE2\x82\x83");  // x²₃
    ASSERT_TRUE(mixed);
    const SupSub* s = mixed->front().as<SupSub>();
    ASSERT_TRUE(s && s->sup && s->sub);
    EXPECT_EQ(s->sub->as<OrdGroup>()->body.front().as<TextOrd>()->text, "3");
    const auto inverse = parse("x\xE2\x81\xBB\xC2\xB9");  // x⁻¹
    ASSERT_TRUE(inverse);
    const auto& body = inverse->front().as<SupSub>()->sup->as<OrdGroup>()->body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].as<Atom>()->text, "\xE2\x88\x92");  // the minus sign U+2212
    EXPECT_EQ(body[1].as<TextOrd>()->text, "1");
    expect_errors({{"x\xC2\xB2^3", "Double superscript", SourceLocation{3, 4}},
                   {"x_1\xE2\x82\x82", "Double subscript", SourceLocation{3, 6}}});
}

// ---- Symbols, accents, verbatim ----

std::string single(std::string_view tex) {
    const auto nodes = parse(tex);
    if (!nodes || nodes->size() != 1) return "not one node";
    return nodes->front().to_json();
}

TEST(ParserSymbols, LeafKinds) {
    EXPECT_EQ(single("x"),
              R"json({"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(
        single("+"),
        R"json({"type":"atom","mode":"math","family":"bin","text":"+","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(single("1"),
              R"json({"type":"textord","mode":"math","text":"1","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(single("\\#"),
              R"json({"type":"textord","mode":"math","text":"\\#","loc":{"start":0,"end":2}})json");
    EXPECT_EQ(single("#"),
              R"json({"type":"textord","mode":"math","text":"#","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(single("\xE4\xB8\xAD"),
              R"json({"type":"textord","mode":"text","text":"中","loc":{"start":0,"end":3}})json");
    EXPECT_EQ(single("\xF0\x9F\x98\x80"),
              R"json({"type":"textord","mode":"text","text":"😀","loc":{"start":0,"end":4}})json");
    // A stray byte is a character of its own; the node carries a well-formed replacement.
    EXPECT_EQ(single("\xFF"),
              R"json({"type":"textord","mode":"text","text":"�","loc":{"start":0,"end":1}})json");
}

TEST(ParserSymbols, UnicodeAccents) {
    EXPECT_EQ(
        single("\xC3\xA9"),  // é
        R"json({"type":"accent","mode":"math","label":"\\acute","isStretchy":false,"isShifty":true,"base":{"type":"mathord","mode":"math","text":"e","loc":{"start":0,"end":2}},"loc":{"start":0,"end":2}})json");
    // ǘ: the first mark is innermost.
    const auto u = parse("\xC7\x98");
    ASSERT_TRUE(u);
    const Accent* outer = u->front().as<Accent>();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->label, "\\acute");
    const Accent* inner = outer->base->as<Accent>();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->label, "\\ddot");
    EXPECT_EQ(inner->base->as<MathOrd>()->text, "u");
    // A dotless i carries the accent.
    EXPECT_EQ(
        single("i\xCC\x81"),
        R"json({"type":"accent","mode":"math","label":"\\acute","isStretchy":false,"isShifty":true,"base":{"type":"textord","mode":"math","text":"ı","loc":{"start":0,"end":3}},"loc":{"start":0,"end":3}})json");
    // s with dot below has no accent of the table; with a dot above as well it takes \dot.
    EXPECT_EQ(single("\xE1\xB9\xA3"),
              R"json({"type":"textord","mode":"text","text":"ṣ","loc":{"start":0,"end":3}})json");
    EXPECT_EQ(
        single("\xE1\xB9\xA9"),
        R"json({"type":"accent","mode":"math","label":"\\dot","isStretchy":false,"isShifty":true,"base":{"type":"textord","mode":"text","text":"ṣ","loc":{"start":0,"end":3}},"loc":{"start":0,"end":3}})json");
    // Only letters carry accents: a digit with a combining mark reads as nothing.
    EXPECT_EQ(parse_error("1\xCC\x81").message, "Expected 'EOF', got '1\xCC\x81'");
}

TEST(ParserSymbols, TextModeAccentsUseTextCommands) {
    ParserFixture f("\xC3\xA9");
    f.parser.set_mode(Mode::Text);
    const auto nodes = f.parser.parse_expression_impl(false, std::nullopt);
    ASSERT_TRUE(nodes);
    EXPECT_EQ(
        to_json(*nodes),
        R"json([{"type":"accent","mode":"text","label":"\\'","isStretchy":false,"isShifty":true,"base":{"type":"textord","mode":"text","text":"e","loc":{"start":0,"end":2}},"loc":{"start":0,"end":2}}])json");
}

TEST(ParserSymbols, AccentChainsRespectTheDepthLeft) {
    auto accents_at_depth = [](std::string_view text, int held) {
        ParserFixture f(text);
        std::vector<morva_parser::stack_safety::DepthGuard> guards;
        for (int i = 0; i < held; ++i) {
            guards.push_back(
                std::move(*morva_parser::stack_safety::DepthGuard::enter(f.parser.depth)));
        }
        return f.parser.try_parse_unicode_accent(text, SourceLocation{0, 4});
    };
    const auto two_marks = accents_at_depth("a\xCC\x81\xCC\x82", 31);
    ASSERT_FALSE(two_marks);
    EXPECT_EQ(two_marks.error().message, "Recursion limit exceeded");
    EXPECT_EQ(two_marks.error().loc, (SourceLocation{0, 4}));
    const auto one_mark = accents_at_depth("a\xCC\x81", 31);
    ASSERT_TRUE(one_mark && *one_mark);
}

TEST(ParserSymbols, Verbatim) {
    EXPECT_EQ(
        single("\\verb|a b|"),
        R"json({"type":"verb","mode":"text","body":"a b","star":false,"loc":{"start":0,"end":10}})json");
    EXPECT_EQ(
        single("\\verb*|a b|"),
        R"json({"type":"verb","mode":"text","body":"a b","star":true,"loc":{"start":0,"end":11}})json");
    EXPECT_EQ(
        single("\\verb||"),
        R"json({"type":"verb","mode":"text","body":"","star":false,"loc":{"start":0,"end":7}})json");
    EXPECT_EQ(
        single("\\verb\xC3\xA9x\xC3\xA9"),
        R"json({"type":"verb","mode":"text","body":"x","star":false,"loc":{"start":0,"end":10}})json");
    expect_errors({
        {"\\verb", "\\verb assertion failed", SourceLocation{0, 5}},
        {"\\verb*|", "\\verb assertion failed", SourceLocation{0, 7}},
        {"\\verb|abc", "\\verb ended by end of line instead of matching delimiter",
         SourceLocation{0, 9}},
        {"\\verb\xC3\xA9z", "\\verb ended by end of line instead of matching delimiter",
         SourceLocation{0, 8}},
    });
}

// ---- Text mode ----

std::string text_mode(std::string_view tex) {
    ParserFixture f(tex);
    f.parser.set_mode(Mode::Text);
    const auto nodes = f.parser.parse_expression_impl(false, std::nullopt);
    if (!nodes) return "error: " + nodes.error().message;
    std::string out;
    for (const ParseNode& n : *nodes) {
        out += n.as<TextOrd>() ? n.as<TextOrd>()->text : std::string(n.type_name());
        out += '|';
    }
    return out;
}

TEST(ParserTextMode, Ligatures) {
    EXPECT_EQ(text_mode("---"), "---|");
    EXPECT_EQ(text_mode("----"), "---|-|");
    EXPECT_EQ(text_mode("--x"), "--|x|");
    EXPECT_EQ(text_mode("''"), "''|");
    EXPECT_EQ(text_mode("``"), "``|");
    EXPECT_EQ(text_mode("'`"), "'|`|");
    EXPECT_EQ(text_mode("a b"), "a|spacing|b|");
}

TEST(ParserTextMode, ScriptsEndTheArgument) {
    ParserFixture f("{a^b}");
    const auto arg = f.parser.parse_argument_group(false, Mode::Text);
    ASSERT_FALSE(arg);
    EXPECT_EQ(arg.error().message, "Expected 'EOF', got '^'");
    EXPECT_EQ(f.parser.mode, Mode::Math) << "the mode is restored after a failure";
}

TEST(ParserTextMode, CommandsAllowedOnlyInMath) {
    ParserFixture f("\\frac12");
    f.parser.set_mode(Mode::Text);
    const auto nodes = f.parser.parse_expression_impl(false, std::nullopt);
    ASSERT_FALSE(nodes);
    EXPECT_EQ(nodes.error().message, "Can't use function '\\frac' in text mode");
}

// ---- Typed arguments, read through specs of our own ----

using morva_parser::functions::ArgType;
using morva_parser::functions::FunctionSpec;

FunctionSpec spec_of(std::vector<ArgType> types, std::size_t optional = 0,
                     NodeKind kind = NodeKind::Internal) {
    FunctionSpec spec;
    spec.kind = kind;
    spec.num_optional_args = optional;
    spec.num_args = types.size() - optional;
    spec.arg_types = std::move(types);
    return spec;
}

// The arguments as JSON (optional ones first, "none" for an absent one), or the error.
std::string read_args(std::string_view tex, const FunctionSpec& spec,
                      std::string_view func = "\\cmd") {
    ParserFixture f(tex);
    const auto args = f.parser.parse_arguments(func, spec);
    if (!args) return "error: " + args.error().message;
    std::string out;
    for (const auto& o : args->optional_args) out += (o ? o->to_json() : "none") + " ";
    for (const auto& a : args->args) out += a.to_json() + " ";
    if (!out.empty()) out.pop_back();
    return out;
}

TEST(ParserArguments, Colors) {
    const FunctionSpec color = spec_of({ArgType::Color});
    const std::pair<const char*, const char*> cases[] = {
        {"{red}", "red"},
        {"{#f00}", "#f00"},
        {"{#ff000080}", "#ff000080"},
        {"{0.5,0.2,1}", "0.5,0.2,1"},
        {"{ff0000}", "#ff0000"},
        {"{ blue }", "blue"},
    };
    for (const auto& [input, value] : cases) {
        EXPECT_EQ(read_args(input, color),
                  std::string(R"json({"type":"color-token","mode":"math","color":")json") + value +
                      "\"}");
    }
    EXPECT_EQ(read_args("{#ff}", color), "error: Invalid color: '#ff'");
    EXPECT_EQ(read_args("{1,}", color), "error: Invalid color: '1,'");
}

TEST(ParserArguments, Sizes) {
    const FunctionSpec size = spec_of({ArgType::Size});
    auto measured = [](const char* number, const char* unit, bool blank = false) {
        return std::string(R"json({"type":"size","mode":"math","value":{"number":)json") + number +
               R"json(,"unit":")json" + unit + R"json("},"isBlank":)json" +
               (blank ? "true" : "false") + "}";
    };
    EXPECT_EQ(read_args("1em", size), measured("1.0", "em"));
    EXPECT_EQ(read_args("{1.5 em}", size), measured("1.5", "em"));
    EXPECT_EQ(read_args("-.5mu x", size), measured("-0.5", "mu"));
    EXPECT_EQ(read_args("{ - 3 pt}", size), measured("-3.0", "pt"));
    EXPECT_EQ(read_args("{}", size), measured("0.0", "pt", true));
    EXPECT_EQ(read_args("{1.5qq}", size), "error: Invalid unit: 'qq'");
    EXPECT_EQ(read_args(" x", size), "error: Invalid size: 'x'");
    EXPECT_EQ(read_args("{12}", size), "error: Invalid size: '12'");
    // A magnitude that overflows a double is refused instead of flowing on as infinity.
    EXPECT_EQ(read_args(std::string("{").append(309, '9').append("pt}"), size),
              std::string("error: Invalid size: '").append(309, '9').append("pt'"));
    EXPECT_EQ(read_args(std::string(400, '9') + "em", size),
              std::string("error: Invalid size: '").append(400, '9').append("em'"));
    // An optional size is read only in brackets, and an empty one is not replaced.
    const FunctionSpec optional = spec_of({ArgType::Size}, 1);
    EXPECT_EQ(read_args("x", optional), "none");
    EXPECT_EQ(read_args("[]", optional), "error: Invalid size: ''");
    EXPECT_EQ(read_args("[2pt]", optional), measured("2.0", "pt"));
}

// Sizes of the commonest shape are read by a shortcut, the others by the general scanner: each
// gives the value and unit of the scanner's first match, read as a decimal, or its error.
TEST(ParserArguments, SizesReadAsTheScannerMatchesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"{1em}", "1em"},
        {"{-3mu}", "-3mu"},
        {"{+2pt}", "+2pt"},
        {"{.5ex}", ".5ex"},
        {"{1.em}", "1.em"},
        {"{0.1667em}", "0.1667em"},
        {"{-0.2777em}", "-0.2777em"},
        {"{123456789012345pt}", "123456789012345pt"},
        {"{1234567890123456pt}", "1234567890123456pt"},
        {"{0.00000000000001em}", "0.00000000000001em"},
        {"{- 3mu}", "- 3mu"},
        {"{3 mu}", "3 mu"},
        {"{1emx}", "1emx"},
        {"{x1em}", "x1em"},
        {"{1.5.em}", "1.5.em"},
        {"{+-1em}", "+-1em"},
        {"{3mu plus 1fil}", "3mu plus 1fil"},
        {"{1e3pt}", "1e3pt"},
        {"{.em}", ".em"},
        {"{-em}", "-em"},
        {"{3qq}", "3qq"},
        {"{3Em}", "3Em"},
        {"4mu\\relax", "4mu"},
        {"-.25ex x", "-.25ex"},
        {"{2pt }", "2pt "},
        {"{-1.5em   }", "-1.5em   "},
        {"{1em x }", "1em x "},
        {"{ 1em}", " 1em"},
    };
    for (const auto& [input, text] : cases) {
        SCOPED_TRACE(input);
        ParserFixture f(input);
        const auto size = f.parser.parse_size_group(false);
        const auto match = morva_parser::argument_patterns::find_size_value(text);
        if (!match) {
            ASSERT_FALSE(size);
            EXPECT_EQ(size.error().message, std::string("Invalid size: '") + text + "'");
            continue;
        }
        if (!size) {
            EXPECT_EQ(size.error().message, "Invalid unit: '" + std::string(match->unit) + "'");
            continue;
        }
        ASSERT_TRUE(*size);
        const Size* node = (*size)->as<Size>();
        ASSERT_NE(node, nullptr);
        const std::string decimal = std::string(match->sign) + std::string(match->magnitude);
        EXPECT_EQ(node->value.number, morva_parser::number_text::parse_decimal(decimal));
        EXPECT_EQ(std::string_view(node->value.unit), match->unit);
    }
}

// A braced size that lies on the stack is taken off it at once when expansion would hand its
// tokens on as they are, and read by the general reader otherwise: either way it reads as the
// same size written in the input.
TEST(ParserArguments, BracedSizesOnTheStackReadAsInTheInput) {
    using morva_lexer::token::Token;
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"{", "3", "m", "u", "}"}, "{3mu}"},
        {{"{", "-", ".", "5", "e", "m", "}"}, "{-.5em}"},
        {{"{", " ", "3", " ", "m", "u", " ", "}"}, "{ 3 mu }"},
        {{"{", "3", "m", "u", " ", "p", "l", "u", "s", " ", "1", "f", "i", "l", "}"},
         "{3mu plus 1fil}"},
        {{"{", "}"}, "{}"},
        {{"{", "3", "q", "q", "}"}, "{3qq}"},
        {{"{", "x", "}"}, "{x}"},
        {{"{", "\\m", "}"}, "{\\m}"},
        {{"{", "1", "\\m", "}"}, "{1\\m}"},
        {{"{", "{", "2", "p", "t", "}", "}"}, "{{2pt}}"},
    };
    for (const auto& [tokens, input] : cases) {
        SCOPED_TRACE(input);
        ParserFixture on_stack("");
        ParserFixture in_input(input);
        for (ParserFixture* f : {&on_stack, &in_input})
            f->parser.expander.set_text_macro("\\m", "3mu");
        for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
            on_stack.parser.expander.push_token(Token(*t, {0, 0}));
        }
        const auto stacked = on_stack.parser.parse_size_group(false);
        const auto read = in_input.parser.parse_size_group(false);
        ASSERT_EQ(bool(stacked), bool(read));
        if (!read) {
            EXPECT_EQ(stacked.error().message, read.error().message);
            continue;
        }
        const Size* expected = (*read)->as<Size>();
        const Size* got = (*stacked)->as<Size>();
        ASSERT_TRUE(expected && got);
        EXPECT_EQ(*got, *expected);
    }
}

TEST(ParserArguments, SizeSpans) {
    ParserFixture f("1em x");
    const auto size = f.parser.parse_size_group(false);
    ASSERT_TRUE(size && *size);
    ParserFixture bad("\\kern{3qq}");
    bad.parser.expander.pop_token();
    const auto error = bad.parser.parse_size_group(false);
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error().loc, (SourceLocation{5, 10}));
}

TEST(ParserArguments, UrlRawAndHbox) {
    ParserFixture f("{a%b~c}%");
    FunctionSpec url = spec_of({ArgType::Url});
    const auto args = f.parser.parse_arguments("\\url", url);
    ASSERT_TRUE(args);
    EXPECT_EQ(args->args.front().to_json(),
              R"json({"type":"url","mode":"math","url":"a%b~c"})json");
    EXPECT_EQ(f.parser.expander.lexer.catcode(U'%'), 14) << "standard catcodes come back";
    EXPECT_EQ(f.parser.expander.lexer.catcode(U'~'), 13);
    EXPECT_EQ(f.parser.fetch()->text, "EOF") << "the trailing % is a comment again";

    EXPECT_EQ(read_args("{a b}", spec_of({ArgType::Raw})),
              R"json({"type":"raw","mode":"text","string":"a b"})json");
    EXPECT_EQ(
        read_args("{x}", spec_of({ArgType::Hbox})),
        R"json({"type":"styling","mode":"text","style":"text","body":[{"type":"ordgroup","mode":"text","body":[{"type":"textord","mode":"text","text":"x","loc":{"start":1,"end":2}}],"loc":{"start":0,"end":3}}]})json");
    EXPECT_EQ(
        read_args("x", spec_of({ArgType::Math})),
        R"json({"type":"ordgroup","mode":"math","body":[{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}}],"loc":{"start":0,"end":1}})json");
}

TEST(ParserArguments, PrimitivesAndDelimiters) {
    EXPECT_EQ(read_args("[x]", spec_of({ArgType::Primitive}, 1)),
              "error: A primitive argument cannot be optional");
    EXPECT_EQ(read_args("x", spec_of({ArgType::Primitive})),
              R"json({"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(read_args("", spec_of({ArgType::Primitive})),
              "error: Expected group as argument to '\\cmd'");

    const FunctionSpec delimiter = spec_of({ArgType::Primitive}, 0, NodeKind::DelimSizing);
    EXPECT_EQ(
        read_args("\\langle", delimiter, "\\bigl"),
        R"json({"type":"atom","mode":"math","family":"open","text":"\\langle","loc":{"start":0,"end":7}})json");
    EXPECT_EQ(read_args("{(}", delimiter, "\\bigl").substr(0, 22),
              R"json({"type":"ordgroup","mo)json");
    EXPECT_EQ(read_args("\\frac", delimiter, "\\bigl"),
              "error: Expected delimiter as argument to '\\bigl'");

    // An index-less root reads its argument as a primitive: a single token suffices.
    FunctionSpec sqrt;
    sqrt.kind = NodeKind::Sqrt;
    sqrt.num_args = 1;
    sqrt.num_optional_args = 1;
    EXPECT_EQ(
        read_args("x", sqrt),
        R"json(none {"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(read_args("[3]x", sqrt).substr(0, 22), R"json({"type":"ordgroup","mo)json");
}

TEST(ParserArguments, SubparseRestoresTheLookahead) {
    ParserFixture f("z");
    ASSERT_TRUE(f.parser.fetch());
    const auto body =
        f.parser.subparse(morva_parser::macro_expander::MacroExpander::lex_string_to_stack_tokens(
                              "ab", f.parser.expander.budget)
                              .value());
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), 2u);
    EXPECT_EQ(body->at(1).as<MathOrd>()->text, "b");
    EXPECT_EQ(f.parser.fetch()->text, "z");
}

// Tokens point into the texts that native macros, chemistry and string arguments make; a
// definition keeps such tokens, and each later use must still read the same text.
TEST(ParserMacros, TextsMadeDuringTheParseLastAsLongAsIt) {
    const char* const definitions[] = {
        "\\edef\\a{\\char`x}",
        "\\edef\\a{\\dots,}",
        "\\edef\\a{\\ce{H2O}}",
        "\\edef\\a{\\char`y\\char`z}\\def\\b{\\char`w}\\b",
    };
    for (const char* definition : definitions) {
        SCOPED_TRACE(definition);
        // Texts made between the definition and its uses must not disturb what it kept.
        const std::string formula = std::string(definition) + "\\a\\url{u}\\char`q\\a";
        const auto nodes = parse(formula);
        ASSERT_TRUE(nodes) << nodes.error().message;
        const auto url = std::find_if(nodes->begin(), nodes->end(),
                                      [](const ParseNode& node) { return node.is<Href>(); });
        ASSERT_NE(url, nodes->end());
        // ... \a, \url, \char, \a: the two uses of \a give the same nodes.
        const auto second = url + 2;
        const auto first = url - (nodes->end() - second);
        ASSERT_GE(first, nodes->begin());
        ASSERT_LT(first, url);
        EXPECT_TRUE(std::equal(first, url, second, nodes->end())) << to_json(*nodes);
    }
}

// The tree, or the error with its span, that a parse of `formula` gives with the readers'
// shortcuts open or closed: the two must never differ.
std::string outcome_with(const std::string& formula, bool shortcuts) {
    morva_parser::parser::Parser parser(formula, morva_parser::expansion_budget::ExpansionBudget(),
                                        morva_parser::stack_safety::make_depth_state(),
                                        &morva_parser::macro_expander::builtins());
    if (!shortcuts) parser.expander.fast_lane.close();
    const auto parsed = parser.parse();
    if (parsed) return morva_parser::parse_node::to_json(*parsed);
    const auto& loc = parsed.error().loc;
    return "error: " + parsed.error().message + " at " +
           (loc ? std::to_string(loc->start) + "-" + std::to_string(loc->end) : "");
}

void expect_shortcuts_agree(const std::string& formula) {
    SCOPED_TRACE(formula.substr(0, 80));
    EXPECT_EQ(outcome_with(formula, true), outcome_with(formula, false));
}

// Calls of the macro that `definition` makes, `call`, inside `from_levels` to 31 braces (the
// depth limit is 32) and after 65,530 to 65,537 letters (the weight limit is 65,536): where a
// shortcut must leave the general reader to tell the error.
void add_limit_cases(std::vector<std::string>& cases, const std::string& definition,
                     const std::string& call, std::size_t from_levels) {
    for (std::size_t levels = from_levels; levels <= 31; ++levels) {
        cases.push_back(definition + std::string(levels, '{') + call + std::string(levels, '}'));
    }
    for (std::size_t letters = 65'530; letters <= 65'537; ++letters) {
        cases.push_back(definition + std::string(letters, 'x') + call);
    }
}

// expect_shortcuts_agree for each of `formulas`, and for the limit cases of each definition.
void expect_shortcuts_agree_up_to_limits(std::span<const char* const> formulas,
                                         std::initializer_list<std::string> definitions,
                                         const std::string& call, std::size_t from_levels) {
    std::vector<std::string> cases(formulas.begin(), formulas.end());
    for (const std::string& definition : definitions) {
        add_limit_cases(cases, definition, call, from_levels);
    }
    for (const std::string& formula : cases) {
        expect_shortcuts_agree(formula);
    }
}

// An argument of one letter or digit read straight from the input, or of letters and digits on
// the stack, makes the tree and the errors that the general reader of groups makes of it.
TEST(ParserArguments, LoneSymbolArgumentsReadAsTheGeneralReaderReadsThem) {
    const char* const formulas[] = {
        "\\frac{x}{2}",
        "\\mathbb{E}",
        "\\text{a}\\textbf{Z}",
        "\\sqrt{9}",
        "\\hat{x}^{2}",
        "\\frac{x }{ y}",
        "\\frac{xy}{z}",
        "\\frac{\\alpha}{b}",
        "\\def\\x{y}\\frac{x}{y}",
        "\\mathrm{d}x",
        "\\frac{-}{+}",
        "\\overline{q}_1",
        "\\text{\\frac{a}{b}}",
        "\\catcode`a=13 \\frac{a}{b}",
        "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{\\frac{a}{b}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
        "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{\\frac{a}{b}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
        // The same arguments read from the stack, where macros and chemistry put them.
        "\\def\\f#1{\\frac{#1}{2}}\\f{x}\\f{xy}\\f{ x}",
        "\\def\\f{\\text{a}\\mathbb{Z}\\frac{ x}{y }}\\f",
        "\\def\\f{\\frac{\\noexpand x}{\\noexpand\\f}}\\f",
        "\\def\\x{y}\\def\\f{\\frac{x}{y}}\\f",
        "\\def\\f{\\frac{-}{\\alpha}\\hat{x}^{2}}\\f",
        "\\def\\f{\\text{\\frac{a}{b}}}\\f",
        "\\ce{H2O}\\ce{SO4^2-}\\ce{^{227}_{90}Th+}",
        // Optional arguments, which lie on the stack once scanned.
        "\\sqrt[3]{x}\\sqrt[ 3]{x}\\sqrt[3 ]{x}\\sqrt[xy]{z}\\sqrt[]{x}",
        "\\smash[t]{2}\\smash[b]{y}\\smash[tb]{y}\\smash[\\alpha]{y}",
        "\\def\\t{b}\\smash[t]{2}\\def\\f{\\sqrt[n]{x}}\\f",
        "\\text{\\smash[t]{a}}\\sqrt[-]{x}",
        // Arguments of several letters and digits on the stack, and ones that hold another token.
        "\\ce{Fe^{3+}}\\ce{NaCl}\\ce{K_{eq}}\\ce{C10H22}",
        "\\def\\f#1{\\mathrm{#1}\\frac{#1}{2}}\\f{Fe}\\f{x2y}\\f{ab c}\\f{a\\alpha}\\f{ab-}",
        "\\def\\f{\\smash[tb]{ab}\\sqrt[12]{x}\\text{ab}\\mathbb{RZ}}\\f\\text{\\f}",
        "\\def\\a{b}\\def\\f{\\frac{xa}{ay}\\frac{\\noexpand xy}{z}}\\f",
        "\\catcode`q=13 \\defq{Q}\\def\\f{\\frac{aq}{b}}\\f",
        "\\def\\f{\\frac{a{b}c}{d}\\frac{}{x}\\mathrm{ab}}\\f\\def\\g{\\frac{a}}\\g",
    };
    // At the depth limit, and with the tree's weight limit passed at each of the arguments.
    expect_shortcuts_agree_up_to_limits(
        formulas, {"\\def\\f{\\frac{a}{b}}", "\\def\\f{\\frac{ab}{c1}}"}, "\\f", 30);
}

// The groups "{\vphantom{X}}" and "{\smash[t]{2}}" whose tokens lie on the stack, as chemistry
// writes them around its scripts, make the tree and the errors that the general reader of
// groups makes of them; one of another shape, or whose names a macro has taken, is left to that
// reader.
TEST(ParserArguments, ChemistryWrapperGroupsReadAsTheGeneralReaderReadsThem) {
    const char* const formulas[] = {
        "\\ce{H2O}\\ce{CH4 + 2O2 -> CO2 + 2H2O}\\ce{SO4^2-}\\ce{^{227}_{90}Th+}",
        "\\ce{[Cu(NH3)4]^2+}\\ce{K_a = 1.8x10^-5}\\pu{123 kJ mol-1}\\ce{C10H22}",
        "\\def\\s{{\\vphantom{X}}_{\\smash[t]{2}}{\\vphantom{7}}^{+}{\\smash[t]{x}}}\\s\\s",
        "\\def\\s{{\\vphantom{xy}}{\\vphantom{}}{\\vphantom{+}}{\\vphantom {X}}{ "
        "\\vphantom{X}}}\\s",
        "\\def\\s{{\\smash[b]{2}}{\\smash[tb]{2}}{\\smash{2}}{\\smash[t]{22}}{\\smash[t] {2}}}\\s",
        "\\def\\s{{\\vphantom{X}x}{\\vphantom{X}}x{\\smash[t]{2}x}}\\s",
        "\\def\\s{{\\vphantom{\\noexpand X}}{\\noexpand\\vphantom{X}}{\\noexpand\\smash[t]{2}}}\\s",
        "\\def\\vphantom#1{#1#1}\\def\\s{{\\vphantom{X}}}\\s",
        "\\let\\vphantom\\phantom\\let\\smash\\mathllap\\def\\s{{\\vphantom{X}}{\\smash[t]{2}}}\\s",
        "\\def\\X{Y}\\def\\t{b}\\def\\s{{\\vphantom{X}}{\\smash[t]{2}}}\\s{\\vphantom{X}}",
        "\\text{\\def\\s{{\\vphantom{X}}{\\smash[t]{2}}}\\s}\\text{\\ce{H2O}}",
        "\\def\\s{\\begingroup\\vphantom{X}\\endgroup\\begingroup\\smash[t]{2}\\endgroup}\\s",
    };
    // Near the depth limit, and with the tree's weight limit passed at each of its nodes.
    expect_shortcuts_agree_up_to_limits(
        formulas, {"\\def\\s{{\\vphantom{X}}}", "\\def\\s{{\\smash[t]{2}}}"}, "\\s", 26);
}

// A \relax, or a name let to it, that the expression passes over at once, and the spaces whose
// braced sizes lie on the stack, make the tree and the errors that the general readers make.
TEST(ParserArguments, RelaxAndSpacesReadAsTheGeneralReaderReadsThem) {
    const char* const formulas[] = {
        "a\\quad b\\qquad c\\enskip d",
        "\\quad^2\\qquad_x\\relax^2a\\relax_3",
        "\\,\\:\\;\\!\\thinspace\\medspace\\negthickspace x",
        "\\text{a\\,b\\;c\\quad d\\relax e}",
        "\\let\\r\\relax a\\r b\\r^2\\r",
        "\\def\\relax{x}a\\quad b\\relax",
        "\\def\\hskip{x}\\quad\\def\\mskip{y}\\,",
        "\\def\\TextOrMath#1#2{#1}\\, \\;",
        "\\def\\s{\\mskip{3mu}\\kern{ 1 em}\\mskip{\\noexpand x}\\kern{{2pt}}}\\s",
        "\\def\\s{\\mskip{3mu plus 1fil}\\mskip{}\\kern{3qq}}\\s",
        "\\def\\u{mu}\\def\\s{\\mskip{3\\u}\\kern{-.5em}}\\s",
        "x^\\relax y\\frac\\relax{a}",
        "\\left(\\relax x\\right)\\relax",
    };
    // Near the depth limit, and with the tree's weight limit passed at each of them.
    expect_shortcuts_agree_up_to_limits(formulas, {"\\def\\f{\\quad\\relax}", "\\def\\f{\\,\\;}"},
                                        "\\f", 30);
}

// An unbraced size whose tokens lie on the stack, taken straight off it, makes the tree and the
// errors that reading its tokens one by one makes of it.
TEST(ParserArguments, SizeTokensOnTheStackReadAsTheGeneralReaderReadsThem) {
    const char* const formulas[] = {
        "\\def\\f{\\mkern6mu x}\\f",
        "\\def\\f{\\kern-1.5em\\mskip 2mu plus 1mu}\\f",
        "\\def\\f{\\kern 3 pt x\\hskip.5emy}\\f",
        "\\def\\f{\\kern3ptt}\\f",
        "\\def\\f{\\kern3}\\f",
        "\\def\\f{\\kern3p}\\f",
        "\\def\\f{\\kern3zz}\\f",
        "\\def\\f{\\kern- 1 }\\f",
        "\\def\\f{\\kern x}\\f",
        "\\def\\u{pt}\\def\\f{\\kern3\\u}\\f",
        "\\def\\p{p}\\def\\f{\\kern3\\p t}\\f",
        "\\def\\f{\\kern3\\noexpand p}\\f",
        "\\def\\f#1{\\kern#1}\\f{2pt}\\f 5",
        "\\def\\f{\\mkern1mu{\\cdot}\\mkern1mu }\\f",
        "\\kern3pt\\ce{A + B}\\ce{2H2O}",
        "\\text{\\def\\f{\\kern1em}\\f}",
    };
    for (const char* formula : formulas) {
        expect_shortcuts_agree(formula);
    }
}

// A kern command whose size lies whole on the stack, followed there by a token that ends it,
// is built at once; the tree, the errors, the expansions counted and the budget spent are those
// of the general readers, with built-in or redefined spaces, kerns and \relax, in either mode,
// with scripts after, and at the expansion limit.
TEST(ParserFastLane, KernsOnTheStackReadAsTheGeneralReadersReadThem) {
    const auto accounting_with = [](const std::string& formula, bool shortcuts) {
        morva_parser::expansion_budget::ExpansionBudget::State account;
        morva_parser::parser::Parser parser(
            formula, morva_parser::expansion_budget::ExpansionBudget::borrowing(account),
            morva_parser::stack_safety::make_depth_state(),
            &morva_parser::macro_expander::builtins());
        if (!shortcuts) parser.expander.fast_lane.close();
        const auto parsed = parser.parse();
        return (parsed ? to_json(*parsed) : "error: " + parsed.error().message) + " expansions " +
               std::to_string(parser.expander.expansions) + " calls " +
               std::to_string(account.macro_calls) + " " +
               morva_parser::expansion_budget::debug_string(account.used);
    };
    const char* const formulas[] = {
        "a\\quad b\\qquad c\\enskip d\\,e\\:f\\;g\\!h\\>i",
        "\\quad^2\\,^2\\;_x'\\!\\limits^3\\negmedspace\\negthickspace\\thinspace",
        "\\text{a\\quad b\\,c\\;d\\enskip e\\!f}\\hbox{\\qquad}",
        "{\\quad}{\\def\\quad{x}\\quad}\\quad\\gdef\\qquad{y}\\qquad",
        "\\let\\hskip\\kern\\quad\\def\\mskip{z}\\,\\text{\\,}",
        "\\renewcommand\\relax{w}\\quad\\enskip{\\let\\relax=x\\qquad}\\qquad",
        "\\renewcommand\\quad{\\hskip3pt\\relax}\\quad x\\def\\kern{k}\\;\\text{\\;}",
        "{\\global\\let\\relax=y\\quad}\\quad\\qquad",
        "\\newcommand\\sp{\\mkern4mu}\\sp x\\sp^2\\def\\TextOrMath#1#2{#2}\\,",
        "\\def\\f{\\kern1em}\\f\\f x\\def\\g{\\mskip3mu}\\g{}\\def\\h{\\hskip2pt~}\\h",
        "\\def\\f{\\kern1em\\noexpand\\quad}\\f\\def\\g{\\kern.5em\\relax}\\g^2",
        "\\def\\f{\\kern 1 em \\relax}\\f\\def\\g{\\kern1e\\relax}\\g",
        "\\def\\f{\\kern1emm}\\f",
        "\\def\\f{\\kern1qq\\relax}\\f",
        "\\def\\f{\\mkern{3μ}}\\f",
        "\\def\\f#1{\\kern#1}\\f{3mu}x\\f{2pt}^2",
        "\\hskip1em\\relax\\kern{2pt}\\mskip{}\\mkern-3mu x",
        "\\ce{A + B -> C}\\ce{2H2O}\\pu{1.5 kJ/mol}",
        "\\sqrt\\quad x\\frac\\,\\;\\left(\\quad\\right)",
    };
    std::vector<std::string> cases(std::begin(formulas), std::end(formulas));
    // Each space's expansions up to and past the limit of 1,000.
    for (const char* space : {"\\quad", "\\,", "\\thinspace"}) {
        std::string formula = "\\def\\e{}";
        for (std::size_t before = 0; before <= 1000; ++before) {
            if (before >= 995) cases.push_back(formula + space + "x");
            formula += "\\e";
        }
    }
    for (const std::string& formula : cases) {
        SCOPED_TRACE(formula.substr(0, 80));
        EXPECT_EQ(accounting_with(formula, true), accounting_with(formula, false));
    }
}

// The other readers past the general ones: tokens a \let marks, which pass, and those \noexpand
// makes \relax, which do not; letters a catcode or a definition makes a macro; arguments that
// lie whole on the stack, which the macros choosing between their arguments cut off it; names
// of environments read from their bytes; white space dropped where it lies.
TEST(ParserFastLane, MarkedTokensArgumentsAndNamesReadAsTheGeneralReadersReadThem) {
    const char* const formulas[] = {
        "\\let\\x=a \\frac{\\x}{b}\\sqrt[\\x]{y}\\def\\f{\\frac\\x\\x}\\f",
        "\\let\\u=p \\def\\f{\\kern3\\u t}\\f",
        "\\def\\g{x}\\def\\f{\\frac{\\noexpand\\g}{\\g}}\\f",
        "\\catcode`x=13 \\def x{y}\\frac{x}{x}\\sqrt x",
        "\\def\\f{\\@firstoftwo{a}{b}\\@secondoftwo{ {c}}{d\\frac{e}{f}}}\\f",
        "\\def\\f{\\@firstoftwo{a}}\\f{b}\\def\\g{\\@secondoftwo{a}}\\g",
        "\\TextOrMath{a}{b}\\text{\\TextOrMath{c}{d}}",
        "\\begin{matrix}a\\end{matrix}\\begin {pmatrix*}b\\end{pmatrix*}",
        "\\let\\m=m \\begin{\\m atrix}a\\end{matrix}\\def\\n{matrix}\\begin{\\n}b\\end{\\n}",
        "\\catcode`m=13 \\def m{x}\\begin{matrix}a\\end{matrix}",
        "x  y\\quad z \\frac{ a }{ b } ^ 2 _ { i }",
        "\\text{a  b \\textbf{ c }}\\mathrm{ d e }",
        "a\\,b\\;c\\!d\\def\\u{mu}\\def\\s{\\mskip{3\\u}}\\s e"
        "\\let\\n=3 \\def\\t{\\mskip{\\n mu}}\\t",
        "\\begin{matrix}a\\\\ \\hline b\\\\c\\end{matrix}\\def\\h{\\hline}"
        "\\begin{matrix}a\\\\\\h b\\cr c\\end{matrix}",
        "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{\\begin{matrix}a\\end{matrix}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
        "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{\\begin{matrix}a\\end{matrix}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}"
        "}",
    };
    for (const char* formula : formulas) {
        expect_shortcuts_agree(formula);
    }
}

// Every formula of the benchmark corpora (every command family, notes, long mixed formulas)
// reads alike with the shortcuts open and closed.
TEST(ParserFastLane, TheCorporaReadAlikeWithTheShortcutsClosed) {
    for (const quillora_bench::Corpus& corpus : quillora_bench::kCorpora) {
        for (const quillora_bench::Formula& f : corpus.formulas) {
            expect_shortcuts_agree(f.tex);
        }
    }
}

}  // namespace

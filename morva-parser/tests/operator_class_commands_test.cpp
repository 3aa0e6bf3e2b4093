// Big operators, operator names, explicit atom classes and the stacking commands.

#include <gtest/gtest.h>

#include "morva-parser/tests/frontend_test_support.hpp"

namespace operator_class_commands_test {
namespace {

using namespace morva_parser::parse_node;
using morva_parser::parser::parse;

// Parses `tex` and gives back its single node. On a parse error, or on any count other than one,
// it records a failure and returns a default-constructed node, so the calling test goes on to its
// own checks.
ParseNode only_node(std::string_view tex) {
    auto nodes = parse(tex);
    // The error message is read only when the result holds an error; otherwise an empty string is
    // streamed.
    EXPECT_TRUE(nodes) << tex << ": " << (nodes ? "" : nodes.error().message);
    if (!nodes || nodes->size() != 1) {
        ADD_FAILURE() << tex << " did not give one node";
        return ParseNode();
    }
    // The node is moved out of the parsed list rather than copied.
    return std::move(nodes->front());
}

// Each case gives the input, the name it must resolve to, whether limits are on by default, and
// whether it is a symbol operator. For example, "\\int" is a symbol without limits and "\\lim" a
// named operator with limits.
TEST(Operators, NamedOperators) {
    struct Case {
        const char* tex;
        const char* name;
        bool limits;
        bool symbol;
    };
    // A Unicode operator character must resolve to the same name as its command, with the same
    // flags.
    const Case cases[] = {
        {"\\sum", "\\sum", true, true},         {"\u2211", "\\sum", true, true},
        {"\u2A06", "\\bigsqcup", true, true},   {"\\smallint", "\\smallint", true, true},
        {"\\int", "\\int", false, true},        {"\u222E", "\\oint", false, true},
        {"\u2230", "\\oiiint", false, true},    {"\\lim", "\\lim", true, false},
        {"\\Pr", "\\Pr", true, false},          {"\\sin", "\\sin", false, false},
        {"\\arcctg", "\\arcctg", false, false},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* op = node.as<Op>();
        ASSERT_NE(op, nullptr) << c.tex;
        EXPECT_EQ(op->name, c.name) << c.tex;
        EXPECT_EQ(op->limits, c.limits) << c.tex;
        EXPECT_EQ(op->symbol, c.symbol) << c.tex;
        // A bare operator has no body, and none of the script flags is set before any script is
        // attached.
        EXPECT_FALSE(op->body.has_value()) << c.tex;
        EXPECT_FALSE(op->parentIsSupSub) << c.tex;
        EXPECT_FALSE(op->alwaysHandleSupSub.has_value()) << c.tex;
        EXPECT_FALSE(op->suppressBaseShift.has_value()) << c.tex;
    }
}

TEST(Operators, MathopAndOperatorNames) {
    // "\\mathop" over letters gives an unnamed, non-symbol Op without limits, whose body holds the
    // three letters.
    const ParseNode mathop = only_node("\\mathop{xyz}");
    const auto* op = mathop.as<Op>();
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->limits);
    EXPECT_FALSE(op->symbol);
    EXPECT_FALSE(op->name.has_value());
    EXPECT_EQ(op->body->size(), 3u);

    const ParseNode with = only_node("\\operatornamewithlimits{argmax}");
    // The "withlimits" form yields an OperatorName rather than an Op; it sets alwaysHandleSupSub
    // but leaves limits false, and its body holds the six letters of "argmax".
    ASSERT_TRUE(with.is<OperatorName>()) << with.to_json();
    EXPECT_TRUE(with.as<OperatorName>()->alwaysHandleSupSub);
    EXPECT_FALSE(with.as<OperatorName>()->limits);
    EXPECT_EQ(with.as<OperatorName>()->body.size(), 6u);
    const ParseNode plain = only_node("\\operatorname{f}");
    EXPECT_FALSE(plain.as<OperatorName>()->alwaysHandleSupSub);
    // The starred form sets alwaysHandleSupSub, as the "withlimits" form does.
    EXPECT_TRUE(only_node("\\operatorname*{f}").as<OperatorName>()->alwaysHandleSupSub);

    // \limits after an operator name sets both flags, as for \sum.
    const ParseNode limited = only_node("\\sin\\limits_0");
    // The subscript wraps the operator in a SupSub, so the limits flag is read on its base.
    EXPECT_TRUE(limited.as<SupSub>()->base->as<Op>()->limits);
}

// The class comes from the command. isCharacterBox holds only for an argument of one character:
// "{x}" is true, "{xy}" and the empty "{}" are false. "\\@binrel" takes its class from its first
// argument ("+" gives mbin, "=y" gives mrel, empty or a letter gives mord) and is never a
// character box.
TEST(AtomClasses, ClassAndCharacterBox) {
    struct Case {
        const char* tex;
        const char* mclass;
        bool character_box;
    };
    const Case cases[] = {
        {"\\mathbin{x}", "mbin", true},      {"\\mathbin{xy}", "mbin", false},
        {"\\mathpunct{,}", "mpunct", true},  {"\\mathord{+}", "mord", true},
        {"\\mathrel{}", "mrel", false},      {"\\mathopen\\langle", "mopen", true},
        {"\\mathclose{)}", "mclose", true},  {"\\mathinner{\\frac12}", "minner", false},
        {"\\@binrel{+}{x}", "mbin", false},  {"\\@binrel{}{x}", "mord", false},
        {"\\@binrel{=y}{x}", "mrel", false}, {"\\@binrel{a}{+}", "mord", false},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* mclass = node.as<MClass>();
        ASSERT_NE(mclass, nullptr) << c.tex;
        EXPECT_EQ(mclass->mclass, c.mclass) << c.tex;
        EXPECT_EQ(mclass->isCharacterBox, c.character_box) << c.tex;
    }
}

TEST(AtomClasses, StackingCommands) {
    struct Case {
        const char* tex;
        const char* mclass;
        bool over;  // the shifted material is a superscript; a subscript otherwise
        bool suppress_shift;
    };
    const Case cases[] = {
        {"\\overset{!}{=}", "mrel", true, true},   {"\\underset{a}{+}", "mbin", false, true},
        {"\\overset{a}{xy}", "mord", true, true},  {"\\stackrel{a}{x}", "mrel", true, false},
        {"\\stackrel{a}{+}", "mrel", true, false},
    };
    for (const Case& c : cases) {
        const ParseNode node = only_node(c.tex);
        const auto* mclass = node.as<MClass>();
        ASSERT_NE(mclass, nullptr) << c.tex;
        EXPECT_EQ(mclass->mclass, c.mclass) << c.tex;
        EXPECT_FALSE(mclass->isCharacterBox) << c.tex;
        ASSERT_EQ(mclass->body.size(), 1u) << c.tex;
        const auto* supsub = mclass->body[0].as<SupSub>();
        ASSERT_NE(supsub, nullptr) << c.tex;
        // Exactly one script is present: the superscript for the "over" forms, the subscript
        // otherwise.
        EXPECT_EQ(supsub->sup.get() != nullptr, c.over) << c.tex;
        EXPECT_EQ(supsub->sub.get() != nullptr, !c.over) << c.tex;
        // The base is wrapped in an Op with limits and a body, with no name and no symbol flag, so
        // the script stacks over or under it.
        const auto* op = supsub->base->as<Op>();
        ASSERT_NE(op, nullptr) << c.tex;
        EXPECT_TRUE(op->limits) << c.tex;
        EXPECT_EQ(op->alwaysHandleSupSub, true) << c.tex;
        EXPECT_EQ(op->suppressBaseShift, c.suppress_shift) << c.tex;
        EXPECT_FALSE(op->symbol) << c.tex;
        EXPECT_FALSE(op->name.has_value()) << c.tex;
        EXPECT_TRUE(op->body.has_value()) << c.tex;
    }
}

}  // namespace
}  // namespace operator_class_commands_test

/*
 * Fixes the JSON form of parse nodes: key order, which absent fields are left out and which are
 * written as null, string escaping, and number formatting through write_json_number. x_at builds a
 * letter with a one-byte span, and plain builds a node with no span, so "loc" appears in an
 * expected string only where a span was given. The last tests check that clone is deep, that a
 * NodeList serialises as a JSON array, and that each kind has its type string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva-parser/src/parse_node.hpp"

namespace {

using namespace morva_parser::parse_node;

// The span is [start, start + 1); for example, x_at(2) writes "loc":{"start":2,"end":3}.
ParseNode x_at(std::size_t start) {
    return ParseNode(Mode::Math, MathOrd{"x"}, SourceLocation{start, start + 1});
}
ParseNode plain(Mode mode, NodeData data) {
    return ParseNode(mode, std::move(data));
}

// Keys come in the order type, mode, the kind's own fields, then loc last; a node without a span
// writes no loc key at all.
TEST(ParseNodeJson, LeavesAndSpans) {
    EXPECT_EQ(x_at(0).to_json(),
              R"json({"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}})json");
    EXPECT_EQ(plain(Mode::Math, Internal{}).to_json(),
              R"json({"type":"internal","mode":"math"})json");
    EXPECT_EQ(ParseNode(Mode::Text, TextOrd{"a"}, SourceLocation{3, 7}).to_json(),
              R"json({"type":"textord","mode":"text","text":"a","loc":{"start":3,"end":7}})json");
    EXPECT_EQ(plain(Mode::Math, Atom{AtomFamily::Rel, "="}).to_json(),
              R"json({"type":"atom","mode":"math","family":"rel","text":"="})json");
    EXPECT_EQ(plain(Mode::Math, OpToken{"\\sum"}).to_json(),
              R"json({"type":"op-token","mode":"math","text":"\\sum"})json");
    EXPECT_EQ(plain(Mode::Math, NoNumber{}).type_name(), "nonumber");
    // A right delimiter with no colour writes only "delim"; the absent field leaves no key.
    EXPECT_EQ(plain(Mode::Math, LeftRightRight{")", std::nullopt}).to_json(),
              R"json({"type":"leftright-right","mode":"math","delim":")"})json");
}

TEST(ParseNodeJson, StringEscaping) {
    EXPECT_EQ(
        plain(Mode::Text, TextOrd{"\"\\\t\n\x01/\x7F\xC3\xA9"}).to_json(),
        "{\"type\":\"textord\",\"mode\":\"text\",\"text\":\"\\\"\\\\\\t\\n\\u0001/\x7F\xC3\xA9\"}");
    EXPECT_EQ(plain(Mode::Text, TextOrd{"\b\f\r\x1F"}).to_json(),
              R"json({"type":"textord","mode":"text","text":"\b\f\r\u001f"})json");
}

TEST(ParseNodeJson, OptionalFieldsAreOmittedOrNull) {
    // A brace group has no "semisimple" key; \begingroup sets it.
    EXPECT_EQ(plain(Mode::Math, OrdGroup{{}, std::nullopt}).to_json(),
              R"json({"type":"ordgroup","mode":"math","body":[]})json");
    EXPECT_EQ(plain(Mode::Math, OrdGroup{{}, true}).to_json(),
              R"json({"type":"ordgroup","mode":"math","body":[],"semisimple":true})json");
    // A script-only supsub writes no absent child keys.
    EXPECT_EQ(
        plain(Mode::Math, SupSub{std::nullopt, x_at(2), std::nullopt}).to_json(),
        R"json({"type":"supsub","mode":"math","sup":{"type":"mathord","mode":"math","text":"x","loc":{"start":2,"end":3}}})json");
    // With base, sup and sub all absent, only type and mode remain.
    EXPECT_EQ(plain(Mode::Math, SupSub{}).to_json(), R"json({"type":"supsub","mode":"math"})json");
    // A fraction always writes its delimiters and bar size, as null when absent.
    EXPECT_EQ(
        plain(Mode::Math, GenFrac{false, x_at(0), x_at(1), false, "(", ")", std::nullopt})
            .to_json(),
        R"json({"type":"genfrac","mode":"math","continued":false,"numer":{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}},"denom":{"type":"mathord","mode":"math","text":"x","loc":{"start":1,"end":2}},"hasBarLine":false,"leftDelim":"(","rightDelim":")","barSize":null})json");
    // The absent second field of an infix node is left out rather than written as null.
    EXPECT_EQ(plain(Mode::Math, Infix{"\\frac", std::nullopt}).to_json(),
              R"json({"type":"infix","mode":"math","replaceWith":"\\frac"})json");
    // An Op always writes limits, parentIsSupSub and symbol; its absent optional fields leave no
    // key, and the name follows symbol.
    EXPECT_EQ(
        plain(Mode::Math, Op{false, std::nullopt, std::nullopt, false, true, "\\sum", std::nullopt})
            .to_json(),
        R"json({"type":"op","mode":"math","limits":false,"parentIsSupSub":false,"symbol":true,"name":"\\sum"})json");
    EXPECT_EQ(
        plain(Mode::Math, Accent{"\\hat", false, true, x_at(0)}).to_json(),
        R"json({"type":"accent","mode":"math","label":"\\hat","isStretchy":false,"isShifty":true,"base":{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}}})json");
}

// An array writes an absent row gap as null and leaves out a column's absent fields. Its stretch
// of 1 is written as 1.0, an automatic tag as its boolean, and an explicit tag as its node list.
TEST(ParseNodeJson, ArrayForm) {
    Array array;
    array.body = {NodeList{}, NodeList{}};
    array.body[0].push_back(x_at(0));
    array.rowGaps = {Measurement{3, "pt"}, std::nullopt};
    array.hLinesBeforeRow = {{}, {true, false}, {}};
    array.cols = std::vector<AlignSpec>{{AlignType::Align, "c", std::nullopt, 0.5},
                                        {AlignType::Separator, "|", std::nullopt, std::nullopt}};
    array.arraystretch = 1;
    NodeList tag_body;
    tag_body.push_back(plain(Mode::Text, TextOrd{"1"}));
    array.tags = std::vector<ArrayTag>{{ArrayTag::Auto{false}}, {ArrayTag::Explicit{tag_body}}};
    EXPECT_EQ(
        plain(Mode::Math, array).to_json(),
        R"json({"type":"array","mode":"math","body":[[{"type":"mathord","mode":"math","text":"x","loc":{"start":0,"end":1}}],[]],"rowGaps":[{"number":3.0,"unit":"pt"},null],"hLinesBeforeRow":[[],[true,false],[]],"cols":[{"type":"align","align":"c","postgap":0.5},{"type":"separator","align":"|"}],"arraystretch":1.0,"tags":[false,[{"type":"textord","mode":"text","text":"1"}]]})json");
    Array bare;
    // A default Array still writes an empty body, rowGaps and hLinesBeforeRow, and a stretch of
    // 1.0, but leaves out cols and tags.
    EXPECT_EQ(
        plain(Mode::Math, bare).to_json(),
        R"json({"type":"array","mode":"math","body":[],"rowGaps":[],"hLinesBeforeRow":[],"arraystretch":1.0})json");
}

TEST(ParseNodeJson, ProofTreeAndHtml) {
    ProofBranch axiom;
    axiom.conclusion.push_back(plain(Mode::Math, MathOrd{"A"}));
    ProofBranch root;
    root.premises.push_back(axiom);
    root.rightLabel = NodeList{};
    root.lineStyle = ProofLineStyle::Dashed;
    root.rootAtTop = true;
    // The root writes its empty rightLabel, its dashed line and rootAtTop; the axiom premise
    // writes a solid line and neither rightLabel nor rootAtTop.
    EXPECT_EQ(
        plain(Mode::Math, ProofTree{root}).to_json(),
        R"json({"type":"proofTree","mode":"math","tree":{"conclusion":[],"premises":[{"conclusion":[{"type":"mathord","mode":"math","text":"A"}],"premises":[],"lineStyle":"solid"}],"rightLabel":[],"lineStyle":"dashed","rootAtTop":true}})json");
    Html html;
    // Attributes given as "id" then "class" are written with "class" first, in key order.
    html.attributes = {{"id", "b"}, {"class", "a"}};
    EXPECT_EQ(
        plain(Mode::Math, html).to_json(),
        R"json({"type":"html","mode":"math","attributes":{"class":"a","id":"b"},"body":[]})json");
    EXPECT_EQ(plain(Mode::Math, Sizing{4, {}}).to_json(),
              R"json({"type":"sizing","mode":"math","size":4,"body":[]})json");
    EXPECT_EQ(plain(Mode::Math, Styling{StyleStr::Scriptscript, {}}).to_json(),
              R"json({"type":"styling","mode":"math","style":"scriptscript","body":[]})json");
}

TEST(ParseNodeJson, NumberFormat) {
    // Whole values keep ".0", as 1200.0 does. Exponent form starts below 1e-5 (0.000001 gives
    // 1e-6) and at 1e16 (1e+16), while 1e15 is still written out in full. 1/3 gives the shortest
    // digits that read back to the same double. Negative zero keeps its sign, and infinities and
    // NaN become null.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {1200.0, "1200.0"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {0.25, "0.25"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {2.5e-7, "2.5e-7"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& [value, text] : cases) {
        std::string out;
        write_json_number(value, out);
        EXPECT_EQ(out, text) << value;
    }
}

TEST(ParseNode, CloneIsDeepAndListsSerialise) {
    ParseNode original(Mode::Math, Sqrt{x_at(0), x_at(1)});
    ParseNode copy = original.clone();
    // Renaming the copy's letter leaves the original's boxed body as "x", so clone copies the
    // box's node rather than sharing it.
    copy.as<Sqrt>()->body->as<MathOrd>()->text = "y";
    EXPECT_EQ(original.as<Sqrt>()->body->as<MathOrd>()->text, "x");
    EXPECT_NE(original, copy);
    // An empty list writes "[]", and each element of a list is written in order, keeping its own
    // mode.
    EXPECT_EQ(to_json(NodeList{}), "[]");
    NodeList two;
    two.push_back(plain(Mode::Math, Internal{}));
    two.push_back(plain(Mode::Text, Internal{}));
    EXPECT_EQ(to_json(two),
              R"json([{"type":"internal","mode":"math"},{"type":"internal","mode":"text"}])json");
}

// Type strings do not follow one pattern: some are hyphenated ("op-token") and others camelCase
// ("proofTree", "cdArrow").
TEST(ParseNode, EveryKindHasItsTypeString) {
    EXPECT_EQ(kind_type_name(NodeKind::Atom), "atom");
    EXPECT_EQ(kind_type_name(NodeKind::OpToken), "op-token");
    EXPECT_EQ(kind_type_name(NodeKind::LeftRightRight), "leftright-right");
    EXPECT_EQ(kind_type_name(NodeKind::Array), "array");
    EXPECT_EQ(kind_type_name(NodeKind::ProofTree), "proofTree");
    ParseNode cd(Mode::Math, CdArrow{"right", std::nullopt, std::nullopt});
    EXPECT_EQ(cd.kind(), NodeKind::CdArrow);
    EXPECT_EQ(cd.type_name(), "cdArrow");
}

}  // namespace

// The interpreter, the actions and the TeX writer, on small machines and hand-made nodes.

#include <gtest/gtest.h>

#include <string>

#include "morva-parser/src/mhchem/actions.hpp"
#include "morva-parser/src/mhchem/engine.hpp"
#include "morva-parser/src/mhchem/texify.hpp"

namespace mhchem_engine_test {

using namespace morva_parser::mhchem;
// Declared here so that the front end's names of the same spelling stay out of the way.
using morva_parser::expansion_budget::Cost;
using morva_parser::expansion_budget::ExpansionBudget;
using morva_parser::mhchem::Node;
using morva_parser::mhchem::NodeList;
using morva_parser::stack_safety::make_depth_state;

// Machines of one state each, over three table expressions.
constexpr data::ActionEntry kCopy[] = {{"copy", {}}};
// With its third flag set, the "else" entry leads state "0" back to itself; on "x" the run below
// makes no progress, so the engine's pass limit ends it with "mhchem bug U" instead of looping
// forever.
constexpr data::TransitionEntry kStuck[] = {
    {"empty", std::nullopt, false, false, {}},
    {"else", "0", true, false, {}},
};
// On "ab" the "a" entry copies "a" and, because its fourth flag is set, lets the "else" entry of
// the same list copy "b" in the same pass. The empty input then matches "empty", giving "a;b;".
constexpr data::TransitionEntry kBoth[] = {
    {"empty", std::nullopt, false, false, {}},
    {"a", std::nullopt, false, true, kCopy},
    {"else", std::nullopt, false, false, kCopy},
};
// Every character leads to state "gone", which no machine defines. On "xx" the first pass succeeds
// and the second cannot find the state, which is why the test uses two characters.
constexpr data::TransitionEntry kLost[] = {{"else", "gone", false, false, {}}};
// Each machine has the single state "0". The names in kMachines are what go_machine's third
// argument looks up.
constexpr data::StateEntry kStuckStates[] = {{"0", kStuck}};
constexpr data::StateEntry kBothStates[] = {{"0", kBoth}};
constexpr data::StateEntry kLostStates[] = {{"0", kLost}};
constexpr data::MachineEntry kMachines[] = {
    {"stuck", kStuckStates, true},
    {"both", kBothStates, true},
    {"lost", kLostStates, true},
};
// Transitions name these patterns: "^$" matches only the empty input, "^." matches any one
// character and "^a" matches a leading "a".
constexpr data::PatternEntry kPatterns[] = {{"empty", "^$"}, {"else", "^."}, {"a", "^a"}};

const data::MhchemData& fixture_data() {
    // Built on the first call and shared by every later test; the tables must outlive it, which
    // constexpr arrays at namespace scope do.
    static const data::MhchemData d = data::MhchemData::load({kMachines, kPatterns}).value();
    return d;
}

// By default it uses the real mhchem tables. Each Ctx has its own depth state and budget, so
// charges and depth levels never carry from one test to another.
struct Ctx {
    explicit Ctx(const data::MhchemData& d = data::MHCHEM_DATA.get())
        : ctx{d, make_depth_state(), ExpansionBudget()} {}
    RuntimeCtx ctx;
};

// Writes a string node as its text and any other node as its type in angle brackets, or "<?>" when
// it has no type. Every node ends with ';', so [H, node of type "/"] gives "H;</>;" and an empty
// list gives "".
std::string strings(const NodeList& nodes) {
    std::string out;
    for (const Node& n : nodes) {
        if (const std::string* text = n.string()) {
            out += *text;
        } else {
            out += '<';
            out += n.type().value_or("?");
            out += '>';
        }
        out += ';';
    }
    return out;
}

// Errors come back as text too, so a test can compare success and failure with one EXPECT_EQ.
std::string run(const RuntimeCtx& ctx, std::string_view input, std::string_view machine) {
    auto nodes = engine::go_machine(ctx, input, machine);
    return nodes ? strings(*nodes) : "error: " + nodes.error().display();
}

TEST(MhchemEngine, PassesEndOnEmptyInputAndStopWithoutProgress) {
    Ctx c(fixture_data());
    // "toContinue" lets the next transition of the same list see the shortened input.
    EXPECT_EQ(run(c.ctx, "ab", "both"), "a;b;");
    // Ten passes that consume nothing end the run instead of looping.
    EXPECT_EQ(run(c.ctx, "x", "stuck"), "error: mhchem: mhchem bug U");
    // "xx" is needed: the first "x" moves the run into state "gone", and only the second needs
    // that state's transitions.
    EXPECT_EQ(run(c.ctx, "xx", "lost"), "error: mhchem: no transitions for state gone");
    EXPECT_EQ(run(c.ctx, "x", "none"), "error: mhchem: unknown state machine none");
    // An empty input never looks the machine up.
    EXPECT_EQ(run(c.ctx, "", "none"), "");
    // Every run, failing ones included, returns its depth level.
    EXPECT_EQ(c.ctx.depth->depth(), 0u);
}

TEST(MhchemEngine, EveryRunTakesALevelOfTheDepthCounter) {
    Ctx c(fixture_data());
    // Holds guards until the counter is at its limit. The dereference is reached only while depth
    // is below the limit, where enter succeeds.
    std::vector<morva_parser::stack_safety::DepthGuard> held;
    while (c.ctx.depth->depth() < c.ctx.depth->limit()) {
        held.push_back(std::move(*morva_parser::stack_safety::DepthGuard::enter(c.ctx.depth)));
    }
    EXPECT_EQ(run(c.ctx, "ab", "both"), "error: mhchem: Recursion limit exceeded");
    // Unlike the run at the limit-free empty-input case above, this run fails: the depth level is
    // taken before the empty input is checked.
    EXPECT_EQ(run(c.ctx, "", "both"), "error: mhchem: Recursion limit exceeded");
    // Releasing one guard frees exactly the one level a run needs.
    held.pop_back();
    EXPECT_EQ(run(c.ctx, "ab", "both"), "a;b;");
}

TEST(MhchemEngine, NormalisingChargesTheBytesItAppends) {
    Ctx c(fixture_data());
    // An en dash reads as a hyphen and costs what a hyphen costs.
    const std::uint64_t start = c.ctx.budget.used().bytes;
    // The en dash comes out as "-". The bytes charged for this run become the reference cost.
    EXPECT_EQ(run(c.ctx, "\u2013", "both"), "-;");
    const std::uint64_t dash = c.ctx.budget.used().bytes - start;
    EXPECT_EQ(run(c.ctx, "-", "both"), "-;");
    // If the en dash run cost k bytes, used minus start is 2k after the hyphen run, so the
    // difference left is k again.
    EXPECT_EQ(c.ctx.budget.used().bytes - start - dash, dash);
}

// ---- Actions. ----

patterns::PatternHit text_hit(std::string_view text) {
    // The second member is left empty; these actions only read the match token.
    return {patterns::MatchToken::text(text), {}};
}
patterns::PatternHit list_hit(std::vector<std::string_view> texts) {
    // Its pieces are joined in order by actions such as "copy".
    return {patterns::MatchToken::list(std::move(texts)), {}};
}
data::ActionSpec action(std::string type, data::Option option = std::nullopt) {
    data::ActionSpec spec;
    spec.type_ = std::move(type);
    spec.option = std::move(option);
    return spec;
}

// Machine names such as "a", "bd" or "pu-2" select how an action behaves. The nodes are written
// with inner set to true, so a top-level list gets no surrounding braces.
std::string apply(const RuntimeCtx& ctx, std::string_view machine, Buffer& buffer,
                  const patterns::PatternHit& hit, const data::ActionSpec& spec) {
    auto nodes = actions::apply(ctx, machine, buffer, hit, spec);
    if (!nodes) return "error: " + nodes.error().display();
    auto tex = texify::go_scoped(*nodes, true, ctx.depth, ctx.budget, false);
    return tex ? *tex : "error: " + tex.error().display();
}

TEST(MhchemActions, DispatchAndGenericActions) {
    Ctx c;
    Buffer b;
    // An action that machine "a" does not define is reported with both names.
    EXPECT_EQ(apply(c.ctx, "a", b, text_hit("x"), action("output")),
              "error: mhchem: mhchem bug A: a / output");
    EXPECT_EQ(apply(c.ctx, "a", b, list_hit({"ab", "cd"}), action("copy")), "abcd");
    // The sign stays outside the fraction, and each \mathchoice branch repeats the same numerator
    // and denominator.
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("-1/2"), action("1/2")),
              R"(-\mathchoice{\textstyle\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}}{\frac{1}{2}})");
    // The "$n$" numerator loses its dollar signs, and the "x" after the fraction is written with a
    // trailing blank.
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("$n$/2x"), action("1/2")),
              R"(\mathchoice{\textstyle\frac{n}{2}}{\frac{n}{2}}{\frac{n}{2}}{\frac{n}{2}}x )");
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit(""), action("{text}")), "{}");
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("="), action("bond", data::option_text("#"))),
              R"({\equiv})");
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("x"), action("insert", data::option_text("ellipsis"))),
              R"(\ldots )");
    // Without an option, "insert" builds a node with an empty type, which the writer refuses.
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("x"), action("insert")),
              "error: mhchem: texify: unknown type ()");
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("red"), action("color0-output")), R"(\color{red})");
    // Unsupported action types are reported under the action's own name.
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("x"), action("insert+p1+p2")),
              "error: mhchem: insert+p1+p2");
    EXPECT_EQ(apply(c.ctx, "ce", b, text_hit("x"), action("frac-output")),
              "error: mhchem: frac-output");
    // For machine "bd", "color-output" needs more than the single piece given here.
    EXPECT_EQ(apply(c.ctx, "bd", b, list_hit({"red"}), action("color-output")),
              "error: mhchem: color bd/pq len");
}

TEST(MhchemActions, BufferFields) {
    Ctx c;
    Buffer b;
    // "r=" replaces the field: "x" then "y" leaves "y". "a=" appends instead: "x" then "y" gives
    // "xy".
    apply(c.ctx, "ce", b, text_hit("x"), action("r="));
    apply(c.ctx, "ce", b, text_hit("y"), action("r="));
    apply(c.ctx, "ce", b, text_hit("x"), action("a="));
    apply(c.ctx, "ce", b, text_hit("y"), action("a="));
    EXPECT_EQ(b.view(Field::r), "y");
    EXPECT_EQ(b.view(Field::a), "xy");

    b[Field::o] = "held";
    b[Field::a].reset();
    // With "a" absent, "a to o" leaves "o" absent too, dropping "held".
    apply(c.ctx, "ce", b, text_hit("x"), action("a to o"));
    EXPECT_FALSE(b[Field::o]);

    b[Field::rm] = "m";
    // On "pu-2", "^(-1)" appends "^{-1}" to rm: "m" becomes "m^{-1}".
    apply(c.ctx, "pu-2", b, text_hit("-1"), action("^(-1)"));
    EXPECT_EQ(b.view(Field::rm), "m^{-1}");

    // Without a text the "text" machine's output changes nothing.
    b.parenthesisLevel = 2;
    // Set to non-default values so that the check after the call can show that output left them
    // alone.
    b.beginsWithBond = true;
    EXPECT_EQ(apply(c.ctx, "text", b, text_hit(""), action("output")), "");
    EXPECT_EQ(b.parenthesisLevel, 2);
    EXPECT_TRUE(b.beginsWithBond);

    b.sb = true;
    // A soft clear empties rm but keeps it present, drops sb, and keeps parenthesisLevel.
    b.clear_soft();
    EXPECT_TRUE(b[Field::rm] && b[Field::rm]->empty());
    EXPECT_FALSE(b.sb);
    EXPECT_EQ(b.parenthesisLevel, 2);
    // A full clear removes the fields and resets parenthesisLevel and beginsWithBond.
    b.clear_all();
    EXPECT_FALSE(b[Field::rm]);
    EXPECT_EQ(b.parenthesisLevel, 0);
    EXPECT_FALSE(b.beginsWithBond);
}

TEST(MhchemActions, FormulaOutput) {
    Ctx c;
    // The optional second argument is passed to ce_output as `follows`. The cases below show that
    // 2 adds a thin space after an amount.
    auto flush = [&](Buffer& b, std::optional<int> follows = std::nullopt) {
        auto nodes = actions::ce_output(c.ctx, b, follows);
        if (!nodes) return "error: " + nodes.error().display();
        return *texify::go_scoped(*nodes, true, c.ctx.depth, c.ctx.budget, false);
    };
    Buffer b;
    b[Field::r] = "";  // present but empty: no arrow
    EXPECT_EQ(flush(b), "");
    // Even with `follows` set, nothing is written for a buffer whose only field is an empty r.
    EXPECT_EQ(flush(b, 1), "");  // an empty "chemfive" writes nothing

    b[Field::r] = "->";
    b[Field::rdt] = "T";
    // With "T" in rdt and no rd text, the arrow's label is an empty \text{}.
    EXPECT_EQ(flush(b), R"(\xrightarrow{\text{}})");

    b = Buffer{};
    b[Field::a] = "2";
    EXPECT_EQ(flush(b), "2");  // the amount alone stands as the element
    // The amount is stored again before the flush with `follows` set to 2.
    b[Field::a] = "2";
    EXPECT_EQ(flush(b, 2), R"(2\,)");

    b = Buffer{};
    b[Field::o] = "Fe";
    b[Field::d] = "II";
    b[Field::dType] = "kv";
    // A "kv" charge is written as a superscript, raised by \vphantom{X}.
    EXPECT_EQ(flush(b), R"(\mathrm{Fe}{\vphantom{X}}^{\mathrm{II}})");

    b = Buffer{};
    b[Field::d] = "2";
    // The digits held in d move to b, and the matched "Na" becomes the element o.
    auto nodes = actions::ce_o_after_d(c.ctx, b, patterns::MatchToken::text("Na"));
    ASSERT_TRUE(nodes);
    EXPECT_EQ(b.view(Field::b), "2");
    EXPECT_EQ(b.view(Field::o), "Na");

    b = Buffer{};
    b[Field::o] = "x";
    nodes = actions::ce_after_od(c.ctx, b, patterns::MatchToken::text("-"), false);
    ASSERT_TRUE(nodes);
    EXPECT_EQ(*texify::go_scoped(*nodes, true, c.ctx.depth, c.ctx.budget, false), R"(x \text{-})");

    // Renders the comma action at a given level. A blank after the comma widens the space at level
    // 0 only: 6mu, against 3mu at level 1 or with no blank.
    auto comma = [&](std::string_view text, int level) {
        return *texify::go_scoped(
            *actions::ce_comma(c.ctx, level, patterns::MatchToken::text(text)), true, c.ctx.depth,
            c.ctx.budget, false);
    };
    EXPECT_EQ(comma(", ", 0), R"({,}\mkern6mu )");
    EXPECT_EQ(comma(", ", 1), R"({,}\mkern3mu )");
    EXPECT_EQ(comma(",", 0), R"({,}\mkern3mu )");
}

// The nodes a number or unit output adds to an empty list.
template <class Output>
NodeList output_of(Output output) {
    // Starts from an empty list, so the result is exactly what one call adds; the call's failure
    // is recorded as a test failure.
    NodeList out;
    EXPECT_TRUE(output(out));
    return out;
}

TEST(MhchemActions, DigitGroups) {
    Ctx c;
    auto digit_groups = [&](Buffer& b, actions::DigitsSide side) {
        return strings(
            output_of([&](NodeList& out) { return actions::pu99_out(c.ctx, b, side, out); }));
    };
    auto groups = [&](std::string digits, actions::DigitsSide side) {
        Buffer b;
        b[Field::text_] = std::move(digits);
        return digit_groups(b, side);
    };
    using actions::DigitsSide;
    // Before the marker, groups of three are counted from the right, and four digits stay in one
    // piece: "12345" splits as 12|345, "1234" not at all.
    EXPECT_EQ(groups("12345", DigitsSide::BeforeMarker), "12;<1000 separator>;345;");
    EXPECT_EQ(groups("123456", DigitsSide::BeforeMarker), "123;<1000 separator>;456;");
    EXPECT_EQ(groups("1234", DigitsSide::BeforeMarker), "1234;");
    // After the marker, groups are counted from the left: "12345" splits as 123|45 and "1234567"
    // as 123|456|7.
    EXPECT_EQ(groups("12345", DigitsSide::AfterMarker), "123;<1000 separator>;45;");
    EXPECT_EQ(groups("1234567", DigitsSide::AfterMarker),
              "123;<1000 separator>;456;<1000 separator>;7;");
    Buffer empty;
    // An empty text field still yields one empty string node, hence the single ';'.
    EXPECT_EQ(digit_groups(empty, DigitsSide::BeforeMarker), ";");
}

TEST(MhchemActions, UnitOutput) {
    Ctx c;
    // q and o are stored only when given, so unit("m") leaves both absent.
    auto unit = [&](std::string d, std::string q = {}, std::string o = {}) {
        Buffer b;
        b[Field::d] = std::move(d);
        if (!q.empty()) b[Field::q] = std::move(q);
        if (!o.empty()) b[Field::o] = std::move(o);
        const NodeList nodes =
            output_of([&](NodeList& out) { return actions::pu_output(c.ctx, b, out); });
        return *texify::go_scoped(nodes, true, c.ctx.depth, c.ctx.budget, false);
    };
    // Braces around the whole unit are dropped; braces around only part of it stay, as the next
    // case shows.
    EXPECT_EQ(unit("{m/s}"), unit("m/s"));
    EXPECT_EQ(unit("{m}s"), R"(\mathrm{{m}s})");
    // A degree sign and "^{o}" both become {}^{\circ}.
    EXPECT_EQ(unit("\u00B0C"), R"(\mathrm{{}^{\circ}C})");
    EXPECT_EQ(unit("^{o}C"), R"(\mathrm{{}^{\circ}C})");
    EXPECT_EQ(
        unit("m", "s", "//"),
        R"(\mathchoice{\textstyle\frac{\mathrm{m}}{\mathrm{s}}}{\frac{\mathrm{m}}{\mathrm{s}}}{\frac{\mathrm{m}}{\mathrm{s}}}{\frac{\mathrm{m}}{\mathrm{s}}})");
    // "//" asks for a built fraction; a single "/" keeps the slash inline.
    EXPECT_EQ(unit("m", "s", "/"), R"(\mathrm{m}/\mathrm{s})");
}

// ---- Output nodes. ----

TEST(MhchemNodes, AddingAFreshMemberChargesAndOrdersAsStoringIt) {
    // Two contexts with separate budgets, so the two ways of adding members can be compared charge
    // for charge.
    Ctx stored, added;
    Node by_store = *stored.ctx.typed("chemfive");
    Node by_add = *added.ctx.typed("chemfive");
    for (const std::string_view key : {"a", "rd", "q"}) {
        NodeList list;
        list.push_back(*stored.ctx.value_copy(key));
        ASSERT_TRUE(stored.ctx.member_list(by_store, key, std::move(list)));
        NodeList same;
        same.push_back(*added.ctx.value_copy(key));
        ASSERT_TRUE(added.ctx.add_member_list(by_add, key, std::move(same)));
    }
    // Adding and storing cost the same nodes and bytes.
    EXPECT_EQ(added.ctx.budget.used(), stored.ctx.budget.used());
    const auto* members = by_add.members();
    ASSERT_NE(members, nullptr);
    std::string keys;
    for (const Member& m : *members) keys += std::string(m.key) + ";";
    // "type_" is kept beside the members, which follow in the order they were stored.
    EXPECT_EQ(by_add.type(), "chemfive");
    EXPECT_EQ(keys, "a;rd;q;");
    ASSERT_NE(by_add.list("rd"), nullptr);
    EXPECT_EQ(strings(*by_add.list("rd")), "rd;");

    Node text = *added.ctx.value_copy("H");
    // Members can be added only to object nodes; a string node is refused with an error instead of
    // being changed.
    const auto refused = added.ctx.add_member_list(text, "a", {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "mhchem: mhchem bug N: member of a string node");
}

// ---- The TeX writer. ----

struct NodeFactory {
    // Each factory owns one context, so the nodes it builds and the writer share a single budget
    // and depth counter.
    Ctx c;
    Node typed(std::string_view kind) { return *c.ctx.typed(kind); }
    NodeList strings(std::initializer_list<std::string_view> texts) {
        NodeList out;
        for (const std::string_view t : texts) out.push_back(*c.ctx.value_copy(t));
        return out;
    }
    // Returns the node with its member even when storing fails, after recording the failure.
    Node with(Node node, std::string_view key, std::string_view text) {
        EXPECT_TRUE(c.ctx.member_copy(node, key, text));
        return node;
    }
    Node with(Node node, std::string_view key, NodeList list) {
        EXPECT_TRUE(c.ctx.member_list(node, key, std::move(list)));
        return node;
    }
    std::string tex(const NodeList& nodes, bool inner = false) {
        auto t = texify::go_scoped(nodes, inner, c.ctx.depth, c.ctx.budget, false);
        return t ? *t : "error: " + t.error().display();
    }
};

TEST(MhchemTexify, ListsAndNodes) {
    NodeFactory f;
    NodeList h_slash = f.strings({"H"});
    h_slash.push_back(f.typed("/"));
    // A list written at top level (inner false) is wrapped in braces; an empty list gets none.
    EXPECT_EQ(f.tex(h_slash), "{H/}");
    EXPECT_EQ(f.tex({}), "");
    // The escape's text is written as it stands, followed by a blank.
    EXPECT_EQ(f.tex({f.with(f.typed("1st-level escape"), "p1", "\\\\")}), "\\\\ ");

    const NodeList h = f.strings({"H"}), two = f.strings({"2"}), minus = f.strings({"-"});
    EXPECT_EQ(f.tex({f.with(f.with(f.typed("chemfive"), "o", h), "q", two)}, true),
              R"(H{\vphantom{X}}_{\smash[t]{2}})");
    // An amount of "-" is braced and followed by a thin space.
    EXPECT_EQ(f.tex({f.with(f.typed("chemfive"), "a", minus)}, true), R"({-}\,)");

    EXPECT_EQ(f.tex({f.with(f.typed("arrow"), "r", "->")}, true), R"(\xrightarrow{})");
    const NodeList x = f.strings({"x"});
    EXPECT_EQ(f.tex({f.with(f.with(f.typed("arrow"), "r", "->"), "rq", x)}, true),
              R"(\xrightarrow[{x}]{})");

    // Every blank and every hyphen of a text with a script is replaced.
    EXPECT_EQ(f.tex({f.with(f.typed("text"), "p1", "a b-c")}, true), R"(\text{a b-c})");
    // Once the text has a script, it switches to \mathrm, blanks become "~" and each hyphen
    // becomes \text{-}.
    EXPECT_EQ(f.tex({f.with(f.typed("text"), "p1", "a_1 b-c d-e")}, true),
              R"(\mathrm{a_1~b\text{-}c~d\text{-}e})");

    // A member stored twice keeps its place and takes the second value.
    Node twice = f.with(f.with(f.with(f.typed("frac"), "p1", "1"), "p2", "2"), "p1", "3");
    // Storing "p1" again replaces its value but keeps it first, ahead of "p2".
    EXPECT_EQ(twice.members()->at(0).key, "p1");
    EXPECT_EQ(*twice.text("p1"), "3");
}

TEST(MhchemTexify, Failures) {
    NodeFactory f;
    // The writer fails on a bond kind it has no TeX for.
    EXPECT_EQ(f.tex({f.with(f.typed("bond"), "kind_", "4")}), "error: mhchem: Unknown bond");
    EXPECT_EQ(f.tex({f.with(f.typed("operator"), "kind_", "*")}),
              "error: mhchem: Unknown operator");
    EXPECT_EQ(f.tex({f.typed("")}), "error: mhchem: texify: unknown type ()");
    // A bare object has no type_ member at all, which is reported apart from an empty type.
    EXPECT_EQ(f.tex({*f.c.ctx.object()}), "error: mhchem: texify: missing type_");

    const std::string arrow(100, '~');
    // The unknown 100-character arrow is quoted in the message cut to its first 64 characters.
    EXPECT_EQ(f.tex({f.with(f.typed("arrow"), "r", arrow)}),
              "error: mhchem: unknown arrow " + std::string(64, '~'));

    // Lists nested past the depth limit fail and give every level back.
    Node node = f.typed("state of aggregation");
    // Builds 41 nested levels, the innermost node plus 40 wrappers, each holding the previous node
    // as its p1 list.
    for (int i = 0; i < 40; ++i)
        node = f.with(f.typed("state of aggregation"), "p1", NodeList{node});
    EXPECT_EQ(f.tex({node}), "error: mhchem: Recursion limit exceeded");
    EXPECT_EQ(f.c.ctx.depth->depth(), 0u);
}

TEST(MhchemTexify, ChargesAreRefusedWhenTheBudgetIsSpent) {
    NodeFactory f;
    // Once 100'000 nodes have been charged to the budget, creating even an empty object is
    // refused, with "mhchem structure" as the charging site.
    ASSERT_TRUE(f.c.ctx.budget.charge(Cost{0, 0, 100'000}, "test"));
    const auto refused = f.c.ctx.object();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().display().starts_with(
        "mhchem: Macro expansion resource limit exceeded at mhchem structure: "));
}

}  // namespace mhchem_engine_test

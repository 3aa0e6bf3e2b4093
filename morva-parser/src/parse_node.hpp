#pragma once

// The TeX parse tree: a closed set of node kinds named by KaTeX's type strings.
//
// A command family whose commands build a node kind of their own touches four places, and
// nothing else:
//   - its parser family file (morva-parser/src/functions/<family>.cpp, or environments/), which
//     registers the commands and builds the nodes;
//   - its layout family file (morva-layout/src/engine/<family>.cpp), which registers the kind's
//     layout routine;
//   - the kind list, node_kinds.def: MORVA_NODE_KIND(Struct, "type string") at its end;
//   - the kind's struct below, with the kind's description under it (kind_fields.hpp): whether
//     it moves as bytes, then each field in the order of the JSON form, each child with the
//     style it is laid out in.
// The kind enum, the type names, the count and the node variant come from the list; the JSON
// form, the stack guard's measure of the tree and the layout's \middle search follow the
// description, and so does the node's move. A kind left out of the list, or whose description
// is missing, leaves out a member or says it moves otherwise than its members allow, does not
// compile.
//
// A node owns its children outright (no sharing, no back links). Copying a node copies the
// whole subtree; moving never allocates. Common fields (mode and source span) live on
// ParseNode itself; the kind-specific fields live in one struct per kind, held in a variant
// whose alternative index is the kind index (the large kinds through a box, see Stored).

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "morva-lexer/src/token.hpp"
#include "morva-parser/src/kind_fields.hpp"
#include "morva-parser/src/node_store.hpp"
#include "morva-parser/src/node_tally.hpp"
#include "morva-parser/src/node_text.hpp"
#include "morva-types/src/deep_box.hpp"
#include "morva-types/src/mode.hpp"

namespace morva_parser::parse_node {

using morva_lexer::token::SourceLocation;

using Mode = morva_types::Mode;
enum class AtomFamily : std::uint8_t {
    Bin = 0,
    Close = 1,
    Inner = 2,
    Open = 3,
    Punct = 4,
    Rel = 5
};
enum class StyleStr : std::uint8_t { Display = 0, Text = 1, Script = 2, Scriptscript = 3 };
enum class AlignType : std::uint8_t { Align = 0, Separator = 1 };
enum class ProofLineStyle : std::uint8_t { Solid = 0, Dashed = 1, None = 2 };

std::string_view mode_name(Mode m);
std::string_view atom_family_name(AtomFamily f);
std::string_view style_name(StyleStr s);
std::string_view align_type_name(AlignType t);
std::string_view line_style_name(ProofLineStyle s);

// A TeX dimension as written: the number with its sign and the unit name (pt, em, mu, ...).
// The unit is a NodeText, so that the kinds holding a dimension (kerns, sizes, raised boxes)
// move as bytes.
struct Measurement {
    double number = 0.0;
    NodeText unit;
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

// One entry of an array's column layout (the argument of \begin{array}).
struct AlignSpec {
    AlignType type = AlignType::Align;
    // "l", "c" or "r" for an align entry; "|" or ":" for a separator.
    std::optional<std::string> align;
    std::optional<double> pregap;
    std::optional<double> postgap;
    friend bool operator==(const AlignSpec&, const AlignSpec&) = default;
};

using morva_types::deep_box::Box;
using morva_types::deep_box::OptBox;

struct ParseNode;

// The allocator of the node lists: blocks from the node store's free lists rather than from the
// general allocator, since a tree's lists are most of its allocations, and the next parse takes
// them back. Named in NodeList, the one list of nodes: a plain std::vector of nodes draws from
// the general allocator, and is a type of its own that no NodeList converts to.
struct NodeAlloc {
    using value_type = ParseNode;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    // A list rebinds its allocator to its own element type, which is this one's.
    template <class Other>
    struct rebind {
        static_assert(std::is_same_v<Other, ParseNode>, "the node store keeps nodes only");
        using other = NodeAlloc;
    };

    // The node is incomplete here: its size is the store's, which parse_node.cpp checks.
    static ParseNode* allocate(std::size_t count) {
        if (count > SIZE_MAX / node_store::kNodeBytes) throw std::bad_array_new_length();
        return static_cast<ParseNode*>(node_store::allocate_nodes(count));
    }
    static void deallocate(ParseNode* nodes, std::size_t count) noexcept {
        node_store::deallocate_nodes(nodes, count);
    }

    friend constexpr bool operator==(const NodeAlloc&, const NodeAlloc&) noexcept { return true; }
};

using NodeList = std::vector<ParseNode, NodeAlloc>;
struct ArrayTag;

}  // namespace morva_parser::parse_node

// The lists of an array node (its rows, row gaps, columns and tags) take their storage from the
// small-block store, as token lists do: every environment makes a few, and they went to the
// general allocator and back at every parse.
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_parser::parse_node::NodeList);
MORVA_LISTS_FROM_SMALL_BLOCKS(std::optional<morva_parser::parse_node::Measurement>);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_parser::parse_node::AlignSpec);
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_parser::parse_node::ArrayTag);

namespace morva_parser::parse_node {

using NodeBox = Box<ParseNode>;
using OptNode = OptBox<ParseNode>;

// The equation tag of one array row.
struct ArrayTag {
    // true: the row takes an automatic number; false: the row is unnumbered.
    struct Auto {
        bool numbered = false;
        friend bool operator==(const Auto&, const Auto&) = default;
    };
    // The body of an explicit \tag.
    struct Explicit {
        NodeList body;
        friend bool operator==(const Explicit&, const Explicit&) = default;
    };
    std::variant<Auto, Explicit> value;
    friend bool operator==(const ArrayTag&, const ArrayTag&) = default;
};

// One inference of a proof tree.
struct ProofBranch {
    NodeList conclusion;
    std::vector<ProofBranch> premises;  // left to right; empty for an axiom
    std::optional<NodeList> leftLabel;
    std::optional<NodeList> rightLabel;
    ProofLineStyle lineStyle = ProofLineStyle::Solid;
    bool rootAtTop = false;
    friend bool operator==(const ProofBranch&, const ProofBranch&) = default;
};

// ---- The kind structs, each followed by the description of its fields (kind_fields.hpp). ----
// node_kinds.def lists them in kind order with their type strings.

struct Atom {
    AtomFamily family = AtomFamily::Bin;
    NodeText text;
    friend bool operator==(const Atom&, const Atom&) = default;
};
MORVA_DESCRIBE_KIND(Atom, AsBytes, MORVA_FIELD(family), MORVA_FIELD(text));

struct MathOrd {
    NodeText text;
    friend bool operator==(const MathOrd&, const MathOrd&) = default;
};
MORVA_DESCRIBE_KIND(MathOrd, AsBytes, MORVA_FIELD(text));

struct TextOrd {
    NodeText text;
    friend bool operator==(const TextOrd&, const TextOrd&) = default;
};
MORVA_DESCRIBE_KIND(TextOrd, AsBytes, MORVA_FIELD(text));

struct OpToken {
    NodeText text;
    friend bool operator==(const OpToken&, const OpToken&) = default;
};
MORVA_DESCRIBE_KIND(OpToken, AsBytes, MORVA_FIELD(text));

struct AccentToken {
    NodeText text;
    friend bool operator==(const AccentToken&, const AccentToken&) = default;
};
MORVA_DESCRIBE_KIND(AccentToken, AsBytes, MORVA_FIELD(text));

struct Spacing {
    NodeText text;
    friend bool operator==(const Spacing&, const Spacing&) = default;
};
MORVA_DESCRIBE_KIND(Spacing, AsBytes, MORVA_FIELD(text));

struct OrdGroup {
    NodeList body;
    std::optional<bool> semisimple;  // true for \begingroup, absent for braces
    friend bool operator==(const OrdGroup&, const OrdGroup&) = default;
};
MORVA_DESCRIBE_KIND(OrdGroup, AsBytes, MORVA_CHILD(body, Same, kAtParentLevel),
                    MORVA_FIELD(semisimple));

struct SupSub {
    OptNode base;
    OptNode sup;
    OptNode sub;
    friend bool operator==(const SupSub&, const SupSub&) = default;
};
MORVA_DESCRIBE_KIND(SupSub, AsBytes, MORVA_CHILD(base, Same, kAtParentLevel), MORVA_CHILD(sup, Sup),
                    MORVA_CHILD(sub, Sub));

struct GenFrac {
    bool continued = false;
    NodeBox numer;
    NodeBox denom;
    bool hasBarLine = true;
    std::optional<std::string> leftDelim;
    std::optional<std::string> rightDelim;
    std::optional<Measurement> barSize;
    friend bool operator==(const GenFrac&, const GenFrac&) = default;
};
MORVA_DESCRIBE_KIND(GenFrac, MemberWise, MORVA_FIELD(continued), MORVA_CHILD(numer, FracNum),
                    MORVA_CHILD(denom, FracDen), MORVA_FIELD(hasBarLine),
                    MORVA_FIELD(leftDelim, Absent::Null), MORVA_FIELD(rightDelim, Absent::Null),
                    MORVA_FIELD(barSize, Absent::Null));

struct Sqrt {
    NodeBox body;
    OptNode index;
    friend bool operator==(const Sqrt&, const Sqrt&) = default;
};
MORVA_DESCRIBE_KIND(Sqrt, AsBytes, MORVA_CHILD(body, Cramped), MORVA_CHILD(index, RootIndex));

struct Accent {
    std::string label;
    std::optional<bool> isStretchy;
    std::optional<bool> isShifty;
    NodeBox base;
    friend bool operator==(const Accent&, const Accent&) = default;
};
MORVA_DESCRIBE_KIND(Accent, MemberWise, MORVA_FIELD(label), MORVA_FIELD(isStretchy),
                    MORVA_FIELD(isShifty), MORVA_CHILD(base, Cramped));

struct AccentUnder {
    std::string label;
    std::optional<bool> isStretchy;
    std::optional<bool> isShifty;
    NodeBox base;
    friend bool operator==(const AccentUnder&, const AccentUnder&) = default;
};
MORVA_DESCRIBE_KIND(AccentUnder, MemberWise, MORVA_FIELD(label), MORVA_FIELD(isStretchy),
                    MORVA_FIELD(isShifty), MORVA_CHILD(base, Same));

struct Op {
    bool limits = false;
    std::optional<bool> alwaysHandleSupSub;
    std::optional<bool> suppressBaseShift;
    bool parentIsSupSub = false;
    bool symbol = false;
    std::optional<std::string> name;
    std::optional<NodeList> body;
    friend bool operator==(const Op&, const Op&) = default;
};
MORVA_DESCRIBE_KIND(Op, MemberWise, MORVA_FIELD(limits), MORVA_FIELD(alwaysHandleSupSub),
                    MORVA_FIELD(suppressBaseShift), MORVA_FIELD(parentIsSupSub),
                    MORVA_FIELD(symbol), MORVA_FIELD(name), MORVA_CHILD(body, Same));

struct OperatorName {
    NodeList body;
    bool alwaysHandleSupSub = false;
    bool limits = false;
    bool parentIsSupSub = false;
    friend bool operator==(const OperatorName&, const OperatorName&) = default;
};
MORVA_DESCRIBE_KIND(OperatorName, AsBytes, MORVA_CHILD(body, Same), MORVA_FIELD(alwaysHandleSupSub),
                    MORVA_FIELD(limits), MORVA_FIELD(parentIsSupSub));

struct Font {
    NodeText font;  // command name without its backslash, e.g. "mathbf"; moves as bytes
    NodeBox body;
    friend bool operator==(const Font&, const Font&) = default;
};
MORVA_DESCRIBE_KIND(Font, AsBytes, MORVA_FIELD(font), MORVA_CHILD(body, Same));

struct Text {
    NodeList body;
    std::optional<std::string> font;
    friend bool operator==(const Text&, const Text&) = default;
};
MORVA_DESCRIBE_KIND(Text, MemberWise, MORVA_CHILD(body, TextAtLeast), MORVA_FIELD(font));

struct Color {
    std::string color;
    NodeList body;
    friend bool operator==(const Color&, const Color&) = default;
};
MORVA_DESCRIBE_KIND(Color, MemberWise, MORVA_FIELD(color), MORVA_CHILD(body, Same));

struct ColorToken {
    std::string color;
    friend bool operator==(const ColorToken&, const ColorToken&) = default;
};
MORVA_DESCRIBE_KIND(ColorToken, MemberWise, MORVA_FIELD(color));

struct Size {
    Measurement value;
    bool isBlank = false;
    friend bool operator==(const Size&, const Size&) = default;
};
MORVA_DESCRIBE_KIND(Size, AsBytes, MORVA_FIELD(value), MORVA_FIELD(isBlank));

struct Styling {
    StyleStr style = StyleStr::Text;
    NodeList body;
    friend bool operator==(const Styling&, const Styling&) = default;
};
MORVA_DESCRIBE_KIND(Styling, AsBytes, MORVA_FIELD(style), MORVA_CHILD(body, Stated));

struct Sizing {
    std::uint8_t size = 0;  // 1 to 11
    NodeList body;
    friend bool operator==(const Sizing&, const Sizing&) = default;
};
MORVA_DESCRIBE_KIND(Sizing, AsBytes, MORVA_FIELD(size), MORVA_CHILD(body, TextAtLeast));

struct DelimSizing {
    std::uint8_t size = 0;  // 1 to 4
    std::string mclass;
    std::string delim;
    friend bool operator==(const DelimSizing&, const DelimSizing&) = default;
};
MORVA_DESCRIBE_KIND(DelimSizing, MemberWise, MORVA_FIELD(size), MORVA_FIELD(mclass),
                    MORVA_FIELD(delim));

struct LeftRight {
    NodeList body;
    std::string left;
    std::string right;
    std::optional<std::string> rightColor;
    friend bool operator==(const LeftRight&, const LeftRight&) = default;
};
MORVA_DESCRIBE_KIND(LeftRight, MemberWise, MORVA_CHILD(body, Same), MORVA_FIELD(left),
                    MORVA_FIELD(right), MORVA_FIELD(rightColor));

struct LeftRightRight {
    std::string delim;
    std::optional<std::string> color;
    friend bool operator==(const LeftRightRight&, const LeftRightRight&) = default;
};
MORVA_DESCRIBE_KIND(LeftRightRight, MemberWise, MORVA_FIELD(delim), MORVA_FIELD(color));

struct Middle {
    std::string delim;
    friend bool operator==(const Middle&, const Middle&) = default;
};
MORVA_DESCRIBE_KIND(Middle, MemberWise, MORVA_FIELD(delim));

struct Overline {
    NodeBox body;
    friend bool operator==(const Overline&, const Overline&) = default;
};
MORVA_DESCRIBE_KIND(Overline, AsBytes, MORVA_CHILD(body, Cramped));

struct Underline {
    NodeBox body;
    friend bool operator==(const Underline&, const Underline&) = default;
};
MORVA_DESCRIBE_KIND(Underline, AsBytes, MORVA_CHILD(body, Same));

struct Rule {
    std::optional<Measurement> shift;
    Measurement width;
    Measurement height;
    friend bool operator==(const Rule&, const Rule&) = default;
};
MORVA_DESCRIBE_KIND(Rule, AsBytes, MORVA_FIELD(shift), MORVA_FIELD(width), MORVA_FIELD(height));

struct Kern {
    Measurement dimension;
    friend bool operator==(const Kern&, const Kern&) = default;
};
MORVA_DESCRIBE_KIND(Kern, AsBytes, MORVA_FIELD(dimension));

struct Phantom {
    NodeList body;
    friend bool operator==(const Phantom&, const Phantom&) = default;
};
MORVA_DESCRIBE_KIND(Phantom, AsBytes, MORVA_CHILD(body, Same));

struct VPhantom {
    NodeBox body;
    friend bool operator==(const VPhantom&, const VPhantom&) = default;
};
MORVA_DESCRIBE_KIND(VPhantom, AsBytes, MORVA_CHILD(body, Same));

struct Smash {
    NodeBox body;
    bool smashHeight = false;
    bool smashDepth = false;
    friend bool operator==(const Smash&, const Smash&) = default;
};
MORVA_DESCRIBE_KIND(Smash, AsBytes, MORVA_CHILD(body, Same), MORVA_FIELD(smashHeight),
                    MORVA_FIELD(smashDepth));

struct MClass {
    std::string mclass;  // e.g. "mbin", "mrel"
    NodeList body;
    bool isCharacterBox = false;
    friend bool operator==(const MClass&, const MClass&) = default;
};
MORVA_DESCRIBE_KIND(MClass, MemberWise, MORVA_FIELD(mclass), MORVA_CHILD(body, Same),
                    MORVA_FIELD(isCharacterBox));

struct Array {
    std::vector<NodeList> body;  // rows of cells
    std::vector<std::optional<Measurement>> rowGaps;
    std::vector<std::vector<bool>> hLinesBeforeRow;  // true: dashed line
    std::optional<std::vector<AlignSpec>> cols;
    std::optional<std::string> colSeparationType;
    std::optional<bool> hskipBeforeAndAfter;
    std::optional<bool> addJot;
    double arraystretch = 1.0;
    std::optional<std::vector<ArrayTag>> tags;
    std::optional<bool> leqno;
    std::optional<bool> isCD;
    friend bool operator==(const Array&, const Array&) = default;
};
MORVA_DESCRIBE_KIND(Array, MemberWise, MORVA_CHILD(body, Same), MORVA_FIELD(rowGaps),
                    MORVA_FIELD(hLinesBeforeRow), MORVA_FIELD(cols), MORVA_FIELD(colSeparationType),
                    MORVA_FIELD(hskipBeforeAndAfter), MORVA_FIELD(addJot),
                    MORVA_FIELD(arraystretch), MORVA_CHILD(tags, Apart), MORVA_FIELD(leqno),
                    MORVA_FIELD(isCD));

// The weight the stack guard gives an array of its own: 1, with 1 for each cell a row lacks of
// the longest row and 1 for each line between rows (saturating). The node tally weighs an array
// when the node is made: its rows and lines are not to change afterwards.
std::uint64_t array_own_weight(const Array& array);

struct Environment {
    std::string name;
    NodeBox nameGroup;
    friend bool operator==(const Environment&, const Environment&) = default;
};
MORVA_DESCRIBE_KIND(Environment, MemberWise, MORVA_FIELD(name), MORVA_CHILD(nameGroup, Unused));

struct Cr {
    bool newLine = false;
    std::optional<Measurement> size;
    friend bool operator==(const Cr&, const Cr&) = default;
};
MORVA_DESCRIBE_KIND(Cr, AsBytes, MORVA_FIELD(newLine), MORVA_FIELD(size));

struct Infix {
    std::string replaceWith;
    std::optional<Measurement> size;
    friend bool operator==(const Infix&, const Infix&) = default;
};
MORVA_DESCRIBE_KIND(Infix, MemberWise, MORVA_FIELD(replaceWith), MORVA_FIELD(size));

struct Internal {
    friend bool operator==(const Internal&, const Internal&) = default;
};
MORVA_DESCRIBE_KIND(Internal, AsBytes);

struct Verb {
    std::string body;
    bool star = false;
    friend bool operator==(const Verb&, const Verb&) = default;
};
MORVA_DESCRIBE_KIND(Verb, MemberWise, MORVA_FIELD(body), MORVA_FIELD(star));

struct Href {
    std::string href;
    NodeList body;
    friend bool operator==(const Href&, const Href&) = default;
};
MORVA_DESCRIBE_KIND(Href, MemberWise, MORVA_FIELD(href), MORVA_CHILD(body, Same));

struct Url {
    std::string url;
    friend bool operator==(const Url&, const Url&) = default;
};
MORVA_DESCRIBE_KIND(Url, MemberWise, MORVA_FIELD(url));

struct Raw {
    std::string string;
    friend bool operator==(const Raw&, const Raw&) = default;
};
MORVA_DESCRIBE_KIND(Raw, MemberWise, MORVA_FIELD(string));

struct HBox {
    NodeList body;
    friend bool operator==(const HBox&, const HBox&) = default;
};
MORVA_DESCRIBE_KIND(HBox, AsBytes, MORVA_CHILD(body, Apart));

struct HorizBrace {
    std::string label;
    bool isOver = false;
    NodeBox base;
    friend bool operator==(const HorizBrace&, const HorizBrace&) = default;
};
MORVA_DESCRIBE_KIND(HorizBrace, MemberWise, MORVA_FIELD(label), MORVA_FIELD(isOver),
                    MORVA_CHILD(base, Same));

struct Enclose {
    std::string label;
    std::optional<std::string> backgroundColor;
    std::optional<std::string> borderColor;
    NodeBox body;
    friend bool operator==(const Enclose&, const Enclose&) = default;
};
MORVA_DESCRIBE_KIND(Enclose, MemberWise, MORVA_FIELD(label), MORVA_FIELD(backgroundColor),
                    MORVA_FIELD(borderColor), MORVA_CHILD(body, Same));

struct Lap {
    std::string alignment;
    NodeBox body;
    friend bool operator==(const Lap&, const Lap&) = default;
};
MORVA_DESCRIBE_KIND(Lap, MemberWise, MORVA_FIELD(alignment), MORVA_CHILD(body, Same));

struct MathChoice {
    NodeList display;
    NodeList text;
    NodeList script;
    NodeList scriptscript;
    friend bool operator==(const MathChoice&, const MathChoice&) = default;
};
MORVA_DESCRIBE_KIND(MathChoice, AsBytes, MORVA_CHILD(display, DisplayBranch),
                    MORVA_CHILD(text, TextBranch), MORVA_CHILD(script, ScriptBranch),
                    MORVA_CHILD(scriptscript, ScriptScriptBranch));

struct RaiseBox {
    Measurement dy;
    NodeBox body;
    friend bool operator==(const RaiseBox&, const RaiseBox&) = default;
};
MORVA_DESCRIBE_KIND(RaiseBox, AsBytes, MORVA_FIELD(dy), MORVA_CHILD(body, Same));

struct VCenter {
    NodeBox body;
    friend bool operator==(const VCenter&, const VCenter&) = default;
};
MORVA_DESCRIBE_KIND(VCenter, AsBytes, MORVA_CHILD(body, Same));

struct XArrow {
    std::string label;
    NodeBox body;
    OptNode below;
    friend bool operator==(const XArrow&, const XArrow&) = default;
};
MORVA_DESCRIBE_KIND(XArrow, MemberWise, MORVA_FIELD(label), MORVA_CHILD(body, Sup),
                    MORVA_CHILD(below, Sub));

struct Pmb {
    std::string mclass;
    NodeList body;
    friend bool operator==(const Pmb&, const Pmb&) = default;
};
MORVA_DESCRIBE_KIND(Pmb, MemberWise, MORVA_FIELD(mclass), MORVA_CHILD(body, Same, kDrawnTwice));

struct Tag {
    NodeList body;
    NodeList tag;
    friend bool operator==(const Tag&, const Tag&) = default;
};
MORVA_DESCRIBE_KIND(Tag, AsBytes, MORVA_CHILD(body, Unused), MORVA_CHILD(tag, Apart));

struct NoNumber {
    friend bool operator==(const NoNumber&, const NoNumber&) = default;
};
MORVA_DESCRIBE_KIND(NoNumber, AsBytes);

struct Html {
    // Attribute name to value. An ordered map, so that equal nodes always write equal JSON.
    std::map<std::string, std::string> attributes;
    NodeList body;
    friend bool operator==(const Html&, const Html&) = default;
};
MORVA_DESCRIBE_KIND(Html, MemberWise, MORVA_FIELD(attributes), MORVA_CHILD(body, Same));

struct HtmlMathMl {
    NodeList html;
    NodeList mathml;
    friend bool operator==(const HtmlMathMl&, const HtmlMathMl&) = default;
};
MORVA_DESCRIBE_KIND(HtmlMathMl, AsBytes, MORVA_CHILD(html, Same), MORVA_CHILD(mathml, Unused));

struct IncludeGraphics {
    std::string alt;
    Measurement width;
    Measurement height;
    Measurement totalheight;
    std::string src;
    friend bool operator==(const IncludeGraphics&, const IncludeGraphics&) = default;
};
MORVA_DESCRIBE_KIND(IncludeGraphics, MemberWise, MORVA_FIELD(alt), MORVA_FIELD(width),
                    MORVA_FIELD(height), MORVA_FIELD(totalheight), MORVA_FIELD(src));

struct CdLabel {
    std::string side;  // "left" or "right"
    NodeBox label;
    friend bool operator==(const CdLabel&, const CdLabel&) = default;
};
MORVA_DESCRIBE_KIND(CdLabel, MemberWise, MORVA_FIELD(side), MORVA_CHILD(label, Unused));

struct CdLabelParent {
    NodeBox fragment;
    friend bool operator==(const CdLabelParent&, const CdLabelParent&) = default;
};
MORVA_DESCRIBE_KIND(CdLabelParent, AsBytes, MORVA_CHILD(fragment, Unused));

struct CdArrow {
    std::string direction;
    OptNode label_above;
    OptNode label_below;
    friend bool operator==(const CdArrow&, const CdArrow&) = default;
};
MORVA_DESCRIBE_KIND(CdArrow, MemberWise, MORVA_FIELD(direction), MORVA_CHILD(label_above, Sup),
                    MORVA_CHILD(label_below, Sup));

struct ProofTree {
    ProofBranch tree;
    friend bool operator==(const ProofTree&, const ProofTree&) = default;
};
MORVA_DESCRIBE_KIND(ProofTree, MemberWise, MORVA_CHILD(tree, Apart));

// Kinds up to this size sit inside the node. The larger ones (arrays, fractions, \left...\right,
// operators, rules ...) sit in a heap box of their own: they are few in any formula, while the
// small ones (symbols, groups, scripts) are most of it, and every node of every list is as
// large as the largest kind held inline. Readers never see the box: is, as and visit unwrap it.
inline constexpr std::size_t kInlineKindBytes = 40;
template <class Kind>
inline constexpr bool kKindIsBoxed = sizeof(Kind) > kInlineKindBytes;

// The box of a large kind: owns one kind struct, copies deeply, compares by value, like Box,
// but takes its block from the node store (in whole nodes) rather than the general allocator.
// Empty only after being moved from; an empty box copies and compares as empty.
template <class Kind>
class KindBox {
  public:
    KindBox(Kind&& kind) : ptr_(make(std::move(kind))) {}  // NOLINT(implicit)
    KindBox(const Kind& kind) : ptr_(make(kind)) {}        // NOLINT(implicit)
    KindBox(const KindBox& other) : ptr_(other.ptr_ ? make(*other.ptr_) : nullptr) {}
    KindBox(KindBox&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    KindBox& operator=(const KindBox& other) {
        if (this != &other) {
            KindBox copy(other);
            std::swap(ptr_, copy.ptr_);
        }
        return *this;
    }
    KindBox& operator=(KindBox&& other) noexcept {
        if (this != &other) {
            release();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~KindBox() { release(); }

    Kind* get() const { return ptr_; }
    Kind& operator*() const { return *ptr_; }
    Kind* operator->() const { return ptr_; }

    friend bool operator==(const KindBox& a, const KindBox& b) {
        if (!a.ptr_ || !b.ptr_) return a.ptr_ == b.ptr_;
        return *a.ptr_ == *b.ptr_;
    }

  private:
    static constexpr std::size_t kBlockNodes =
        (sizeof(Kind) + node_store::kNodeBytes - 1) / node_store::kNodeBytes;
    static_assert(alignof(Kind) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    template <class Arg>
    static Kind* make(Arg&& arg) {
        void* block = node_store::allocate_nodes(kBlockNodes);
        try {
            return ::new (block) Kind(std::forward<Arg>(arg));
        } catch (...) {
            node_store::deallocate_nodes(block, kBlockNodes);
            throw;
        }
    }
    void release() noexcept {
        if (!ptr_) return;
        ptr_->~Kind();
        node_store::deallocate_nodes(ptr_, kBlockNodes);
        ptr_ = nullptr;
    }

    Kind* ptr_ = nullptr;
};

// How the node holds a kind: the struct itself, or a box of it.
template <class Kind>
using Stored = std::conditional_t<kKindIsBoxed<Kind>, KindBox<Kind>, Kind>;

// The kind struct of a held alternative.
template <class Kind>
const Kind& unboxed(const Kind& kind) {
    return kind;
}
template <class Kind>
const Kind& unboxed(const KindBox<Kind>& kind) {
    return *kind;
}

// The alternatives are in kind-index order: NodeData::index() is the kind index. The leading
// void only lets every entry of the list begin with its comma.
template <class Void, class... Kinds>
using StoredVariant = std::variant<Stored<Kinds>...>;
using NodeData = StoredVariant<void
#define MORVA_NODE_KIND(Kind, type_name) , Kind
#include "morva-parser/src/node_kinds.def"
                               >;

inline constexpr std::size_t kNodeKindCount = std::variant_size_v<NodeData>;

// Kind indexes, named like the kind structs; NodeKind::X is the index of struct X.
enum class NodeKind : std::uint8_t {
#define MORVA_NODE_KIND(Kind, type_name) Kind,
#include "morva-parser/src/node_kinds.def"
};

// The kind index of a kind struct, known while compiling.
template <class Kind>
inline constexpr NodeKind kKindOf = [] {
    std::size_t index = 0;
    std::size_t found = 0;
#define MORVA_NODE_KIND(K, type_name)           \
    if (std::is_same_v<Kind, K>) found = index; \
    ++index;
#include "morva-parser/src/node_kinds.def"
    return static_cast<NodeKind>(found);
}();

// Whether a node of the kind counts in the tally as one that holds nodes.
constexpr bool tallied_as_composite(NodeKind kind) {
    return kind > NodeKind::Spacing && kind != NodeKind::Internal;
}
// Whether a node of the kind makes its tree one that the tally does not bound (an operator or
// an array bounds it unless it weighs more than a text kept in place).
constexpr bool tallied_as_unbounded(NodeKind kind) {
    return kind == NodeKind::ProofTree || kind == NodeKind::Pmb || kind == NodeKind::Verb;
}

// Whether a node moves the kind at each index as a copy of its bytes: a box is one pointer, and
// a kind held in place moves so when its description says it does (parse_node.cpp checks that
// its members allow it).
inline constexpr bool kKindMovesAsBytes[] = {
#define MORVA_NODE_KIND(Kind, type_name) \
    kKindIsBoxed<Kind> || KindFields<Kind>::moves == Moves::AsBytes,
#include "morva-parser/src/node_kinds.def"
};

// The KaTeX type string of a kind ("atom", "op-token", "leftright-right", ...).
std::string_view kind_type_name(NodeKind kind);

struct ParseNode {
    Mode mode = Mode::Math;
    std::optional<SourceLocation> loc;
    // In a union so that the destructor alone decides when the variant is destroyed: a node
    // moved from holds Internal, which owns nothing, and is done without a visit of its kind.
    union {
        NodeData data;
    };

    ParseNode() : data(std::in_place_type<Internal>) { ++node_tally::tally.nodes; }
    // The kind is named exactly, so the variant need not weigh a conversion to each of its
    // alternatives for every node built.
    template <class Kind>
    requires(!std::is_same_v<std::remove_cvref_t<Kind>, ParseNode> &&
             !std::is_same_v<std::remove_cvref_t<Kind>, NodeData>)
        ParseNode(Mode mode_, Kind&& kind, std::optional<SourceLocation> loc_ = std::nullopt)
        : mode(mode_),
          loc(loc_),
          data(std::in_place_type<Stored<std::remove_cvref_t<Kind>>>, std::forward<Kind>(kind)) {
        tally_made<std::remove_cvref_t<Kind>>();
    }
    // A node of a kind held in place, its struct made from `args` where it stays: a symbol's
    // text goes straight into the node instead of into a struct that is then moved in.
    template <class Kind, class... Args>
    requires(!kKindIsBoxed<Kind>) ParseNode(Mode mode_, std::in_place_type_t<Kind> kind,
                                            std::optional<SourceLocation> loc_, Args&&... args)
        : mode(mode_), loc(loc_), data(kind, std::forward<Args>(args)...) {
        tally_made<Kind>();
    }
    // A template too, so that building from a kind struct never tries converting it to NodeData;
    // the copy or move of the variant itself happens in parse_node.cpp.
    template <class Data>
    requires std::is_same_v<std::remove_cvref_t<Data>, NodeData> ParseNode(
        Mode mode_, Data&& data_, std::optional<SourceLocation> loc_ = std::nullopt)
        : ParseNode(FromData{}, mode_, loc_, std::forward<Data>(data_)) {}

    // Copying, moving, destroying and comparing visit all the alternatives: defined once in
    // parse_node.cpp rather than in every file that handles a node.
    ParseNode(const ParseNode& other);
    // Moves are most of what a node goes through while its tree is built (into its list, as
    // the list grows, into a script's box): a kind that moves as bytes is copied so, inline, and
    // the node moved from is left holding an Internal marker, which owns nothing and is
    // destroyed without a visit of its kind. Other kinds move member-wise.
    // Such a node is copied whole, its mode and span with its kind, in a few wide moves; the
    // variant is left unset until then (a union member without an initialiser is not made).
    ParseNode(ParseNode&& other) noexcept {
        ++node_tally::tally.nodes;
        const std::size_t index = other.data.index();
        if (index < kNodeKindCount && kKindMovesAsBytes[index]) [[likely]] {
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof *this);
            // The bytes are this node's now: the old alternative ends without its destructor.
            ::new (static_cast<void*>(&other.data)) NodeData(std::in_place_type<Internal>);
        } else {
            mode = other.mode;
            loc = other.loc;
            move_data_member_wise(std::move(other.data));
        }
    }
    ParseNode& operator=(const ParseNode& other);
    ParseNode& operator=(ParseNode&& other) noexcept;
    ~ParseNode() {
        if (data.index() != static_cast<std::size_t>(NodeKind::Internal)) destroy_data();
    }

    NodeKind kind() const { return static_cast<NodeKind>(data.index()); }
    // The KaTeX type string; a static string, no allocation.
    std::string_view type_name() const { return kind_type_name(kind()); }

    template <class Kind>
    bool is() const {
        return std::holds_alternative<Stored<Kind>>(data);
    }
    template <class Kind>
    Kind* as() {
        if constexpr (kKindIsBoxed<Kind>) {
            KindBox<Kind>* box = std::get_if<KindBox<Kind>>(&data);
            return box ? box->get() : nullptr;
        } else {
            return std::get_if<Kind>(&data);
        }
    }
    template <class Kind>
    const Kind* as() const {
        return const_cast<ParseNode*>(this)->as<Kind>();
    }
    // Calls `f` with the node's kind struct. A node moved from holds no struct of a boxed kind
    // (as gives null, visit must not be asked): read it only once it is assigned again.
    template <class F>
    decltype(auto) visit(F&& f) const {
        return std::visit([&f](const auto& kind) -> decltype(auto) { return f(unboxed(kind)); },
                          data);
    }

    // A single node (the child of a box) comes from the node store like the lists do.
    static void* operator new(std::size_t bytes) {
        return bytes == sizeof(ParseNode) ? node_store::allocate_nodes(1) : ::operator new(bytes);
    }
    static void operator delete(void* node, std::size_t bytes) noexcept {
        if (bytes == sizeof(ParseNode)) {
            node_store::deallocate_nodes(node, 1);
        } else {
            ::operator delete(node, bytes);
        }
    }

    // A deep copy of the subtree.
    ParseNode clone() const { return *this; }

    // Appends the compact JSON form of the node to `out`.
    void serialize(std::string& out) const;
    std::string to_json() const;

    friend bool operator==(const ParseNode& a, const ParseNode& b);

  private:
    // Counts the node, just made of a kind known while compiling, in the thread's tally.
    template <class Kind>
    [[gnu::always_inline]] void tally_made() {
        ++node_tally::tally.nodes;
        constexpr NodeKind kind = kKindOf<Kind>;
        if constexpr (tallied_as_composite(kind)) ++node_tally::tally.composites;
        if constexpr (tallied_as_unbounded(kind)) ++node_tally::tally.unbounded;
        if constexpr (kind == NodeKind::Op) tally_operator_name();
        if constexpr (kind == NodeKind::Array) tally_array_weight();
    }
    // The same for a node whose kind is known only now: a copy, or one made from a variant.
    void tally_made_of_any_kind();
    void tally_operator_name();
    void tally_array_weight();
    struct FromData {};
    // The move of a kind that does not move as bytes, into `data`, which holds Internal.
    void move_data_member_wise(NodeData&& from) noexcept;
    // Ends the variant of a node of any kind but Internal.
    void destroy_data() noexcept;
    ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_, const NodeData& data_);
    ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_, NodeData&& data_);
};

// A deep copy of a list of nodes.
inline NodeList clone_list(const NodeList& list) {
    return list;
}

// Appends "[" + the nodes' JSON texts joined by "," + "]" to `out`.
void serialize_list(const NodeList& list, std::string& out);
std::string to_json(const NodeList& list);

// Appends a 64-bit float in the JSON form of the parse tree: null for NaN and the infinities,
// otherwise the shortest round-tripping digits, "1.0", "12.5", "0.25", "1e+16", "2.5e-7".
void write_json_number(double v, std::string& out);

}  // namespace morva_parser::parse_node

#include "morva-parser/src/parse_node.hpp"

#include <array>

namespace morva_parser::parse_node {

namespace {

constexpr std::array<std::string_view, kNodeKindCount> kTypeNames = {
#define MORVA_NODE_KIND(Kind, type_name) type_name,
#include "morva-parser/src/node_kinds.def"
};

}  // namespace

// Lists of nodes are most of a tree's memory: a node stays within ten words, and the node
// store's blocks are counted in nodes.
static_assert(sizeof(ParseNode) == node_store::kNodeBytes);
static_assert(alignof(ParseNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
// A node's move is declared noexcept: no kind may have a move that throws.
static_assert(std::is_nothrow_move_constructible_v<NodeData>);
static_assert(std::is_nothrow_move_assignable_v<NodeData>);

ParseNode::ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_,
                     const NodeData& data_)
    : mode(mode_), loc(loc_), data(data_) {}
ParseNode::ParseNode(FromData, Mode mode_, std::optional<SourceLocation> loc_, NodeData&& data_)
    : mode(mode_), loc(loc_), data(std::move(data_)) {}
ParseNode::ParseNode(const ParseNode& other) = default;
ParseNode::ParseNode(ParseNode&& other) noexcept = default;
ParseNode& ParseNode::operator=(const ParseNode& other) = default;
ParseNode& ParseNode::operator=(ParseNode&& other) noexcept = default;
ParseNode::~ParseNode() = default;
bool operator==(const ParseNode& a, const ParseNode& b) = default;

std::string_view kind_type_name(NodeKind kind) {
    return kTypeNames[static_cast<std::size_t>(kind)];
}

std::string_view mode_name(Mode m) {
    return m == Mode::Math ? "math" : "text";
}

std::string_view atom_family_name(AtomFamily f) {
    switch (f) {
        case AtomFamily::Bin:
            return "bin";
        case AtomFamily::Close:
            return "close";
        case AtomFamily::Inner:
            return "inner";
        case AtomFamily::Open:
            return "open";
        case AtomFamily::Punct:
            return "punct";
        case AtomFamily::Rel:
            return "rel";
    }
    return "bin";
}

std::string_view style_name(StyleStr s) {
    switch (s) {
        case StyleStr::Display:
            return "display";
        case StyleStr::Text:
            return "text";
        case StyleStr::Script:
            return "script";
        case StyleStr::Scriptscript:
            return "scriptscript";
    }
    return "text";
}

std::string_view align_type_name(AlignType t) {
    return t == AlignType::Align ? "align" : "separator";
}

std::string_view line_style_name(ProofLineStyle s) {
    switch (s) {
        case ProofLineStyle::Solid:
            return "solid";
        case ProofLineStyle::Dashed:
            return "dashed";
        case ProofLineStyle::None:
            return "none";
    }
    return "solid";
}

}  // namespace morva_parser::parse_node

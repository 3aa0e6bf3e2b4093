#include "morva-parser/src/parse_node.hpp"

#include <array>

namespace morva_parser::parse_node {

namespace {

constexpr std::array<std::string_view, kNodeKindCount> kTypeNames = {
    "atom",        "mathord",        "textord",   "op-token",        "accent-token",
    "spacing",     "ordgroup",       "supsub",    "genfrac",         "sqrt",
    "accent",      "accentUnder",    "op",        "operatorname",    "font",
    "text",        "color",          "color-token", "size",          "styling",
    "sizing",      "delimsizing",    "leftright", "leftright-right", "middle",
    "overline",    "underline",      "rule",      "kern",            "phantom",
    "vphantom",    "smash",          "mclass",    "array",           "environment",
    "cr",          "infix",          "internal",  "verb",            "href",
    "url",         "raw",            "hbox",      "horizBrace",      "enclose",
    "lap",         "mathchoice",     "raisebox",  "vcenter",         "xArrow",
    "pmb",         "tag",            "nonumber",  "html",            "htmlmathml",
    "includegraphics", "cdlabel",    "cdlabelparent", "cdArrow",     "proofTree",
};

}  // namespace

std::string_view kind_type_name(NodeKind kind) {
  return kTypeNames[static_cast<std::size_t>(kind)];
}

std::string_view mode_name(Mode m) { return m == Mode::math ? "math" : "text"; }

std::string_view atom_family_name(AtomFamily f) {
  switch (f) {
    case AtomFamily::bin: return "bin";
    case AtomFamily::close: return "close";
    case AtomFamily::inner: return "inner";
    case AtomFamily::open: return "open";
    case AtomFamily::punct: return "punct";
    case AtomFamily::rel: return "rel";
  }
  return "bin";
}

std::string_view style_name(StyleStr s) {
  switch (s) {
    case StyleStr::display: return "display";
    case StyleStr::text: return "text";
    case StyleStr::script: return "script";
    case StyleStr::scriptscript: return "scriptscript";
  }
  return "text";
}

std::string_view align_type_name(AlignType t) {
  return t == AlignType::align ? "align" : "separator";
}

std::string_view line_style_name(ProofLineStyle s) {
  switch (s) {
    case ProofLineStyle::solid: return "solid";
    case ProofLineStyle::dashed: return "dashed";
    case ProofLineStyle::none: return "none";
  }
  return "solid";
}

}  // namespace morva_parser::parse_node

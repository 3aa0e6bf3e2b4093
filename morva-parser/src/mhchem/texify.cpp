#include "morva-parser/src/mhchem/texify.hpp"

#include <initializer_list>
#include <unordered_map>

#include "morva-parser/src/mhchem/runtime_ctx.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::texify {

namespace {

using error::MhchemError;
using Text = Result<std::string>;

enum class TexKind {
    Chemfive,
    Arrow,
    Mathrm,  // "rm", "roman numeral"
    Text,
    TrailingSpace,  // "tex-math", "1st-level escape"
    StateOfAggregation,
    StateOfAggregationSubscript,
    Frac,
    PuFrac,
    FracCe,
    Overset,
    Underset,
    Underbrace,
    Color,
    Color0,
    Bond,
    Operator,
    CommaL,
    CommaM,
    CommaS,
    Fixed,
};

struct KindEntry {
    TexKind kind;
    std::string_view fixed;  // the TeX of a kind without members
};

const std::unordered_map<std::string_view, KindEntry>& node_kinds() {
    static const std::unordered_map<std::string_view, KindEntry> kinds = {
        {"chemfive", {TexKind::Chemfive, {}}},
        {"arrow", {TexKind::Arrow, {}}},
        {"rm", {TexKind::Mathrm, {}}},
        {"roman numeral", {TexKind::Mathrm, {}}},
        {"text", {TexKind::Text, {}}},
        {"tex-math", {TexKind::TrailingSpace, {}}},
        {"1st-level escape", {TexKind::TrailingSpace, {}}},
        {"state of aggregation", {TexKind::StateOfAggregation, {}}},
        {"state of aggregation subscript", {TexKind::StateOfAggregationSubscript, {}}},
        {"frac", {TexKind::Frac, {}}},
        {"pu-frac", {TexKind::PuFrac, {}}},
        {"frac-ce", {TexKind::FracCe, {}}},
        {"overset", {TexKind::Overset, {}}},
        {"underset", {TexKind::Underset, {}}},
        {"underbrace", {TexKind::Underbrace, {}}},
        {"color", {TexKind::Color, {}}},
        {"color0", {TexKind::Color0, {}}},
        {"bond", {TexKind::Bond, {}}},
        {"operator", {TexKind::Operator, {}}},
        {"comma enumeration L", {TexKind::CommaL, {}}},
        {"comma enumeration M", {TexKind::CommaM, {}}},
        {"comma enumeration S", {TexKind::CommaS, {}}},
        {"entitySkip", {TexKind::Fixed, "~"}},
        {"pu-space-1", {TexKind::Fixed, "~"}},
        {"pu-space-2", {TexKind::Fixed, "\\mkern3mu "}},
        {"1000 separator", {TexKind::Fixed, "\\mkern2mu "}},
        {"commaDecimal", {TexKind::Fixed, "{,}"}},
        {"hyphen", {TexKind::Fixed, "\\text{-}"}},
        {"addition compound", {TexKind::Fixed, "\\,{\\cdot}\\,"}},
        {"electron dot", {TexKind::Fixed, "\\mkern1mu \\bullet\\mkern1mu "}},
        {"KV x", {TexKind::Fixed, "{\\times}"}},
        {"prime", {TexKind::Fixed, "\\prime "}},
        {"cdot", {TexKind::Fixed, "\\cdot "}},
        {"tight cdot", {TexKind::Fixed, "\\mkern1mu{\\cdot}\\mkern1mu "}},
        {"times", {TexKind::Fixed, "\\times "}},
        {"circa", {TexKind::Fixed, "{\\sim}"}},
        {"ellipsis", {TexKind::Fixed, "\\ldots "}},
        {"space", {TexKind::Fixed, " "}},
        {"^", {TexKind::Fixed, "\\uparrow "}},
        {"v", {TexKind::Fixed, "\\downarrow "}},
        {"/", {TexKind::Fixed, "/"}},
        {" / ", {TexKind::Fixed, "\\,/\\,"}},
    };
    return kinds;
}

// The first 64 characters of a text, for messages that quote input.
std::string_view first_64_chars(std::string_view text) {
    std::size_t pos = 0;
    for (int n = 0; n < 64 && pos < text.size(); ++n) {
        pos += std::max<std::size_t>(1, morva_types::utf8::sequence_length(text, pos));
    }
    return text.substr(0, std::min(pos, text.size()));
}

// Writes one node; the budget and depth of the call are at hand for every kind.
class NodeWriter {
  public:
    NodeWriter(const Node& node, const DepthHandle& depth, Charges& charges)
        : node_(node), depth_(depth), charges_(charges) {}

    Text write(const KindEntry& entry) {
        switch (entry.kind) {
            case TexKind::Fixed:
                return fixed(entry.fixed);
            case TexKind::Chemfive:
                return chemfive();
            case TexKind::Arrow:
                return arrow();
            case TexKind::Mathrm:
                return join({"\\mathrm{", text("p1"), "}"});
            case TexKind::Text:
                return text_node();
            case TexKind::TrailingSpace:
                return join({text("p1"), " "});
            case TexKind::StateOfAggregation:
                return prefixed_list("\\mskip2mu ", "p1");
            case TexKind::StateOfAggregationSubscript:
                return prefixed_list("\\mskip1mu ", "p1");
            case TexKind::Frac:
                return choice_fraction(text("p1"), text("p2"));
            case TexKind::PuFrac: {
                MHCHEM_TRY(p1, inner("p1"));
                MHCHEM_TRY(p2, inner("p2"));
                return choice_fraction(p1, p2);
            }
            case TexKind::FracCe:
                return two_lists("\\frac{", "}{", "}");
            case TexKind::Overset:
                return two_lists("\\overset{", "}{", "}");
            case TexKind::Underset:
                return two_lists("\\underset{", "}{", "}");
            case TexKind::Underbrace:
                return two_lists("\\underbrace{", "}_{", "}");
            case TexKind::Color: {
                MHCHEM_TRY(body, inner("color2"));
                return join({"{\\color{", text("color1"), "}{", body, "}}"});
            }
            case TexKind::Color0:
                return join({"\\color{", text("color"), "}"});
            case TexKind::Bond: {
                const auto tex = get_bond(text("kind_"));
                if (!tex) return error::fail("Unknown bond");
                return fixed(*tex);
            }
            case TexKind::Operator: {
                const auto tex = get_operator(text("kind_"));
                if (!tex) return error::fail("Unknown operator");
                return fixed(*tex);
            }
            case TexKind::CommaL:
                return join({"{", text("p1"), "}\\mkern6mu "});
            case TexKind::CommaM:
                return join({"{", text("p1"), "}\\mkern3mu "});
            case TexKind::CommaS:
                return join({"{", text("p1"), "}\\mkern1mu "});
        }
        return error::fail("mhchem bug T");
    }

  private:
    std::string_view text(std::string_view key) const { return node_.text(key).value_or(""); }
    Text inner(std::string_view key) const { return arr_inner(node_, key, depth_, charges_); }
    Text fixed(std::string_view tex) const {
        MHCHEM_TRY(copy, charges_.text(tex));
        return std::move(copy);
    }
    Text join(std::initializer_list<std::string_view> pieces) const {
        MHCHEM_TRY(text, charges_.joined(pieces));
        return std::move(text);
    }
    // Appends a text made from pieces, charged as one formatted text.
    error::Status add(std::string& out, std::initializer_list<std::string_view> pieces) const {
        MHCHEM_TRY(piece, charges_.joined(pieces));
        out += piece;
        return {};
    }
    error::Status add(std::string& out, std::string_view piece) const {
        MHCHEM_TRY_STATUS(charges_.append(out, piece));
        return {};
    }

    Text prefixed_list(std::string_view prefix, std::string_view key) const {
        MHCHEM_TRY(body, inner(key));
        return join({prefix, body});
    }
    Text two_lists(std::string_view open, std::string_view middle, std::string_view close) const {
        MHCHEM_TRY(p1, inner("p1"));
        MHCHEM_TRY(p2, inner("p2"));
        return join({open, p1, middle, p2, close});
    }
    Text choice_fraction(std::string_view p1, std::string_view p2) const {
        MHCHEM_TRY(c, join({"\\frac{", p1, "}{", p2, "}"}));
        return join({"\\mathchoice{\\textstyle", c, "}{", c, "}{", c, "}{", c, "}"});
    }

    Text arrow() const {
        MHCHEM_TRY(name, get_arrow(text("r")));
        MHCHEM_TRY(below, inner("rq"));
        MHCHEM_TRY(above, inner("rd"));
        std::string out;
        MHCHEM_TRY_STATUS(add(out, {"\\x", name}));
        if (!below.empty()) MHCHEM_TRY_STATUS(add(out, {"[{", below, "}]"}));
        if (above.empty()) {
            MHCHEM_TRY_STATUS(add(out, "{}"));
        } else {
            MHCHEM_TRY_STATUS(add(out, {"{", above, "}"}));
        }
        return out;
    }

    // Text with a script is set upright in math, its blanks as ties and its hyphens as text.
    Text text_node() const {
        const std::string_view p1 = text("p1");
        if (p1.find_first_of("^_") == std::string_view::npos) return join({"\\text{", p1, "}"});
        std::string t;
        std::size_t run = 0;
        for (std::size_t i = 0; i <= p1.size(); ++i) {
            if (i < p1.size() && p1[i] != ' ' && p1[i] != '-') continue;
            MHCHEM_TRY_STATUS(add(t, p1.substr(run, i - run)));
            if (i < p1.size()) MHCHEM_TRY_STATUS(add(t, p1[i] == ' ' ? "~" : "\\text{-}"));
            run = i + 1;
        }
        return join({"\\mathrm{", t, "}"});
    }

    // An amount, left scripts, the element and right scripts, each set so that scripts line
    // up across a formula whatever their neighbours' heights.
    Text chemfive() const {
        MHCHEM_TRY(a, inner("a"));
        MHCHEM_TRY(b, inner("b"));
        MHCHEM_TRY(p, inner("p"));
        MHCHEM_TRY(o, inner("o"));
        MHCHEM_TRY(q, inner("q"));
        MHCHEM_TRY(d, inner("d"));
        std::string out;
        if (!a.empty()) {
            MHCHEM_TRY(amount, signed_braced(std::move(a)));
            MHCHEM_TRY_STATUS(add(out, amount));
            MHCHEM_TRY_STATUS(add(out, "\\,"));
        }
        if (!b.empty() || !p.empty()) {
            MHCHEM_TRY_STATUS(add(out, "{\\vphantom{X}}"));
            MHCHEM_TRY_STATUS(add(out, {"^{\\hphantom{", b, "}}_{\\hphantom{", p, "}}"}));
            MHCHEM_TRY_STATUS(add(out, "{\\vphantom{X}}"));
            MHCHEM_TRY_STATUS(add(out, {"^{\\smash[t]{\\vphantom{2}}\\mathllap{", b, "}}"}));
            MHCHEM_TRY_STATUS(add(out, {"_{\\vphantom{2}\\mathllap{\\smash[t]{", p, "}}}"}));
        }
        if (!o.empty()) {
            MHCHEM_TRY(element, signed_braced(std::move(o)));
            MHCHEM_TRY_STATUS(add(out, element));
        }
        const std::string_view kind = text("dType");
        if (kind == "kv") {
            if (!d.empty() || !q.empty()) MHCHEM_TRY_STATUS(add(out, "{\\vphantom{X}}"));
            if (!d.empty()) MHCHEM_TRY_STATUS(add(out, {"^{", d, "}"}));
            if (!q.empty()) MHCHEM_TRY_STATUS(add(out, {"_{\\smash[t]{", q, "}}"}));
        } else if (kind == "oxidation") {
            if (!d.empty()) MHCHEM_TRY_STATUS(add(out, {"{\\vphantom{X}}^{", d, "}"}));
            if (!q.empty()) MHCHEM_TRY_STATUS(add(out, {"{\\vphantom{X}}_{\\smash[t]{", q, "}}"}));
        } else {
            if (!q.empty()) MHCHEM_TRY_STATUS(add(out, {"{\\vphantom{X}}_{\\smash[t]{", q, "}}"}));
            if (!d.empty()) MHCHEM_TRY_STATUS(add(out, {"{\\vphantom{X}}^{", d, "}"}));
        }
        return out;
    }

    // A text that begins with a sign, braced so the sign is no binary operator.
    Text signed_braced(std::string text) const {
        if (!text.starts_with('+') && !text.starts_with('-')) return text;
        return join({"{", text, "}"});
    }

    const Node& node_;
    const DepthHandle& depth_;
    Charges& charges_;
};

}  // namespace

Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              Charges& charges, bool guard) {
    if (nodes.empty()) {
        // As for an empty machine run: the level would be given straight back.
        if (guard && depth->depth() >= depth->limit()) {
            return error::fail(stack_safety::kRecursionLimitMessage);
        }
        return std::string();
    }
    std::optional<stack_safety::DepthGuard> level;
    if (guard) {
        auto entered = stack_safety::DepthGuard::enter(depth);
        if (!entered) return error::fail(stack_safety::kRecursionLimitMessage);
        level.emplace(std::move(*entered));
    }
    std::string res;
    bool escape = false;
    for (const Node& node : nodes) {
        if (const std::string* s = node.string()) {
            MHCHEM_TRY_STATUS(charges.append(res, *s));
            continue;
        }
        if (node.type() == "1st-level escape") escape = true;
        MHCHEM_TRY(tex, go2(node, depth, charges));
        MHCHEM_TRY_STATUS(charges.append(res, tex));
    }
    if (!inner && !escape && !res.empty()) {
        MHCHEM_TRY(braced, charges.joined({"{", res, "}"}));
        return std::move(braced);
    }
    return res;
}

Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              const ExpansionBudget& budget, bool guard) {
    Charges charges(budget);
    return go_scoped(nodes, inner, depth, charges, guard);
}

Result<std::string> go2(const Node& node, const DepthHandle& depth, Charges& charges) {
    const auto type = node.type();
    if (!type) return error::fail("texify: missing type_");
    const auto& kinds = node_kinds();
    const auto it = kinds.find(*type);
    if (it == kinds.end()) {
        return error::fail("texify: unknown type (" + std::string(first_64_chars(*type)) + ")");
    }
    return NodeWriter(node, depth, charges).write(it->second);
}

Result<std::string> go2(const Node& node, const DepthHandle& depth, const ExpansionBudget& budget) {
    Charges charges(budget);
    return go2(node, depth, charges);
}

Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              Charges& charges) {
    static const NodeList kEmpty;
    const NodeList* list = node.list(member);
    return go_scoped(list ? *list : kEmpty, true, depth, charges, true);
}

Result<std::string> arr_inner(const Node& node, std::string_view member, const DepthHandle& depth,
                              const ExpansionBudget& budget) {
    Charges charges(budget);
    return arr_inner(node, member, depth, charges);
}

std::optional<std::string_view> get_operator(std::string_view kind) {
    static const std::unordered_map<std::string_view, std::string_view> operators = {
        {"+", " {}+{} "},
        {"-", " {}-{} "},
        {"=", " {}={} "},
        {"<", " {}<{} "},
        {">", " {}>{} "},
        {"<<", " {}\\ll{} "},
        {">>", " {}\\gg{} "},
        {"\\pm", " {}\\pm{} "},
        {"\\approx", " {}\\approx{} "},
        {"$\\approx$", " {}\\approx{} "},
        {"v", " \\downarrow{} "},
        {"(v)", " \\downarrow{} "},
        {"^", " \\uparrow{} "},
        {"(^)", " \\uparrow{} "},
    };
    const auto it = operators.find(kind);
    if (it == operators.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string_view> get_bond(std::string_view kind) {
    static const std::unordered_map<std::string_view, std::string_view> bonds = {
        {"-", "{-}"},
        {"1", "{-}"},
        {"=", "{=}"},
        {"2", "{=}"},
        {"#", "{\\equiv}"},
        {"3", "{\\equiv}"},
        {"~", "{\\tripledash}"},
        {"~-", "{\\mathrlap{\\raisebox{-.1em}{$-$}}\\raisebox{.1em}{$\\tripledash$}}"},
        {"~=", "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
        {"~--",
         "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
        {"-~-",
         "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$-$}}\\tripledash}"},
        {"...", "{{\\cdot}{\\cdot}{\\cdot}}"},
        {"....", "{{\\cdot}{\\cdot}{\\cdot}{\\cdot}}"},
        {"->", "{\\rightarrow}"},
        {"<-", "{\\leftarrow}"},
        {"<", "{<}"},
        {">", "{>}"},
    };
    const auto it = bonds.find(kind);
    if (it == bonds.end()) return std::nullopt;
    return it->second;
}

Result<std::string_view> get_arrow(std::string_view arrow) {
    static const std::unordered_map<std::string_view, std::string_view> arrows = {
        {"->", "rightarrow"},         {"\u2192", "rightarrow"},        {"\u27F6", "rightarrow"},
        {"<-", "leftarrow"},          {"<->", "leftrightarrow"},       {"<-->", "rightleftarrows"},
        {"<=>", "rightleftharpoons"}, {"\u21CC", "rightleftharpoons"}, {"<=>>", "rightequilibrium"},
        {"<<=>", "leftequilibrium"},
    };
    const auto it = arrows.find(arrow);
    if (it == arrows.end()) {
        return error::fail("unknown arrow " + std::string(first_64_chars(arrow)));
    }
    return it->second;
}

}  // namespace morva_parser::mhchem::texify

#include "morva-parser/src/mhchem/texify.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morva-parser/src/mhchem/runtime_ctx.hpp"
#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::texify {

namespace {

using error::MhchemError;
using expansion_budget::Cost;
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
    std::string_view type;
    TexKind kind;
    std::string_view fixed;  // the TeX of a kind without members
};

// What the writer makes of each kind, in the order of NodeKind.
constexpr std::array<KindEntry, kListedKinds> kKinds = {{
    {"chemfive", TexKind::Chemfive, {}},
    {"arrow", TexKind::Arrow, {}},
    {"rm", TexKind::Mathrm, {}},
    {"roman numeral", TexKind::Mathrm, {}},
    {"text", TexKind::Text, {}},
    {"tex-math", TexKind::TrailingSpace, {}},
    {"1st-level escape", TexKind::TrailingSpace, {}},
    {"state of aggregation", TexKind::StateOfAggregation, {}},
    {"state of aggregation subscript", TexKind::StateOfAggregationSubscript, {}},
    {"frac", TexKind::Frac, {}},
    {"pu-frac", TexKind::PuFrac, {}},
    {"frac-ce", TexKind::FracCe, {}},
    {"overset", TexKind::Overset, {}},
    {"underset", TexKind::Underset, {}},
    {"underbrace", TexKind::Underbrace, {}},
    {"color", TexKind::Color, {}},
    {"color0", TexKind::Color0, {}},
    {"bond", TexKind::Bond, {}},
    {"operator", TexKind::Operator, {}},
    {"comma enumeration L", TexKind::CommaL, {}},
    {"comma enumeration M", TexKind::CommaM, {}},
    {"comma enumeration S", TexKind::CommaS, {}},
    {"entitySkip", TexKind::Fixed, "~"},
    {"pu-space-1", TexKind::Fixed, "~"},
    {"pu-space-2", TexKind::Fixed, "\\mkern3mu "},
    {"1000 separator", TexKind::Fixed, "\\mkern2mu "},
    {"commaDecimal", TexKind::Fixed, "{,}"},
    {"hyphen", TexKind::Fixed, "\\text{-}"},
    {"addition compound", TexKind::Fixed, "\\,{\\cdot}\\,"},
    {"electron dot", TexKind::Fixed, "\\mkern1mu \\bullet\\mkern1mu "},
    {"KV x", TexKind::Fixed, "{\\times}"},
    {"prime", TexKind::Fixed, "\\prime "},
    {"cdot", TexKind::Fixed, "\\cdot "},
    {"tight cdot", TexKind::Fixed, "\\mkern1mu{\\cdot}\\mkern1mu "},
    {"times", TexKind::Fixed, "\\times "},
    {"circa", TexKind::Fixed, "{\\sim}"},
    {"ellipsis", TexKind::Fixed, "\\ldots "},
    {"space", TexKind::Fixed, " "},
    {"^", TexKind::Fixed, "\\uparrow "},
    {"v", TexKind::Fixed, "\\downarrow "},
    {"/", TexKind::Fixed, "/"},
    {" / ", TexKind::Fixed, "\\,/\\,"},
}};

constexpr bool kinds_in_order() {
    for (std::size_t i = 0; i < kListedKinds; ++i) {
        if (kKinds[i].type != kNodeKindNames[i]) return false;
    }
    return true;
}
static_assert(kinds_in_order(), "the writer's kinds follow NodeKind");
// write_upright_now writes an "rm" node as the writer of its kind does.
static_assert(kKinds[static_cast<std::size_t>(NodeKind::Rm)].kind == TexKind::Mathrm);

// The first 64 characters of a text, for messages that quote input.
std::string_view first_64_chars(std::string_view text) {
    std::size_t pos = 0;
    for (int n = 0; n < 64 && pos < text.size(); ++n) {
        pos += std::max<std::size_t>(1, morva_types::utf8::sequence_length(text, pos));
    }
    return text.substr(0, std::min(pos, text.size()));
}

error::Status write_list(const NodeList& nodes, bool inner, const DepthHandle& depth,
                         Charges& charges, bool guard, std::string& res);

// About what a node of a list writes, to make room for the whole TeX at once.
constexpr std::size_t kBytesPerNode = 40;
// About what a formula writes with its scripts.
constexpr std::size_t kBytesPerFormula = 64;

// What a guarded list that is empty answers: as for an empty machine run, the level it would
// take would be given straight back, so only the limit is tested.
error::Status empty_list_level(const DepthHandle& depth) {
    if (depth->depth() >= depth->limit()) return error::fail(stack_safety::kRecursionLimitMessage);
    return {};
}

// What writing the nodes made during a conversion's first run charges, counted while they are
// written as they are made, to be charged when the list that holds them is written.
struct ByteCount {
    std::uint64_t bytes = 0;
    error::Status charge(const Cost& cost, std::string_view) {
        bytes += cost.bytes;
        return {};
    }
};

// The length of a snippet of the TeX, and its copy to `at`, which moves past it: a literal's
// without its terminating null, as a constant.
template <std::size_t N>
constexpr std::size_t snippet_size(const char (&)[N]) {
    return N - 1;
}
inline std::size_t snippet_size(std::string_view snippet) {
    return snippet.size();
}
template <std::size_t N>
void copy_snippet(char*& at, const char (&snippet)[N]) {
    std::memcpy(at, snippet, N - 1);
    at += N - 1;
}
inline void copy_snippet(char*& at, std::string_view snippet) {
    std::memcpy(at, snippet.data(), snippet.size());
    at += snippet.size();
}

// Writes the TeX at the end of a text in snippets, each charged as the text operation that makes
// it, to the conversion's charges or to a count.
template <class Sink>
class TexWriter {
  public:
    TexWriter(Sink& sink, std::string& out) : sink_(sink), out_(out) {}

    error::Status charge(std::uint64_t bytes, std::string_view site) const {
        MHCHEM_TRY_STATUS(sink_.charge(Cost{0, bytes, 0}, site));
        return {};
    }
    // A fixed text, copied ("text copy").
    error::Status fixed(std::string_view tex) const {
        MHCHEM_TRY_STATUS(charge(tex.size(), "text copy"));
        out_ += tex;
        return {};
    }
    // Snippets formatted into one text ("formatted text"). Grown once and written snippet by
    // snippet, without a check of room for each; a literal snippet is copied as a constant. The
    // size handed to the writer can be the new capacity (libstdc++ 12), so the place and the length
    // are the ones asked for.
    template <class... Snippet>
    error::Status put(const Snippet&... snippets) const {
        const std::size_t total = (snippet_size(snippets) + ...);
        MHCHEM_TRY_STATUS(charge(total, "formatted text"));
        const std::size_t start = out_.size();
        out_.resize_and_overwrite(start + total, [&](char* text, std::size_t) {
            char* at = text + start;
            (copy_snippet(at, snippets), ...);
            return start + total;
        });
        return {};
    }
    // A snippet appended to the text ("text append").
    error::Status append(std::string_view snippet) const {
        MHCHEM_TRY_STATUS(charge(snippet.size(), "text append"));
        out_ += snippet;
        return {};
    }
    // Appends a text, braced first when it begins with a sign so that the sign is no binary
    // operator.
    error::Status append_signed_braced(std::string_view text) const {
        if (!text.starts_with('+') && !text.starts_with('-')) return append(text);
        MHCHEM_TRY_STATUS(charge(text.size() + 2, "formatted text"));
        MHCHEM_TRY_STATUS(charge(text.size() + 2, "text append"));
        out_ += '{';
        out_ += text;
        out_ += '}';
        return {};
    }

  private:
    Sink& sink_;
    std::string& out_;
};

// The kinds written as their "p1" text between two fixed texts.
struct Wrapping {
    std::string_view open;
    std::string_view close;
};
constexpr std::optional<Wrapping> wrapping_of(TexKind kind) {
    switch (kind) {
        case TexKind::Mathrm:
            return Wrapping{kUprightOpen, kUprightClose};
        case TexKind::TrailingSpace:
            return Wrapping{"", " "};
        case TexKind::CommaL:
            return Wrapping{"{", "}\\mkern6mu "};
        case TexKind::CommaM:
            return Wrapping{"{", "}\\mkern3mu "};
        case TexKind::CommaS:
            return Wrapping{"{", "}\\mkern1mu "};
        default:
            return std::nullopt;
    }
}

// An amount, left scripts, the element and right scripts ("a", "b", "p", "o", "q", "d"), each set
// so that scripts line up across a formula whatever their neighbours' heights; `kind` is the
// formula's "dType".
template <class Sink>
error::Status write_chemfive(const TexWriter<Sink>& w, const std::array<std::string_view, 6>& parts,
                             std::string_view kind) {
    const auto [a, b, p, o, q, d] = parts;
    if (!a.empty()) {
        MHCHEM_TRY_STATUS(w.append_signed_braced(a));
        MHCHEM_TRY_STATUS(w.append("\\,"));
    }
    if (!b.empty() || !p.empty()) {
        MHCHEM_TRY_STATUS(w.append("{\\vphantom{X}}"));
        MHCHEM_TRY_STATUS(w.put("^{\\hphantom{", b, "}}_{\\hphantom{", p, "}}"));
        MHCHEM_TRY_STATUS(w.append("{\\vphantom{X}}"));
        MHCHEM_TRY_STATUS(w.put("^{\\smash[t]{\\vphantom{2}}\\mathllap{", b, "}}"));
        MHCHEM_TRY_STATUS(w.put("_{\\vphantom{2}\\mathllap{\\smash[t]{", p, "}}}"));
    }
    if (!o.empty()) MHCHEM_TRY_STATUS(w.append_signed_braced(o));
    if (kind == "kv") {
        if (!d.empty() || !q.empty()) MHCHEM_TRY_STATUS(w.append("{\\vphantom{X}}"));
        if (!d.empty()) MHCHEM_TRY_STATUS(w.put("^{", d, "}"));
        if (!q.empty()) MHCHEM_TRY_STATUS(w.put("_{\\smash[t]{", q, "}}"));
    } else if (kind == "oxidation") {
        if (!d.empty()) MHCHEM_TRY_STATUS(w.put("{\\vphantom{X}}^{", d, "}"));
        if (!q.empty()) MHCHEM_TRY_STATUS(w.put("{\\vphantom{X}}_{\\smash[t]{", q, "}}"));
    } else {
        if (!q.empty()) MHCHEM_TRY_STATUS(w.put("{\\vphantom{X}}_{\\smash[t]{", q, "}}"));
        if (!d.empty()) MHCHEM_TRY_STATUS(w.put("{\\vphantom{X}}^{", d, "}"));
    }
    return {};
}

// What stands before the list of a state of aggregation.
constexpr std::string_view aggregation_prefix(TexKind kind) {
    return kind == TexKind::StateOfAggregation ? "\\mskip2mu " : "\\mskip1mu ";
}

// An arrow of the name that follows "\\x", with the TeX above and below it.
template <class Sink>
error::Status write_arrow(const TexWriter<Sink>& w, std::string_view name, std::string_view above,
                          std::string_view below) {
    MHCHEM_TRY_STATUS(w.put("\\x", name));
    if (!below.empty()) MHCHEM_TRY_STATUS(w.put("[{", below, "}]"));
    if (above.empty()) return w.append("{}");
    return w.put("{", above, "}");
}

// Writes one node at the end of a text, charging what writing it as a text of its own would
// charge; the budget and depth of the call are at hand for every kind.
class NodeWriter {
  public:
    NodeWriter(const Node& node, const DepthHandle& depth, Charges& charges, std::string& out)
        : node_(node), depth_(depth), charges_(charges), writer_(charges, out) {}

    error::Status write(const KindEntry& entry) {
        switch (entry.kind) {
            case TexKind::Fixed:
                return fixed(entry.fixed);
            case TexKind::Chemfive:
                return chemfive();
            case TexKind::Arrow:
                return arrow();
            case TexKind::Text:
                return text_node();
            case TexKind::StateOfAggregation:
            case TexKind::StateOfAggregationSubscript:
                return prefixed_list(aggregation_prefix(entry.kind), "p1");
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
                return put("{\\color{", text("color1"), "}{", body, "}}");
            }
            case TexKind::Color0:
                return put("\\color{", text("color"), "}");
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
            case TexKind::Mathrm:
            case TexKind::TrailingSpace:
            case TexKind::CommaL:
            case TexKind::CommaM:
            case TexKind::CommaS: {
                const Wrapping wrap = *wrapping_of(entry.kind);
                return put(wrap.open, text("p1"), wrap.close);
            }
        }
        return error::fail("mhchem bug T");
    }

  private:
    std::string_view text(std::string_view key) const { return node_.text(key).value_or(""); }
    Text inner(std::string_view key) const { return arr_inner(node_, key, depth_, charges_); }
    // The TeX of a member's list into `out` (empty), as `arr_inner` writes it; a missing list
    // writes as empty.
    error::Status inner(const NodeList* list, std::string& out) const {
        // Most parts of a formula are empty.
        if (!list || list->empty()) return empty_list_level(depth_);
        return write_list(*list, true, depth_, charges_, true, out);
    }

    // The six lists of a formula node ("a", "b", "p", "o", "q", "d", in that order) and its
    // "dType" text, found in one walk over its members instead of one lookup each. A member
    // that holds the other kind of value counts as missing, as in a lookup.
    struct ChemfiveMembers {
        std::array<const NodeList*, 6> lists{};
        std::string_view kind;
    };
    // The place of a part's one-letter key in "abpoqd"; none for another letter.
    static std::optional<std::size_t> part_index(char key) {
        switch (key) {
            case 'a':
                return 0;
            case 'b':
                return 1;
            case 'p':
                return 2;
            case 'o':
                return 3;
            case 'q':
                return 4;
            case 'd':
                return 5;
            default:
                return std::nullopt;
        }
    }
    ChemfiveMembers chemfive_members() const {
        ChemfiveMembers found;
        std::array<bool, 6> seen{};
        bool kind_seen = false;
        for (const Member& m : *node_.members()) {
            if (m.key.size() == 1) {
                const std::optional<std::size_t> part = part_index(m.key[0]);
                if (!part || seen[*part]) continue;
                const std::size_t i = *part;
                seen[i] = true;  // the first member of a key is the one a lookup finds
                found.lists[i] = std::get_if<NodeList>(&m.value);
            } else if (!kind_seen && same_key(m.key, "dType")) {
                kind_seen = true;
                if (const auto* s = std::get_if<std::string>(&m.value)) found.kind = *s;
            }
        }
        return found;
    }

    // The snippets of the output, charged to the conversion.
    error::Status fixed(std::string_view tex) const { return writer_.fixed(tex); }
    template <class... Snippet>
    error::Status put(const Snippet&... snippets) const {
        return writer_.put(snippets...);
    }
    error::Status append(std::string_view snippet) const { return writer_.append(snippet); }

    error::Status prefixed_list(std::string_view prefix, std::string_view key) const {
        MHCHEM_TRY(body, inner(key));
        return put(prefix, body);
    }
    error::Status two_lists(std::string_view open, std::string_view middle,
                            std::string_view close) const {
        MHCHEM_TRY(p1, inner("p1"));
        MHCHEM_TRY(p2, inner("p2"));
        return put(open, p1, middle, p2, close);
    }
    error::Status choice_fraction(std::string_view p1, std::string_view p2) const {
        MHCHEM_TRY(c, charges_.joined({"\\frac{", p1, "}{", p2, "}"}));
        return put("\\mathchoice{\\textstyle", c, "}{", c, "}{", c, "}{", c, "}");
    }

    error::Status arrow() const {
        MHCHEM_TRY(name, get_arrow(text("r")));
        MHCHEM_TRY(below, inner("rq"));
        MHCHEM_TRY(above, inner("rd"));
        return write_arrow(writer_, name, above, below);
    }

    // Text with a script is set upright in math, its blanks as ties and its hyphens as text.
    error::Status text_node() const {
        const std::string_view p1 = text("p1");
        if (p1.find_first_of("^_") == std::string_view::npos) return put("\\text{", p1, "}");
        std::string t;
        std::size_t run = 0;
        for (std::size_t i = 0; i <= p1.size(); ++i) {
            if (i < p1.size() && p1[i] != ' ' && p1[i] != '-') continue;
            MHCHEM_TRY_STATUS(charges_.append(t, p1.substr(run, i - run)));
            if (i < p1.size())
                MHCHEM_TRY_STATUS(charges_.append(t, p1[i] == ' ' ? "~" : "\\text{-}"));
            run = i + 1;
        }
        return put("\\mathrm{", t, "}");
    }

    error::Status chemfive() const {
        const ChemfiveMembers members = chemfive_members();
        std::array<std::string, 6> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            MHCHEM_TRY_STATUS(inner(members.lists[i], texts[i]));
        }
        return write_chemfive(writer_, {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]},
                              members.kind);
    }

    const Node& node_;
    const DepthHandle& depth_;
    Charges& charges_;
    TexWriter<Charges> writer_;
};

// Appends the TeX of one node to `out`, charged as `go2` charges it.
error::Status write_node(const Node& node, const DepthHandle& depth, Charges& charges,
                         std::string& out) {
    const NodeKind kind = node.writer_kind();
    // Written nodes are copied by the list that holds them.
    if (kind == NodeKind::Written) [[unlikely]]
        return error::fail("mhchem bug W");
    if (kind == NodeKind::Unlisted) [[unlikely]] {
        const auto type = node.type();
        if (!type) return error::fail("texify: missing type_");
        return error::fail("texify: unknown type (" + std::string(first_64_chars(*type)) + ")");
    }
    return NodeWriter(node, depth, charges, out).write(kKinds[static_cast<std::size_t>(kind)]);
}

// The TeX of nodes written as they were made, with what writing them would have charged here.
// When writing them here would have run out of depth levels, or their charge is too large to
// have been kept, the conversion's first run is given up: its second run makes and writes every
// node, and fails where it should.
error::Status charge_written(const Node& node, const DepthHandle& depth, Charges& charges) {
    if (node.written_cost == Node::kWrittenCostTooLarge ||
        depth->depth() + node.written_levels > depth->limit()) [[unlikely]] {
        if (!charges.give_up_tally()) return error::fail("mhchem bug W");
        return error::fail("mhchem: written nodes given up");
    }
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, node.written_cost, 0}, "text append"));
    return {};
}
error::Status copy_written(const Node& node, const DepthHandle& depth, Charges& charges,
                           std::string& res) {
    MHCHEM_TRY_STATUS(charge_written(node, depth, charges));
    res += std::get<std::string>(node.value);
    return {};
}

// The text of a list written into `res`, which starts empty: the caller keeps the text where
// it is used instead of having it moved out of a result.
error::Status write_list(const NodeList& nodes, bool inner, const DepthHandle& depth,
                         Charges& charges, bool guard, std::string& res) {
    if (nodes.empty()) return guard ? empty_list_level(depth) : error::Status();
    std::optional<stack_safety::DepthGuard> level;
    if (guard) {
        auto entered = stack_safety::DepthGuard::enter(depth);
        if (!entered) return error::fail(stack_safety::kRecursionLimitMessage);
        level.emplace(std::move(*entered));
    }
    if (!inner) {
        // The whole TeX: room for it at once, and its opening brace first, taken back below
        // when it is not wanted, instead of moving the whole text to put it in front.
        res.reserve(kBytesPerNode * nodes.size() + 2);
        res += '{';
    }
    bool escape = false;
    for (const Node& node : nodes) {
        if (const std::string* str = node.string()) {
            MHCHEM_TRY_STATUS(charges.append(res, *str));
            continue;
        }
        if (node.listed == NodeKind::Written) {
            MHCHEM_TRY_STATUS(copy_written(node, depth, charges, res));
            continue;
        }
        if (node.writer_kind() == NodeKind::FirstLevelEscape) escape = true;
        // Written in place: the charge for appending it follows the node's own charges, as
        // when the node's text is made first and then appended.
        const std::size_t before = res.size();
        MHCHEM_TRY_STATUS(write_node(node, depth, charges, res));
        MHCHEM_TRY_STATUS(charges.charge(Cost{0, res.size() - before, 0}, "text append"));
    }
    if (inner) return {};
    if (escape || res.size() == 1) {
        res.erase(0, 1);  // no braces around an escape or around nothing
        return {};
    }
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, res.size() + 1, 0}, "formatted text"));
    res += '}';
    return {};
}

// Appends `p1` between the fixed texts of a kind written so, the fixed texts copied as
// constants.
template <TexKind kKind>
void write_wrapped(std::string& tex, std::string_view p1) {
    static constexpr Wrapping kWrap = *wrapping_of(kKind);
    const std::size_t start = tex.size();
    const std::size_t end = start + kWrap.open.size() + p1.size() + kWrap.close.size();
    tex.resize_and_overwrite(end, [&](char* text, std::size_t) {
        char* at = text + start;
        std::memcpy(at, kWrap.open.data(), kWrap.open.size());
        at += kWrap.open.size();
        std::memcpy(at, p1.data(), p1.size());
        at += p1.size();
        std::memcpy(at, kWrap.close.data(), kWrap.close.size());
        return end;
    });
}

WrittenTo written_to(Node& node) {
    return {std::get<std::string>(node.value), node.written_cost, node.written_levels,
            node.written_nodes};
}

void add_written(Node& written, std::uint64_t cost, std::uint64_t levels) {
    add_written(written_to(written), cost, levels);
}

// A node of a kind written as a fixed text or as its "p1" between two.
void write_kind(const WrittenTo& written, NodeKind kind, std::string_view p1) {
    const KindEntry& entry = kKinds[static_cast<std::size_t>(kind)];
    std::string& tex = written.tex;
    const std::size_t before = tex.size();
    switch (entry.kind) {
        case TexKind::Mathrm:
            write_wrapped<TexKind::Mathrm>(tex, p1);
            break;
        case TexKind::TrailingSpace:
            write_wrapped<TexKind::TrailingSpace>(tex, p1);
            break;
        case TexKind::CommaL:
            write_wrapped<TexKind::CommaL>(tex, p1);
            break;
        case TexKind::CommaM:
            write_wrapped<TexKind::CommaM>(tex, p1);
            break;
        case TexKind::CommaS:
            write_wrapped<TexKind::CommaS>(tex, p1);
            break;
        default:
            tex += entry.fixed;
            break;
    }
    // The node's own text is charged as it is made, fixed or formatted, and then as it is
    // appended to the list's.
    add_written(written, 2 * (tex.size() - before), 0);
}

// The TeX and the charge of a list of written nodes, as a guarded inner list writes it; false
// when it holds another node. The TeX of a list of one node is its text; of more, joined in
// `joined`.
bool written_list(const NodeList& list, std::string_view& tex, std::string& joined,
                  std::uint64_t& cost, std::uint64_t& levels) {
    for (const Node& node : list) {
        if (node.listed != NodeKind::Written) return false;
        cost += node.written_cost;  // a cost too large to keep stays one
        levels = std::max<std::uint64_t>(levels, node.written_levels);
    }
    if (list.size() == 1) {
        tex = std::get<std::string>(list[0].value);
    } else if (list.size() > 1) {
        for (const Node& node : list) joined += std::get<std::string>(node.value);
        tex = joined;
    }
    return true;
}

}  // namespace

Node& written_tail(NodeList& out) {
    if (!out.empty() && out.back().listed == NodeKind::Written) return out.back();
    if (out.capacity() == 0) out.reserve(4);
    Node& written = out.emplace_back();
    written.kind = "written";
    written.has_kind = true;
    written.listed = NodeKind::Written;
    return written;
}

void write_text_now(NodeList& out, std::string_view text) {
    write_text_now(written_to(written_tail(out)), text);
}

bool writes_now(NodeKind kind) {
    static constexpr std::array<bool, kListedKinds> kNow = [] {
        std::array<bool, kListedKinds> now{};
        for (std::size_t i = 0; i < kListedKinds; ++i) {
            const TexKind tex = kKinds[i].kind;
            now[i] = tex == TexKind::Fixed || wrapping_of(tex).has_value();
        }
        // An escape is told apart in the list that holds it.
        now[static_cast<std::size_t>(NodeKind::FirstLevelEscape)] = false;
        return now;
    }();
    return kind < NodeKind::Unlisted && kNow[static_cast<std::size_t>(kind)];
}

void write_now(NodeList& out, NodeKind kind, std::string_view p1) {
    write_kind(written_to(written_tail(out)), kind, p1);
}

bool writes_arrow_now(std::string_view arrow, const NodeList& above, const NodeList& below) {
    const auto written = [](const NodeList& list) {
        return std::all_of(list.begin(), list.end(),
                           [](const Node& node) { return node.listed == NodeKind::Written; });
    };
    return written(above) && written(below) && get_arrow(arrow).has_value();
}

void write_arrow_now(NodeList& out, std::string_view arrow, const NodeList& above,
                     const NodeList& below) {
    std::string_view above_tex, below_tex;
    std::string above_joined, below_joined;
    std::uint64_t cost = 0;
    std::uint64_t levels = 0;
    (void)written_list(above, above_tex, above_joined, cost, levels);
    (void)written_list(below, below_tex, below_joined, cost, levels);
    Node& written = written_tail(out);
    std::string& tex = std::get<std::string>(written.value);
    const std::size_t before = tex.size();
    ByteCount count;
    (void)write_arrow(TexWriter<ByteCount>(count, tex), *get_arrow(arrow), above_tex, below_tex);
    // Each label is a guarded list: a level, and the levels of its nodes below it.
    add_written(written, cost + count.bytes + (tex.size() - before), levels + 1);
}

std::optional<std::string_view> sign_tex(NodeKind kind, std::string_view sign) {
    if (kind == NodeKind::Bond) return get_bond(sign);
    if (kind == NodeKind::Operator) return get_operator(sign);
    return std::nullopt;
}

void append_nodes(NodeList& out, NodeList& nodes) {
    for (Node& node : nodes) {
        if (node.listed != NodeKind::Written || out.empty() ||
            out.back().listed != NodeKind::Written) {
            out.push_back(std::move(node));
            continue;
        }
        Node& tail = out.back();
        std::get<std::string>(tail.value) += std::get<std::string>(node.value);
        const std::uint64_t cost = std::uint64_t{tail.written_cost} + node.written_cost;
        tail.written_cost = cost < Node::kWrittenCostTooLarge ? static_cast<std::uint32_t>(cost)
                                                              : Node::kWrittenCostTooLarge;
        tail.written_levels = std::max(tail.written_levels, node.written_levels);
        tail.written_nodes = static_cast<std::uint8_t>(
            std::min<unsigned>(unsigned{tail.written_nodes} + node.written_nodes, UINT8_MAX));
    }
    nodes.clear();
}

void write_fixed_now(NodeList& out, std::string_view tex) {
    Node& written = written_tail(out);
    std::get<std::string>(written.value) += tex;
    // Copied as the node is written, then appended to the list's text.
    add_written(written, 2 * tex.size(), 0);
}

void FormulaParts::take_others(std::size_t i, NodeList& list) {
    std::string_view tex;
    std::string joined;
    std::uint64_t cost = 0;
    std::uint64_t levels = 0;
    if (!others_ && written_list(list, tex, joined, cost, levels)) {
        // Written nodes in a row that were not made one.
        tex_ += tex;
        costs_[i] =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(cost, Node::kWrittenCostTooLarge));
        levels_[i] = static_cast<std::uint8_t>(levels);
        nodes_[i] = static_cast<std::uint8_t>(std::min<std::size_t>(node_count(list), UINT8_MAX));
        list.clear();
        return;
    }
    if (!others_) others_ = std::make_unique<std::array<NodeList, kCount>>();
    (*others_)[i] = std::move(list);
    list = NodeList();
}

NodeList FormulaParts::list(std::size_t i) && {
    if (others_ && !(*others_)[i].empty()) return std::move((*others_)[i]);
    NodeList nodes;
    if (nodes_[i] == 0) return nodes;
    Node& written = written_tail(nodes);
    written.value = std::string(text(i));
    written.written_cost = costs_[i];
    written.written_levels = levels_[i];
    written.written_nodes = nodes_[i];
    return nodes;
}

bool write_chemfive_now(NodeList& out, const FormulaParts& parts, std::string_view kind) {
    if (!parts.all_written()) return false;
    std::array<std::string_view, FormulaParts::kCount> texts;
    std::uint64_t cost = 0;
    std::uint64_t levels = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = parts.text(i);
        cost += parts.costs_[i];
        levels = std::max<std::uint64_t>(levels, parts.levels_[i]);
    }
    Node& written = written_tail(out);
    std::string& tex = std::get<std::string>(written.value);
    const std::size_t before = tex.size();
    // A formula writes some dozens of bytes: room for a few at once, rather than growing the
    // text snippet by snippet.
    if (tex.capacity() - before < kBytesPerFormula) tex.reserve(before + 2 * kBytesPerFormula);
    ByteCount count;
    (void)write_chemfive(TexWriter<ByteCount>(count, tex), texts, kind);
    // Each part is a guarded list: a level, and the levels of its nodes below it.
    add_written(written, cost + count.bytes + (tex.size() - before), levels + 1);
    return true;
}

bool write_prefixed_now(NodeList& out, NodeKind kind, const FormulaParts& parts) {
    if (!parts.all_written()) return false;
    const std::string_view prefix = aggregation_prefix(kKinds[static_cast<std::size_t>(kind)].kind);
    Node& written = written_tail(out);
    std::string& tex = std::get<std::string>(written.value);
    const std::size_t before = tex.size();
    ByteCount count;
    (void)TexWriter<ByteCount>(count, tex).put(prefix, parts.text(0));
    // The list is a guarded list: a level, and the levels of its nodes below it.
    add_written(written, parts.costs_[0] + count.bytes + (tex.size() - before),
                std::uint64_t{parts.levels_[0]} + 1);
    return true;
}

Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              Charges& charges, bool guard) {
    std::string res;
    MHCHEM_TRY_STATUS(write_list(nodes, inner, depth, charges, guard, res));
    return res;
}

Result<std::string> go_whole(NodeList& nodes, const DepthHandle& depth, Charges& charges) {
    if (nodes.size() != 1 || nodes[0].listed != NodeKind::Written) {
        return go_scoped(nodes, false, depth, charges, false);
    }
    // The whole TeX written as it was made: its text, braced as write_list braces it.
    MHCHEM_TRY_STATUS(charge_written(nodes[0], depth, charges));
    std::string tex = std::move(std::get<std::string>(nodes[0].value));
    if (tex.empty()) return tex;
    MHCHEM_TRY_STATUS(charges.charge(Cost{0, tex.size() + 2, 0}, "formatted text"));
    tex.insert(tex.begin(), '{');
    tex += '}';
    return tex;
}

Result<std::string> go_scoped(const NodeList& nodes, bool inner, const DepthHandle& depth,
                              const ExpansionBudget& budget, bool guard) {
    Charges charges(budget);
    return go_scoped(nodes, inner, depth, charges, guard);
}

Result<std::string> go2(const Node& node, const DepthHandle& depth, Charges& charges) {
    std::string out;
    MHCHEM_TRY_STATUS(write_node(node, depth, charges, out));
    return out;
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

namespace {

// A key and its TeX, in the small tables below, which are searched in order: the key's length
// and first byte answer most tries before its text is compared.
struct KeyedTex {
    std::string_view key;
    std::string_view tex;
};

template <std::size_t N>
std::optional<std::string_view> find_tex(const std::array<KeyedTex, N>& table,
                                         std::string_view key) {
    if (key.empty()) return std::nullopt;
    for (const KeyedTex& entry : table) {
        if (entry.key.size() == key.size() && entry.key[0] == key[0] && entry.key == key) {
            return entry.tex;
        }
    }
    return std::nullopt;
}

constexpr std::array<KeyedTex, 14> kOperators{{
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
}};

constexpr std::array<KeyedTex, 17> kBonds{{
    {"-", "{-}"},
    {"1", "{-}"},
    {"=", "{=}"},
    {"2", "{=}"},
    {"#", "{\\equiv}"},
    {"3", "{\\equiv}"},
    {"~", "{\\tripledash}"},
    {"~-", "{\\mathrlap{\\raisebox{-.1em}{$-$}}\\raisebox{.1em}{$\\tripledash$}}"},
    {"~=", "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
    {"~--", "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
    {"-~-", "{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$-$}}\\tripledash}"},
    {"...", "{{\\cdot}{\\cdot}{\\cdot}}"},
    {"....", "{{\\cdot}{\\cdot}{\\cdot}{\\cdot}}"},
    {"->", "{\\rightarrow}"},
    {"<-", "{\\leftarrow}"},
    {"<", "{<}"},
    {">", "{>}"},
}};

constexpr std::array<KeyedTex, 10> kArrows{{
    {"->", "rightarrow"},
    {"\u2192", "rightarrow"},
    {"\u27F6", "rightarrow"},
    {"<-", "leftarrow"},
    {"<->", "leftrightarrow"},
    {"<-->", "rightleftarrows"},
    {"<=>", "rightleftharpoons"},
    {"\u21CC", "rightleftharpoons"},
    {"<=>>", "rightequilibrium"},
    {"<<=>", "leftequilibrium"},
}};

}  // namespace

std::optional<std::string_view> get_operator(std::string_view kind) {
    return find_tex(kOperators, kind);
}

std::optional<std::string_view> get_bond(std::string_view kind) {
    return find_tex(kBonds, kind);
}

Result<std::string_view> get_arrow(std::string_view arrow) {
    if (const auto name = find_tex(kArrows, arrow)) return *name;
    return error::fail("unknown arrow " + std::string(first_64_chars(arrow)));
}

}  // namespace morva_parser::mhchem::texify

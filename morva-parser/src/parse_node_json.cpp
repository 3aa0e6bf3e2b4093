// The compact JSON form of the parse tree, fixed to the byte (key order, which absent values are
// left out and which are written as null, the number format), so that equal trees always give
// equal texts.

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parse_node {

namespace {

constexpr char kHex[] = "0123456789abcdef";

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void node(const ParseNode& n) {
        out_ += "{\"type\":\"";
        out_ += n.type_name();
        out_ += "\",\"mode\":\"";
        out_ += mode_name(n.mode);
        out_ += '"';
        n.visit([this](const auto& kind) { fields(kind); });
        if (n.loc) {
            key("loc");
            out_ += "{\"start\":";
            unsigned_number(n.loc->start);
            out_ += ",\"end\":";
            unsigned_number(n.loc->end);
            out_ += '}';
        }
        out_ += '}';
    }

    void list(const NodeList& nodes) {
        out_ += '[';
        bool first = true;
        for (const ParseNode& n : nodes) {
            if (!first) out_ += ',';
            first = false;
            node(n);
        }
        out_ += ']';
    }

  private:
    // Every key of a node object follows "type", so it always takes a separator.
    void key(std::string_view k) {
        out_ += ",\"";
        out_ += k;
        out_ += "\":";
    }

    void string(std::string_view s) {
        out_ += '"';
        std::size_t run = 0;  // start of the pending run of characters written unchanged
        for (std::size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(s.data() + run, i - run);
            run = i + 1;
            switch (c) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                default:
                    out_ += "\\u00";
                    out_ += kHex[c >> 4];
                    out_ += kHex[c & 0xF];
            }
        }
        out_.append(s.data() + run, s.size() - run);
        out_ += '"';
    }

    void boolean(bool b) { out_ += b ? "true" : "false"; }

    void unsigned_number(std::uint64_t v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }

    void number(double v) { write_json_number(v, out_); }

    void measurement(const Measurement& m) {
        out_ += "{\"number\":";
        number(m.number);
        out_ += ",\"unit\":";
        string(m.unit);
        out_ += '}';
    }

    void str_field(std::string_view k, std::string_view v) {
        key(k);
        string(v);
    }
    void bool_field(std::string_view k, bool v) {
        key(k);
        boolean(v);
    }
    void opt_bool_field(std::string_view k, const std::optional<bool>& v) {
        if (v) bool_field(k, *v);
    }
    void opt_str_field(std::string_view k, const std::optional<std::string>& v) {
        if (v) str_field(k, *v);
    }
    void node_field(std::string_view k, const NodeBox& v) {
        key(k);
        node(*v);
    }
    void opt_node_field(std::string_view k, const OptNode& v) {
        if (v) {
            key(k);
            node(*v);
        }
    }
    void list_field(std::string_view k, const NodeList& v) {
        key(k);
        list(v);
    }
    void opt_list_field(std::string_view k, const std::optional<NodeList>& v) {
        if (v) list_field(k, *v);
    }
    void measurement_field(std::string_view k, const Measurement& v) {
        key(k);
        measurement(v);
    }
    void opt_measurement_field(std::string_view k, const std::optional<Measurement>& v) {
        if (v) measurement_field(k, *v);
    }
    void text_field(std::string_view v) { str_field("text", v); }

    void fields(const Atom& n) {
        str_field("family", atom_family_name(n.family));
        text_field(n.text);
    }
    void fields(const MathOrd& n) { text_field(n.text); }
    void fields(const TextOrd& n) { text_field(n.text); }
    void fields(const OpToken& n) { text_field(n.text); }
    void fields(const AccentToken& n) { text_field(n.text); }
    void fields(const Spacing& n) { text_field(n.text); }
    void fields(const OrdGroup& n) {
        list_field("body", n.body);
        opt_bool_field("semisimple", n.semisimple);
    }
    void fields(const SupSub& n) {
        opt_node_field("base", n.base);
        opt_node_field("sup", n.sup);
        opt_node_field("sub", n.sub);
    }
    void fields(const GenFrac& n) {
        bool_field("continued", n.continued);
        node_field("numer", n.numer);
        node_field("denom", n.denom);
        bool_field("hasBarLine", n.hasBarLine);
        // The three optional fields of a fraction are always written, as null when absent.
        key("leftDelim");
        if (n.leftDelim)
            string(*n.leftDelim);
        else
            out_ += "null";
        key("rightDelim");
        if (n.rightDelim)
            string(*n.rightDelim);
        else
            out_ += "null";
        key("barSize");
        if (n.barSize)
            measurement(*n.barSize);
        else
            out_ += "null";
    }
    void fields(const Sqrt& n) {
        node_field("body", n.body);
        opt_node_field("index", n.index);
    }
    void fields(const Accent& n) {
        str_field("label", n.label);
        opt_bool_field("isStretchy", n.isStretchy);
        opt_bool_field("isShifty", n.isShifty);
        node_field("base", n.base);
    }
    void fields(const AccentUnder& n) {
        str_field("label", n.label);
        opt_bool_field("isStretchy", n.isStretchy);
        opt_bool_field("isShifty", n.isShifty);
        node_field("base", n.base);
    }
    void fields(const Op& n) {
        bool_field("limits", n.limits);
        opt_bool_field("alwaysHandleSupSub", n.alwaysHandleSupSub);
        opt_bool_field("suppressBaseShift", n.suppressBaseShift);
        bool_field("parentIsSupSub", n.parentIsSupSub);
        bool_field("symbol", n.symbol);
        opt_str_field("name", n.name);
        opt_list_field("body", n.body);
    }
    void fields(const OperatorName& n) {
        list_field("body", n.body);
        bool_field("alwaysHandleSupSub", n.alwaysHandleSupSub);
        bool_field("limits", n.limits);
        bool_field("parentIsSupSub", n.parentIsSupSub);
    }
    void fields(const Font& n) {
        str_field("font", n.font);
        node_field("body", n.body);
    }
    void fields(const Text& n) {
        list_field("body", n.body);
        opt_str_field("font", n.font);
    }
    void fields(const Color& n) {
        str_field("color", n.color);
        list_field("body", n.body);
    }
    void fields(const ColorToken& n) { str_field("color", n.color); }
    void fields(const Size& n) {
        measurement_field("value", n.value);
        bool_field("isBlank", n.isBlank);
    }
    void fields(const Styling& n) {
        str_field("style", style_name(n.style));
        list_field("body", n.body);
    }
    void fields(const Sizing& n) {
        key("size");
        unsigned_number(n.size);
        list_field("body", n.body);
    }
    void fields(const DelimSizing& n) {
        key("size");
        unsigned_number(n.size);
        str_field("mclass", n.mclass);
        str_field("delim", n.delim);
    }
    void fields(const LeftRight& n) {
        list_field("body", n.body);
        str_field("left", n.left);
        str_field("right", n.right);
        opt_str_field("rightColor", n.rightColor);
    }
    void fields(const LeftRightRight& n) {
        str_field("delim", n.delim);
        opt_str_field("color", n.color);
    }
    void fields(const Middle& n) { str_field("delim", n.delim); }
    void fields(const Overline& n) { node_field("body", n.body); }
    void fields(const Underline& n) { node_field("body", n.body); }
    void fields(const Rule& n) {
        opt_measurement_field("shift", n.shift);
        measurement_field("width", n.width);
        measurement_field("height", n.height);
    }
    void fields(const Kern& n) { measurement_field("dimension", n.dimension); }
    void fields(const Phantom& n) { list_field("body", n.body); }
    void fields(const VPhantom& n) { node_field("body", n.body); }
    void fields(const Smash& n) {
        node_field("body", n.body);
        bool_field("smashHeight", n.smashHeight);
        bool_field("smashDepth", n.smashDepth);
    }
    void fields(const MClass& n) {
        str_field("mclass", n.mclass);
        list_field("body", n.body);
        bool_field("isCharacterBox", n.isCharacterBox);
    }
    void fields(const Array& n) {
        key("body");
        out_ += '[';
        for (std::size_t r = 0; r < n.body.size(); ++r) {
            if (r) out_ += ',';
            list(n.body[r]);
        }
        out_ += ']';
        key("rowGaps");
        out_ += '[';
        for (std::size_t i = 0; i < n.rowGaps.size(); ++i) {
            if (i) out_ += ',';
            if (n.rowGaps[i])
                measurement(*n.rowGaps[i]);
            else
                out_ += "null";
        }
        out_ += ']';
        key("hLinesBeforeRow");
        out_ += '[';
        for (std::size_t i = 0; i < n.hLinesBeforeRow.size(); ++i) {
            if (i) out_ += ',';
            out_ += '[';
            const auto& lines = n.hLinesBeforeRow[i];
            for (std::size_t j = 0; j < lines.size(); ++j) {
                if (j) out_ += ',';
                boolean(lines[j]);
            }
            out_ += ']';
        }
        out_ += ']';
        if (n.cols) {
            key("cols");
            out_ += '[';
            for (std::size_t i = 0; i < n.cols->size(); ++i) {
                if (i) out_ += ',';
                align_spec((*n.cols)[i]);
            }
            out_ += ']';
        }
        opt_str_field("colSeparationType", n.colSeparationType);
        opt_bool_field("hskipBeforeAndAfter", n.hskipBeforeAndAfter);
        opt_bool_field("addJot", n.addJot);
        key("arraystretch");
        number(n.arraystretch);
        if (n.tags) {
            key("tags");
            out_ += '[';
            for (std::size_t i = 0; i < n.tags->size(); ++i) {
                if (i) out_ += ',';
                const ArrayTag& tag = (*n.tags)[i];
                if (const auto* a = std::get_if<ArrayTag::Auto>(&tag.value)) {
                    boolean(a->numbered);
                } else {
                    list(std::get<ArrayTag::Explicit>(tag.value).body);
                }
            }
            out_ += ']';
        }
        opt_bool_field("leqno", n.leqno);
        opt_bool_field("isCD", n.isCD);
    }
    void align_spec(const AlignSpec& s) {
        out_ += "{\"type\":";
        string(align_type_name(s.type));
        if (s.align) str_field("align", *s.align);
        if (s.pregap) {
            key("pregap");
            number(*s.pregap);
        }
        if (s.postgap) {
            key("postgap");
            number(*s.postgap);
        }
        out_ += '}';
    }
    void fields(const Environment& n) {
        str_field("name", n.name);
        node_field("nameGroup", n.nameGroup);
    }
    void fields(const Cr& n) {
        bool_field("newLine", n.newLine);
        opt_measurement_field("size", n.size);
    }
    void fields(const Infix& n) {
        str_field("replaceWith", n.replaceWith);
        opt_measurement_field("size", n.size);
    }
    void fields(const Internal&) {}
    void fields(const Verb& n) {
        str_field("body", n.body);
        bool_field("star", n.star);
    }
    void fields(const Href& n) {
        str_field("href", n.href);
        list_field("body", n.body);
    }
    void fields(const Url& n) { str_field("url", n.url); }
    void fields(const Raw& n) { str_field("string", n.string); }
    void fields(const HBox& n) { list_field("body", n.body); }
    void fields(const HorizBrace& n) {
        str_field("label", n.label);
        bool_field("isOver", n.isOver);
        node_field("base", n.base);
    }
    void fields(const Enclose& n) {
        str_field("label", n.label);
        opt_str_field("backgroundColor", n.backgroundColor);
        opt_str_field("borderColor", n.borderColor);
        node_field("body", n.body);
    }
    void fields(const Lap& n) {
        str_field("alignment", n.alignment);
        node_field("body", n.body);
    }
    void fields(const MathChoice& n) {
        list_field("display", n.display);
        list_field("text", n.text);
        list_field("script", n.script);
        list_field("scriptscript", n.scriptscript);
    }
    void fields(const RaiseBox& n) {
        measurement_field("dy", n.dy);
        node_field("body", n.body);
    }
    void fields(const VCenter& n) { node_field("body", n.body); }
    void fields(const XArrow& n) {
        str_field("label", n.label);
        node_field("body", n.body);
        opt_node_field("below", n.below);
    }
    void fields(const Pmb& n) {
        str_field("mclass", n.mclass);
        list_field("body", n.body);
    }
    void fields(const Tag& n) {
        list_field("body", n.body);
        list_field("tag", n.tag);
    }
    void fields(const NoNumber&) {}
    void fields(const Html& n) {
        key("attributes");
        out_ += '{';
        bool first = true;
        for (const auto& [name, value] : n.attributes) {
            if (!first) out_ += ',';
            first = false;
            string(name);
            out_ += ':';
            string(value);
        }
        out_ += '}';
        list_field("body", n.body);
    }
    void fields(const HtmlMathMl& n) {
        list_field("html", n.html);
        list_field("mathml", n.mathml);
    }
    void fields(const IncludeGraphics& n) {
        str_field("alt", n.alt);
        measurement_field("width", n.width);
        measurement_field("height", n.height);
        measurement_field("totalheight", n.totalheight);
        str_field("src", n.src);
    }
    void fields(const CdLabel& n) {
        str_field("side", n.side);
        node_field("label", n.label);
    }
    void fields(const CdLabelParent& n) { node_field("fragment", n.fragment); }
    void fields(const CdArrow& n) {
        str_field("direction", n.direction);
        opt_node_field("label_above", n.label_above);
        opt_node_field("label_below", n.label_below);
    }
    void fields(const ProofTree& n) {
        key("tree");
        branch(n.tree);
    }
    void branch(const ProofBranch& b) {
        out_ += "{\"conclusion\":";
        list(b.conclusion);
        key("premises");
        out_ += '[';
        for (std::size_t i = 0; i < b.premises.size(); ++i) {
            if (i) out_ += ',';
            branch(b.premises[i]);
        }
        out_ += ']';
        opt_list_field("leftLabel", b.leftLabel);
        opt_list_field("rightLabel", b.rightLabel);
        str_field("lineStyle", line_style_name(b.lineStyle));
        if (b.rootAtTop) bool_field("rootAtTop", true);
        out_ += '}';
    }

    std::string& out_;
};

}  // namespace

void write_json_number(double v, std::string& out) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0.0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    // Scientific notation without a precision gives the shortest digit string that reads back
    // to the same value: "[-]d[.ddd]e(+|-)XX".
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[20];
    int n = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[n++] = *p;
        ++p;
    }
    ++p;  // 'e'
    const bool negative_exp = *p == '-';
    ++p;  // sign
    int e = 0;
    while (p < end) e = e * 10 + (*p++ - '0');
    if (negative_exp) e = -e;

    if (e >= 16 || e <= -6) {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits + 1, n - 1);
        }
        out += 'e';
        out += e < 0 ? '-' : '+';
        char ebuf[8];
        auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, std::abs(e));
        out.append(ebuf, er.ptr);
    } else if (e >= 0) {
        if (e < n - 1) {
            out.append(digits, e + 1);
            out += '.';
            out.append(digits + e + 1, n - e - 1);
        } else {
            out.append(digits, n);
            out.append(static_cast<std::size_t>(e - n + 1), '0');
            out += ".0";
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(digits, n);
    }
}

void ParseNode::serialize(std::string& out) const {
    Writer(out).node(*this);
}

std::string ParseNode::to_json() const {
    std::string out;
    serialize(out);
    return out;
}

void serialize_list(const NodeList& list, std::string& out) {
    Writer(out).list(list);
}

std::string to_json(const NodeList& list) {
    std::string out;
    serialize_list(list, out);
    return out;
}

}  // namespace morva_parser::parse_node

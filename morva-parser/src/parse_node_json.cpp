// The compact JSON form of the parse tree, fixed to the byte (key order, which absent values are
// left out and which are written as null, the number format), so that equal trees always give
// equal texts.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "morva-parser/src/parse_node.hpp"

namespace morva_parser::parse_node {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The field types that may hold no value.
template <class T>
constexpr bool kIsOptional = false;
// Marks std::optional field types, so field() can treat an empty one as absent instead of writing
// it as a value.
template <class T>
constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
constexpr bool kIsOptional<OptBox<T>> = true;

// Appends JSON to a caller-owned string that it holds by reference, so that string must outlive
// the Writer. node and list recurse through the value overloads for nested nodes.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    // Key order is fixed: "type" and "mode" come first, then the kind's described fields in
    // description order, then "loc", which is written only when the node has one.
    void node(const ParseNode& n) {
        out_ += "{\"type\":\"";
        out_ += n.type_name();
        out_ += "\",\"mode\":\"";
        out_ += mode_name(n.mode);
        out_ += '"';
        // visit calls the lambda with the node's active kind, so fields is instantiated once for
        // each kind type.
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

    // A comma goes before every element except the first, and an empty list gives "[]".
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

    // Bytes that need no escape are copied as whole runs with one append each. Bytes 0x80 and
    // above pass through unchanged, so UTF-8 text stays as it is. Example: a"b appends a, then \",
    // and the final append writes b.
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
        // Flushes the run after the last escaped byte, or the whole string if no byte needed
        // escaping.
        out_.append(s.data() + run, s.size() - run);
        out_ += '"';
    }

    void boolean(bool b) { out_ += b ? "true" : "false"; }

    void unsigned_number(std::uint64_t v) {
        char buf[24];
        // 24 bytes hold the 20 decimal digits of the largest uint64_t.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }

    void number(double v) { write_json_number(v, out_); }

    void null() { out_ += "null"; }

    // The fields of a kind, as its description names them.
    template <class Kind>
    void fields(const Kind& kind) {
        for_each_field<Kind>([&](const auto& field) { this->field(kind, field); });
    }
    // An absent optional field is left out, or written as null where the kind says so.
    template <class Kind, class Described>
    void field(const Kind& kind, const Described& described) {
        // Described::member is a pointer to member, so the description picks the field without
        // naming it.
        const auto& v = kind.*Described::member;
        if constexpr (kIsOptional<std::remove_cvref_t<decltype(v)>>) {
            if (!v) {
                // Chosen at compile time: Absent::Null keeps the key with a null value, and any
                // other setting leaves the key out entirely.
                if constexpr (Described::if_absent == Absent::Null) {
                    key(described.name);
                    null();
                }
                return;
            }
            key(described.name);
            value(*v);
        } else {
            key(described.name);
            value(v);
        }
    }

    // The JSON value of each type a field holds.
    void value(const ParseNode& n) { node(n); }
    void value(const NodeBox& n) { node(*n); }
    void value(const NodeList& nodes) { list(nodes); }
    void value(const std::string& s) { string(s); }
    void value(const NodeText& s) { string(s); }
    void value(bool b) { boolean(b); }
    // A uint8_t goes through unsigned_number so it is written as a number, never as a character.
    void value(std::uint8_t v) { unsigned_number(v); }
    void value(double v) { number(v); }
    void value(AtomFamily f) { string(atom_family_name(f)); }
    void value(StyleStr s) { string(style_name(s)); }
    void value(const Measurement& m) {
        out_ += "{\"number\":";
        number(m.number);
        out_ += ",\"unit\":";
        string(m.unit);
        out_ += '}';
    }
    // Inside an array an absent entry is written as null.
    template <class T>
    void value(const std::optional<T>& v) {
        if (v) {
            value(*v);
        } else {
            null();
        }
    }
    template <class T>
    void value(const std::vector<T>& items) {
        out_ += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out_ += ',';
            value(items[i]);
        }
        out_ += ']';
    }
    // std::map iterates in key order, so equal attribute maps always give the same text whatever
    // order they were filled in.
    void value(const std::map<std::string, std::string>& attributes) {
        out_ += '{';
        bool first = true;
        for (const auto& [name, text] : attributes) {
            if (!first) out_ += ',';
            first = false;
            string(name);
            out_ += ':';
            string(text);
        }
        out_ += '}';
    }
    void value(const AlignSpec& s) {
        // "type" is always written, and each optional member gets its key only when it is set.
        out_ += "{\"type\":";
        string(align_type_name(s.type));
        if (s.align) {
            key("align");
            string(*s.align);
        }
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
    // An automatic tag as whether it is numbered, an explicit one as its body.
    void value(const ArrayTag& tag) {
        // Exactly one of the two alternatives is held, so the std::get in the else branch cannot
        // fail.
        if (const auto* a = std::get_if<ArrayTag::Auto>(&tag.value)) {
            boolean(a->numbered);
        } else {
            list(std::get<ArrayTag::Explicit>(tag.value).body);
        }
    }
    // rootAtTop is written only when true, so false and absent give the same text.
    void value(const ProofBranch& b) {
        out_ += "{\"conclusion\":";
        list(b.conclusion);
        key("premises");
        value(b.premises);
        if (b.leftLabel) {
            key("leftLabel");
            list(*b.leftLabel);
        }
        if (b.rightLabel) {
            key("rightLabel");
            list(*b.rightLabel);
        }
        key("lineStyle");
        string(line_style_name(b.lineStyle));
        if (b.rootAtTop) {
            key("rootAtTop");
            boolean(true);
        }
        out_ += '}';
    }

    std::string& out_;
};

}  // namespace

// JSON has no NaN or infinity, so those values become null. Zero keeps its sign as -0.0 or 0.0.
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
    // A shortest round-trip double has at most 17 significant digits, so 20 is enough.
    char digits[20];
    int n = 0;
    // Collects the significant digits without the decimal point. For 1.25e-03 this gives digits
    // 125 and n = 3.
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

    // Very large or very small magnitudes keep exponent form. Example: 1.5e20 gives digits 15, n =
    // 2 and e = 20, which is written as 1.5e+20.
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
        // When the point falls inside the digits: 123.45 gives digits 12345, n = 5 and e = 2,
        // which is written as 123.45.
        if (e < n - 1) {
            out.append(digits, e + 1);
            out += '.';
            out.append(digits + e + 1, n - e - 1);
        } else {
            // When the value is whole, zeros are padded and .0 is added: 1e3 gives digits 1, n = 1
            // and e = 3, which is written as 1000.0.
            out.append(digits, n);
            out.append(static_cast<std::size_t>(e - n + 1), '0');
            out += ".0";
        }
    } else {
        // Negative exponents above -6: 0.00125 gives e = -3, which is written as 0. then two zeros
        // then 125.
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(digits, n);
    }
}

// Appends to out without clearing it, so several trees can be written into one buffer.
void ParseNode::serialize(std::string& out) const {
    Writer(out).node(*this);
}

std::string ParseNode::to_json() const {
    std::string out;
    serialize(out);
    return out;
}

// Writes a bare JSON array of nodes, with no enclosing object.
void serialize_list(const NodeList& list, std::string& out) {
    Writer(out).list(list);
}

std::string to_json(const NodeList& list) {
    std::string out;
    serialize_list(list, out);
    return out;
}

}  // namespace morva_parser::parse_node

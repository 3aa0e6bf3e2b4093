/*
 * Writes documents as the pretty-printed JSON array of docs.json. append_json_string escapes one
 * string, copying plain ASCII runs found by plain_ascii_end in a single append. serialize_doc
 * places the three strings and two times between MEMBER_LEADS and DOC_CLOSE. join_docs lays
 * serialised documents into the array as views, which serialize_docs concatenates. The reader
 * reuses an entry's text only when it matches these same pieces.
 */
#include "src/docs/docs_json.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <fmt/core.h>

#include <iterator>
#endif

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::docs {

namespace utf8 = morva_types::utf8;

namespace {

// The end of the run from `pos` of ASCII bytes that JSON takes as they are: none below 0x20,
// no quotation mark, no reverse solidus. Sixteen bytes at a time where the processor allows:
// documents are long and mostly such bytes.
std::size_t plain_ascii_end(std::string_view text, std::size_t pos) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i below_space = _mm_set1_epi8(0x1F);
    // Whole 16-byte blocks only, so the load never reads past the text; for 37 bytes from 0, two
    // blocks cover 0 to 31 and the loop below checks 32 to 36.
    for (; pos + 16 <= text.size(); pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        // Bytes from 0x80 up are negative as signed bytes, so they compare below 0x20 too.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmplt_epi8(v, _mm_add_epi8(below_space, _mm_set1_epi8(1))));
        // Bit i stands for byte pos + i, so the lowest set bit is the first byte that ends the
        // run.
        if (const int mask = _mm_movemask_epi8(special); mask != 0) {
            return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    for (; pos < text.size(); ++pos) {
        const unsigned char b = bytes[pos];
        // As in the vector path, bytes from 0x80 end the run, so multi-byte text always reaches
        // the UTF-8 check in append_json_string.
        if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
    }
    return pos;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // A well-formed sequence is copied whole; an ill-formed one becomes one replacement text
        // and is skipped by the length ill_formed_length gives.
        if (c >= 0x80) {
            const std::size_t n = utf8::sequence_length(text, pos);
            if (n == 0) {
                out.append(utf8::kReplacementText);
                pos += utf8::ill_formed_length(text, pos);
            } else {
                out.append(text.substr(pos, n));
                pos += n;
            }
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            // Byte pos is already known to be plain, so the scan starts after it and each pass
            // moves at least one byte.
            const std::size_t end = plain_ascii_end(text, pos + 1);
            out.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.push_back(HEX[c >> 4]);
                    out.push_back(HEX[c & 0xF]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++pos;
    }
    out.push_back('"');
}

std::string serialize_doc(const Doc& doc) {
    std::string out;
    out.reserve(doc.id.size() + doc.title.size() + doc.content->size() + 128);
    out.append(MEMBER_LEADS[0]);
    append_json_string(out, doc.id);
    out.append(MEMBER_LEADS[1]);
    append_json_string(out, doc.title);
    out.append(MEMBER_LEADS[2]);
    append_json_string(out, doc.content);
    out.append(MEMBER_LEADS[3]);
    fmt::format_to(std::back_inserter(out), "{}", doc.created_at);
    out.append(MEMBER_LEADS[4]);
    fmt::format_to(std::back_inserter(out), "{}", doc.updated_at);
    out.append(DOC_CLOSE);
    return out;
}

std::vector<std::string_view> join_docs(std::span<const std::string_view> serialized) {
    if (serialized.empty()) return {"[]"};
    std::vector<std::string_view> out;
    out.reserve(2 * serialized.size() + 1);
    out.push_back("[\n");
    for (std::size_t i = 0; i < serialized.size(); ++i) {
        out.push_back(serialized[i]);
        // ",\n" goes between documents and "\n]" after the last, so the text ends at the bracket
        // with no line feed.
        out.push_back(i + 1 < serialized.size() ? ",\n" : "\n]");
    }
    return out;
}

std::string serialize_docs(const std::vector<Doc>& docs) {
    std::vector<std::string> serialized;
    serialized.reserve(docs.size());
    std::size_t size = 0;
    for (const Doc& doc : docs) {
        serialized.push_back(serialize_doc(doc));
        // The two bytes count each document's following separator; with "[\n" added below, sizes
        // 100 and 50 give 154 + 2 = 156, the joined length.
        size += serialized.back().size() + 2;
    }
    const std::vector<std::string_view> texts(serialized.begin(), serialized.end());
    std::string out;
    out.reserve(size + 2);
    for (std::string_view text : join_docs(texts)) out.append(text);
    return out;
}

}  // namespace quillora_desk::docs

#include "src/docs/docs_reading.hpp"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "src/base/json_reader.hpp"
#include "src/docs/doc_title.hpp"
#include "src/docs/docs_json.hpp"

namespace quillora_desk::docs {

namespace {

enum Field { ID, TITLE, CONTENT, CREATED, UPDATED, FIELD_COUNT };

// The nesting level of a member's value: the array, the entry, then the value.
constexpr int MEMBER_DEPTH = 3;

// Where the writer begins an entry. Its strings escape every line feed, so this stands nowhere
// else in what it writes.
constexpr std::string_view ENTRY_START = "\n  {";

std::optional<Field> field_named(std::string_view key) {
    static constexpr std::array<std::string_view, FIELD_COUNT> NAMES = {"id", "title", "content",
                                                                        "created_at", "updated_at"};
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == key) return static_cast<Field>(i);
    }
    return std::nullopt;
}

struct ValueSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// One entry as it was read.
struct Entry {
    std::array<std::optional<std::string>, 3> texts;    // id, title, content
    std::array<std::optional<std::uint64_t>, 2> times;  // created_at, updated_at
    std::array<ValueSpan, FIELD_COUNT> spans{};
    int members_in_order = 0;  // of the five, read one after another in the writer's order
    bool deviated = false;
    bool as_written = true;  // nothing that serialize_doc would write otherwise, so far
};

// A time written as a number: an integer of 64 bits as it stands; one with a fraction or an
// exponent rounded to the nearest (a deviation); nothing for one below 0 or beyond 64 bits.
std::optional<std::uint64_t> time_from(std::string_view number, Entry& entry) {
    const char* const first = number.data();
    const char* const last = first + number.size();
    std::uint64_t value = 0;
    if (const auto [end, error] = std::from_chars(first, last, value);
        error == std::errc() && end == last) {
        return value;
    }
    entry.deviated = true;
    double real = 0;
    if (const auto [end, error] = std::from_chars(first, last, real);
        error != std::errc() || end != last) {
        return std::nullopt;
    }
    const double rounded = std::round(real);
    if (!(rounded >= 0 && rounded < 18446744073709551616.0)) return std::nullopt;
    return static_cast<std::uint64_t>(rounded);
}

// One member's value; a value of another type is skipped. False when the text is broken.
bool read_member(JsonReader& in, Entry& entry, Field field) {
    const char next = in.peek();
    if (field <= CONTENT && next == '"') {
        auto text = in.read_string();
        if (!text) return false;
        if (!in.last_string_minimal()) entry.as_written = false;
        entry.texts[field] = std::move(*text);
        return true;
    }
    if (field >= CREATED && (next == '-' || (next >= '0' && next <= '9'))) {
        const auto number = in.read_number();
        if (!number) return false;
        if (auto time = time_from(*number, entry)) {
            entry.times[field - CREATED] = *time;
        }
        return true;
    }
    entry.deviated = true;
    return in.skip_value(MEMBER_DEPTH);
}

// {"id": ..., ...}, after the brace: the members in any order, each once (a later one is taken
// over an earlier); other members are skipped.
bool read_object_entry(JsonReader& in, Entry& entry) {
    std::array<bool, FIELD_COUNT> seen{};
    if (in.consume('}')) return true;
    do {
        auto key = in.read_string();
        if (!key || !in.consume(':')) return false;
        const std::optional<Field> field = field_named(*key);
        if (!field) {
            entry.as_written = false;
            if (!in.skip_value(MEMBER_DEPTH)) return false;
            continue;
        }
        if (seen[*field]) entry.deviated = true;
        seen[*field] = true;
        if (*field == entry.members_in_order) {
            ++entry.members_in_order;
        } else {
            entry.as_written = false;
        }
        in.skip_space();
        entry.spans[*field].begin = in.position();
        if (!read_member(in, entry, *field)) return false;
        entry.spans[*field].end = in.position();
    } while (in.consume(','));
    return in.consume('}');
}

// ["id", "title", "content", created_at, updated_at], after the bracket; more values are
// skipped.
bool read_array_entry(JsonReader& in, Entry& entry) {
    entry.as_written = false;
    if (in.consume(']')) return true;
    int index = 0;
    do {
        if (index < FIELD_COUNT) {
            if (!read_member(in, entry, static_cast<Field>(index))) return false;
        } else {
            entry.deviated = true;
            if (!in.skip_value(MEMBER_DEPTH)) return false;
        }
        ++index;
    } while (in.consume(','));
    return in.consume(']');
}

// The document an entry holds, or nothing when it holds neither an id nor a content.
std::optional<Doc> doc_of(Entry& entry) {
    auto& [id, title, content] = entry.texts;
    if (!id && !content) return std::nullopt;
    if (!id || !title || !content || !entry.times[0] || !entry.times[1]) entry.deviated = true;
    Doc doc;
    doc.created_at = entry.times[0].value_or(entry.times[1].value_or(0));
    doc.updated_at = entry.times[1].value_or(entry.times[0].value_or(0));
    doc.content = std::move(content).value_or(std::string());
    doc.id = id ? std::move(*id) : fmt::format("doc-{}", doc.created_at);
    doc.title = title ? std::move(*title) : title_from_text(doc.content);
    return doc;
}

// The entry's text from the two spaces before its brace to after the closing one, when it is
// laid out as serialize_doc lays it out; else nothing.
std::string_view written_form(std::string_view text, std::size_t brace, std::size_t end,
                              const Entry& entry) {
    if (!entry.as_written || entry.deviated || entry.members_in_order != FIELD_COUNT || brace < 2) {
        return {};
    }
    std::size_t at = brace - 2;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        if (text.substr(at, entry.spans[i].begin - at) != MEMBER_LEADS[i]) return {};
        at = entry.spans[i].end;
    }
    if (text.substr(at, end - at) != DOC_CLOSE) return {};
    return text.substr(brace - 2, end - (brace - 2));
}

// The entry at the reader. False when its text is broken.
bool read_entry(JsonReader& in, std::string_view text, ReadDocs& out) {
    in.skip_space();
    const std::size_t brace = in.position();
    Entry entry;
    bool whole = false;
    if (in.consume('{')) {
        whole = read_object_entry(in, entry);
    } else if (in.consume('[')) {
        whole = read_array_entry(in, entry);
    } else if (in.skip_value(2)) {
        out.damaged = true;
        ++out.left_out;
        return true;
    }
    if (!whole) return false;
    std::optional<Doc> doc = doc_of(entry);
    if (!doc) {
        out.damaged = true;
        ++out.left_out;
        return true;
    }
    if (entry.deviated) out.damaged = true;
    out.written_forms.push_back(written_form(text, brace, in.position(), entry));
    out.docs.push_back(std::move(*doc));
    return true;
}

}  // namespace

ReadDocs read_docs(std::string_view text) {
    ReadDocs out;
    JsonReader in(text);
    if (!in.consume('[')) {
        out.damaged = true;
        return out;
    }
    if (in.consume(']')) {
        out.damaged = !in.at_end();
        return out;
    }
    for (;;) {
        in.skip_space();
        const std::size_t start = in.position();
        if (read_entry(in, text, out)) {
            if (in.consume(',')) continue;
            if (in.consume(']')) {
                if (!in.at_end()) out.damaged = true;
                break;
            }
        }
        // Damage: what follows the next entry's start is read again, or the file was cut here.
        out.damaged = true;
        const std::size_t next = text.find(ENTRY_START, start + 1);
        if (next == std::string_view::npos) break;
        in.seek(next + ENTRY_START.size() - 1);
    }
    out.repaired = in.repaired();
    return out;
}

std::optional<ParsedDocs> parse_docs(std::string_view text) {
    ReadDocs read = read_docs(text);
    if (read.damaged) return std::nullopt;
    return ParsedDocs{std::move(read.docs), read.repaired};
}

}  // namespace quillora_desk::docs

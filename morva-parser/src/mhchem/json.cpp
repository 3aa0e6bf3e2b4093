/*
 * A recursive-descent JSON reader. read() wraps a JsonReader, whose document() reads one value and
 * then allows only blanks after it. Every read_* method advances the shared pos_ and returns false
 * on failure. The first failure's message, with its byte offset, stays in error_ for document() to
 * return. Objects are vectors of members in document order, so duplicate keys are all kept.
 */
#include "morva-parser/src/mhchem/json.hpp"

#include <fmt/core.h>

#include <charconv>

#include "morva-types/src/utf8.hpp"

namespace morva_parser::mhchem::json {

const Value* Value::find(std::string_view key) const {
    const Object* object = as_object();
    if (!object) return nullptr;
    // A linear scan in document order, so with duplicate keys the first member wins.
    for (const Member& member : *object) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

namespace {

// The documents nest five levels deep; anything far deeper is not one of them.
constexpr int kMaxJsonNesting = 64;

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::expected<Value, std::string> document() {
        Value value;
        if (!read_value(value, 0)) return std::unexpected(error_);
        skip_blanks();
        if (pos_ != text_.size()) return fail_value("trailing characters");
        return value;
    }

  private:
    std::expected<Value, std::string> fail_value(std::string_view what) {
        fail(what);
        return std::unexpected(error_);
    }
    bool fail(std::string_view what) {
        // Only the first message is recorded; later fail calls made while the failure unwinds
        // leave it alone. pos_ is the offset at the moment of failure: for "1 2", the number ends
        // at 1, the blank is skipped, and the error is "trailing characters at byte 2".
        if (error_.empty()) error_ = fmt::format("JSON: {} at byte {}", what, pos_);
        return false;
    }

    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }
    // Skips blanks before testing, unlike take_word, which matches exactly at pos_.
    bool take(char c) {
        skip_blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool take_word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool read_value(Value& out, int nesting) {
        // The top value has nesting 0, so values at depths 0 through 64 are read and depth 65
        // fails.
        if (nesting > kMaxJsonNesting) return fail("nesting too deep");
        skip_blanks();
        if (pos_ >= text_.size()) return fail("unexpected end");
        switch (text_[pos_]) {
            case '{':
                return read_object(out, nesting);
            case '[':
                return read_array(out, nesting);
            case '"': {
                std::string s;
                if (!read_string(s)) return false;
                out.data = std::move(s);
                return true;
            }
            case 't':
                out.data = true;
                // Only the word is compared, not what follows it: "truex" passes here and fails
                // later as trailing characters or as a missing separator.
                return take_word("true") || fail("bad literal");
            case 'f':
                out.data = false;
                return take_word("false") || fail("bad literal");
            case 'n':
                out.data = nullptr;
                return take_word("null") || fail("bad literal");
            default:
                return read_number(out);
        }
    }

    bool read_object(Value& out, int nesting) {
        // read_value dispatched on this byte, so pos_ is known to be at '{'.
        ++pos_;  // '{'
        Object object;
        // An immediate '}' gives the empty object. A trailing comma, as in {"a":1,}, fails in
        // read_string with "expected a string".
        if (!take('}')) {
            do {
                // read_string does not skip blanks itself, so a key preceded by blanks would fail
                // without this call.
                skip_blanks();
                std::string key;
                if (!read_string(key)) return false;
                if (!take(':')) return fail("expected ':'");
                Value value;
                if (!read_value(value, nesting + 1)) return false;
                object.emplace_back(std::move(key), std::move(value));
            } while (take(','));
            if (!take('}')) return fail("expected ',' or '}'");
        }
        out.data = std::move(object);
        return true;
    }

    bool read_array(Value& out, int nesting) {
        ++pos_;  // '['
        Array array;
        // A trailing comma, as in [1,], sends ']' to read_number, which fails with "unexpected
        // character".
        if (!take(']')) {
            do {
                Value value;
                if (!read_value(value, nesting + 1)) return false;
                array.push_back(std::move(value));
            } while (take(','));
            if (!take(']')) return fail("expected ',' or ']'");
        }
        out.data = std::move(array);
        return true;
    }

    bool read_hex4(char32_t& unit) {
        if (pos_ + 4 > text_.size()) return fail("short \\u escape");
        unsigned value = 0;
        const char* first = text_.data() + pos_;
        // Base 16 accepts either letter case. The end check rejects fewer than four hex digits, as
        // in "12G4".
        const auto [end, ec] = std::from_chars(first, first + 4, value, 16);
        if (ec != std::errc() || end != first + 4) return fail("bad \\u escape");
        pos_ += 4;
        unit = value;
        return true;
    }

    bool read_escape(std::string& out) {
        if (pos_ >= text_.size()) return fail("unexpected end");
        const char c = text_[pos_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u': {
                char32_t unit = 0;
                if (!read_hex4(unit)) return false;
                if (unit >= 0xD800 && unit < 0xDC00 && take_word("\\u")) {
                    char32_t low = 0;
                    if (!read_hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("bad surrogate pair");
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                morva_types::utf8::append(out, unit);
                return true;
            }
            default:
                return fail("bad escape");
        }
    }

    bool read_string(std::string& out) {
        if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a string");
        ++pos_;
        for (;;) {
            // Copies everything up to the next quote or backslash in one append, then handles that
            // byte; pos_ moves past it, so read_escape begins at the escape letter.
            const std::size_t run = text_.find_first_of("\"\\", pos_);
            if (run == std::string_view::npos) return fail("unterminated string");
            out.append(text_.substr(pos_, run - pos_));
            pos_ = run + 1;
            if (text_[run] == '"') return true;
            if (!read_escape(out)) return false;
        }
    }

    bool read_number(Value& out) {
        const std::size_t start = pos_;
        // Gathers every byte that may occur in a number, then requires from_chars to consume all
        // of them. "1.5e3" gives 1500, while "1-2" parses only "1" and fails; "+1" also fails,
        // since from_chars takes no leading plus.
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        if (start == pos_ || ec != std::errc() || end != text_.data() + pos_) {
            // Resets pos_ so the error names the byte where the number began, and any byte that no
            // other value can start fails here too.
            pos_ = start;
            return fail("unexpected character");
        }
        out.data = value;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::expected<Value, std::string> read(std::string_view text) {
    return JsonReader(text).document();
}

}  // namespace morva_parser::mhchem::json

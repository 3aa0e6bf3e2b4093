/*
 * Parses JSON text held as a string_view by moving one byte offset forward. Each read skips white
 * space, then either consumes a whole token and advances or returns false or nullopt, leaving the
 * offset where scanning stopped; seek lets a caller move it. read_string decodes through the
 * escape, ASCII-run and multi-byte steps below. Along the way these steps clear
 * last_string_minimal_ when the spelling differs from a minimal writer's, and set repaired_ when
 * bytes or surrogates become U+FFFD. skip_value walks arrays and objects by recursion that
 * MAX_DEPTH bounds.
 */
#include "src/base/json_reader.hpp"

#include "morva-types/src/utf8.hpp"

namespace quillora_desk {

namespace utf8 = morva_types::utf8;

// A control character that has no escape of its own, in lower-case hex: what a minimal writer
// writes as "\uXXXX".
static bool is_minimal_unicode_escape(std::string_view digits, std::uint32_t unit) {
    if (unit >= 0x20 || unit == '\b' || unit == '\f' || unit == '\n' || unit == '\r' ||
        unit == '\t')
        return false;
    // The same control with upper-case digits is not minimal either: "001f" passes, "001F" fails.
    for (const char c : digits) {
        if (c >= 'A' && c <= 'F') return false;
    }
    return true;
}

void JsonReader::skip_space() {
    // Only the four JSON white-space bytes are skipped; the loop stops at the end of the text.
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        ++pos_;
    }
}

bool JsonReader::consume(char c) {
    skip_space();
    // When `c` is not next, the white space is still consumed.
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    return false;
}

char JsonReader::peek() {
    skip_space();
    return pos_ < text_.size() ? text_[pos_] : '\0';
}

bool JsonReader::at_end() {
    skip_space();
    return pos_ == text_.size();
}

bool JsonReader::read_hex4(std::uint32_t& out) {
    // Relies on pos_ never exceeding the size, which seek's clamp keeps; fewer than four bytes
    // left is a failure.
    if (text_.size() - pos_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = text_[pos_++];
        // Shifting before adding the digit puts the first digit in the top nibble: "00e9" gives
        // 0xE9. On a bad digit, pos_ is already past it.
        out <<= 4;
        if (c >= '0' && c <= '9')
            out |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            out |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            out |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    return true;
}

// One allocation of the right size: growing a long text step by step costs far more.
void JsonReader::reserve_to_closing_quote(std::string& out) const {
    // A quote is the closing one when an even number of backslashes comes right before it: in a\\"
    // the two backslashes escape each other. With no such quote, nothing is reserved and the
    // string fails later anyway.
    for (std::size_t quote = text_.find('"', pos_); quote != std::string_view::npos;
         quote = text_.find('"', quote + 1)) {
        std::size_t backslashes = 0;
        while (quote - backslashes > pos_ && text_[quote - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) {
            // A capacity hint only: escapes decode shorter than they are spelled, and output that
            // outgrows it still appends.
            out.reserve(quote - pos_);
            return;
        }
    }
}

// After the backslash.
bool JsonReader::read_escape(std::string& out) {
    // A backslash as the text's last byte makes the string fail.
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_++]) {
        case '"':
            out.push_back('"');
            return true;
        case '\\':
            out.push_back('\\');
            return true;
        case '/':
            // '/' needs no escape, so a string that escapes it is not minimal.
            last_string_minimal_ = false;
            out.push_back('/');
            return true;
        case 'b':
            out.push_back('\b');
            return true;
        case 'f':
            out.push_back('\f');
            return true;
        case 'n':
            out.push_back('\n');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 't':
            out.push_back('\t');
            return true;
        case 'u':
            return read_unicode_escape(out);
        default:
            // Any other byte after a backslash is not a JSON escape.
            return false;
    }
}

// After "\u": four hex digits, and a second escape when they are a high surrogate followed by a
// low one. A surrogate left alone becomes U+FFFD.
bool JsonReader::read_unicode_escape(std::string& out) {
    std::uint32_t unit = 0;
    if (!read_hex4(unit)) return false;
    // Judged on the four digits just read, which sit right before pos_.
    if (!is_minimal_unicode_escape(text_.substr(pos_ - 4, 4), unit)) last_string_minimal_ = false;
    if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
        const std::size_t save = pos_;
        pos_ += 2;
        std::uint32_t low = 0;
        // Bad digits in the second escape fail the whole string.
        if (!read_hex4(low)) return false;
        if (low >= 0xDC00 && low <= 0xDFFF) {
            // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else {
            // The high surrogate then stays alone, and the rewound escape is read on the next pass
            // of read_string's loop.
            pos_ = save;  // the next escape stands on its own
        }
    }
    // Any surrogate still in range here is unpaired.
    if (unit >= 0xD800 && unit <= 0xDFFF) repaired_ = true;
    utf8::append(out, static_cast<char32_t>(unit));
    return true;
}

// Copies the whole run of plain ASCII at once: most of a document is such runs.
void JsonReader::append_ascii_run(std::string& out) {
    // Starts one past pos_, because the caller has already checked that byte is plain ASCII.
    std::size_t end = pos_ + 1;
    while (end < text_.size()) {
        const unsigned char b = static_cast<unsigned char>(text_[end]);
        // Stops at each byte that read_string's loop must handle itself.
        if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
        ++end;
    }
    out.append(text_.substr(pos_, end - pos_));
    pos_ = end;
}

// Copies one character beyond ASCII; ill-formed bytes become U+FFFD and mark the damage, so
// that the caller can protect the original.
void JsonReader::append_character(std::string& out) {
    const std::size_t n = utf8::sequence_length(text_, pos_);
    // A length of 0 means the bytes at pos_ are not well-formed UTF-8.
    if (n == 0) {
        out.append(utf8::kReplacementText);
        pos_ += utf8::ill_formed_length(text_, pos_);
        repaired_ = true;
        // A repaired string is not what a writer would have written.
        last_string_minimal_ = false;
        return;
    }
    out.append(text_.substr(pos_, n));
    pos_ += n;
}

std::optional<std::string> JsonReader::read_string() {
    if (!consume('"')) return std::nullopt;
    // Reset for every string, so the flag describes only the most recent read_string, even one
    // that failed.
    last_string_minimal_ = true;
    std::string out;
    reserve_to_closing_quote(out);
    while (pos_ < text_.size()) {
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            return out;
        }
        // Raw tabs and line feeds fail too; inside a string they must be escaped.
        if (c < 0x20) return std::nullopt;  // raw control characters are not allowed
        if (c == '\\') {
            ++pos_;
            if (!read_escape(out)) return std::nullopt;
        } else if (c < 0x80) {
            append_ascii_run(out);
        } else {
            append_character(out);
        }
    }
    // The text ended before a closing quote.
    return std::nullopt;
}

std::optional<std::uint64_t> JsonReader::read_u64() {
    skip_space();
    const std::size_t start = pos_;
    std::uint64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        const std::uint64_t digit = static_cast<std::uint64_t>(text_[pos_] - '0');
        // value * 10 + digit stays within 64 bits exactly when value <= (UINT64_MAX - digit) / 10:
        // 1844674407370955161 takes a final 5 (giving UINT64_MAX) but not a 6.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++pos_;
    }
    const std::size_t length = pos_ - start;
    // A leading '-' gives no digits and so fails here.
    if (length == 0) return std::nullopt;
    // A lone "0" is accepted; for "01" pos_ has already moved past both digits.
    if (length > 1 && text_[start] == '0') return std::nullopt;  // no leading zeros in JSON
    if (pos_ < text_.size()) {
        const char next = text_[pos_];
        // A fraction or exponent fails the read, so 1.5 is never taken as 1.
        if (next == '.' || next == 'e' || next == 'E') return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> JsonReader::read_number() {
    skip_space();
    const std::size_t start = pos_;
    if (!skip_number()) return std::nullopt;
    // A view into the reader's text, valid only while that text lives.
    return text_.substr(start, pos_ - start);
}

std::optional<bool> JsonReader::read_bool() {
    skip_space();
    // substr stops at the end, so a shorter remainder just compares unequal.
    if (text_.substr(pos_, 4) == "true") {
        pos_ += 4;
        return true;
    }
    if (text_.substr(pos_, 5) == "false") {
        pos_ += 5;
        return false;
    }
    return std::nullopt;
}

// Skips no white space (skip_value's peek already has) and leaves what follows the word to the
// caller: "nullx" consumes "null".
bool JsonReader::skip_literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
}

// Follows JSON's number grammar: optional minus, a lone 0 or digits without a leading zero, an
// optional fraction, an optional exponent.
bool JsonReader::skip_number() {
    const auto digit = [&] {
        return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
    };
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (!digit()) return false;
    // After a 0, further digits are left unread: "01" consumes only "0".
    if (text_[pos_] == '0') {
        ++pos_;
    } else {
        while (digit()) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        // "1." fails, since a fraction needs a digit.
        if (!digit()) return false;
        while (digit()) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        // "1e" and "1e+" fail.
        if (!digit()) return false;
        while (digit()) ++pos_;
    }
    return true;
}

bool JsonReader::skip_value(int depth) {
    // Arrays and objects pass depth + 1 down, so the recursion stops at MAX_DEPTH levels.
    if (depth > MAX_DEPTH) return false;
    // peek's 0 at the end falls through to skip_number, which then fails.
    switch (peek()) {
        case '"':
            return read_string().has_value();
        case 't':
            return skip_literal("true");
        case 'f':
            return skip_literal("false");
        case 'n':
            return skip_literal("null");
        case '[': {
            ++pos_;
            if (consume(']')) return true;
            do {
                if (!skip_value(depth + 1)) return false;
            } while (consume(','));
            return consume(']');
        }
        case '{': {
            ++pos_;
            if (consume('}')) return true;
            do {
                // Keys are fully decoded and dropped, so they also update repaired_ and
                // last_string_minimal_.
                if (!read_string() || !consume(':') || !skip_value(depth + 1)) return false;
            } while (consume(','));
            return consume('}');
        }
        default:
            // Covers '-' and digits; any other byte fails here.
            return skip_number();
    }
}

}  // namespace quillora_desk

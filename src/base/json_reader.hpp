// A strict, non-allocating-on-failure JSON scanner for the two small files the application
// reads back (documents and settings). It never recurses without a bound and never passes
// ill-formed UTF-8 on: such bytes inside strings, and lone surrogate escapes, become U+FFFD
// and are reported through `repaired()`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillora_desk {

class JsonReader {
  public:
    // Nesting deeper than this is an error rather than a risk to the stack.
    static constexpr int MAX_DEPTH = 128;

    explicit JsonReader(std::string_view text) : text_(text) {}

    void skip_space();
    // Skips white space, then consumes `c` when it is next.
    bool consume(char c);
    // Skips white space and tells the next byte, or 0 at the end.
    char peek();
    // True when nothing but white space is left.
    bool at_end();

    std::optional<std::string> read_string();
    // Whether the string read last was written as a JSON writer that escapes only what it must
    // writes it: the quotation mark, the reverse solidus, \b \f \n \r \t by name and the other
    // controls as "\u00" and two lower-case hex digits, nothing else escaped, nothing repaired.
    bool last_string_minimal() const { return last_string_minimal_; }
    // A JSON integer without sign, fraction or exponent that fits in 64 bits.
    std::optional<std::uint64_t> read_u64();
    // The text of any JSON number, sign, fraction and exponent included.
    std::optional<std::string_view> read_number();
    std::optional<bool> read_bool();
    // Skips one whole value of any kind; `depth` is the nesting level of that value.
    bool skip_value(int depth);

    bool repaired() const { return repaired_; }
    // The byte offset reached, and a move to another (a reader that resumes after damage).
    std::size_t position() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

  private:
    bool skip_number();
    bool skip_literal(std::string_view word);
    bool read_hex4(std::uint32_t& out);
    // The steps of read_string.
    void reserve_to_closing_quote(std::string& out) const;
    bool read_escape(std::string& out);
    bool read_unicode_escape(std::string& out);
    void append_ascii_run(std::string& out);
    void append_character(std::string& out);

    std::string_view text_;
    std::size_t pos_ = 0;
    bool repaired_ = false;
    bool last_string_minimal_ = true;
};

}  // namespace quillora_desk

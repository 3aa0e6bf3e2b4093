#include "morva-lexer/src/lexer.hpp"

#include <memory>
#include <new>
#include <type_traits>

#include "morva-types/src/utf8.hpp"

namespace morva_lexer::lexer {

namespace utf8 = morva_types::utf8;

namespace {

constexpr bool is_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_combining_mark(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

// The standard catcodes, shared by the lexers that keep them. Made when the program is compiled,
// so that making a lexer takes them without a guard.
constinit const CatcodeList kStandardCatcodes{{U'%', kCatcodeComment}, {U'~', kCatcodeActive}};
const CatcodeList& standard_catcodes() {
    return kStandardCatcodes;
}

// Whether the byte at `at` may begin a combining mark (U+0300..U+036F), which the lexer adds to
// the token of the character before it.
bool may_begin_mark(std::string_view input, std::size_t at) {
    if (at >= input.size()) return false;
    const auto c = static_cast<unsigned char>(input[at]);
    return c == 0xCC || c == 0xCD;
}

// The bytes of a control word's name, and the bytes that the search for a group's closing brace
// acts on.
struct ByteClasses {
    std::array<bool, 256> name{};
    std::array<bool, 256> brace_search{};
};
constexpr ByteClasses kByteClasses = [] {
    ByteClasses classes;
    for (int c = 0; c < 0x80; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        classes.name[byte] = is_letter(byte) || byte == '@';
        classes.brace_search[byte] =
            byte == '{' || byte == '}' || byte == '~' || byte == '%' || byte == '\\';
    }
    return classes;
}();

bool is_name_byte(char c) {
    return kByteClasses.name[static_cast<unsigned char>(c)];
}

// The end of the run of name bytes at `from` in the `n` bytes of `bytes`. When a byte that is no
// name byte ends the text (`stops`), the run ends before the text does: it is found without a
// bounds check per byte.
std::size_t name_end(const char* bytes, std::size_t from, std::size_t n, bool stops) {
    if (stops) {
        while (is_name_byte(bytes[from])) ++from;
        return from;
    }
    while (from < n && is_name_byte(bytes[from])) ++from;
    return from;
}

// Storage for `count` tokens taken from the lists' store and left unmade: the lexer makes each
// token in it as it cuts it.
class TokenRoom {
  public:
    explicit TokenRoom(std::size_t count)
        : tokens_(count > 0 ? std::allocator<Token>().allocate(count) : nullptr), count_(count) {}
    ~TokenRoom() {
        if (tokens_ != nullptr) std::allocator<Token>().deallocate(tokens_, count_);
    }
    TokenRoom(const TokenRoom&) = delete;
    TokenRoom& operator=(const TokenRoom&) = delete;

    Token* begin() const { return tokens_; }
    Token* end() const { return tokens_ + count_; }

  private:
    Token* tokens_;
    std::size_t count_;
};
static_assert(std::is_trivially_copyable_v<Token> && std::is_trivially_destructible_v<Token>,
              "tokens made in a TokenRoom are copied out as bytes and never destroyed");

}  // namespace

Lexer::Lexer(std::string_view input)
    : catcodes_(&standard_catcodes()),
      input_(input),
      end_(input.size()),
      plain_end_(std::min<std::size_t>(input.size(), SourceLocation::kMaxOffset)),
      offsets_fit_(input.size() <= SourceLocation::kMaxOffset),
      name_stops_(!input.empty() && !is_name_byte(input.back())) {}

std::optional<char32_t> Lexer::current_char() const {
    if (pos_ >= input_.size()) return std::nullopt;
    return utf8::decode(input_, pos_).cp;
}

std::optional<char32_t> Lexer::advance_char() {
    if (pos_ >= input_.size()) return std::nullopt;
    const utf8::Decoded d = utf8::decode(input_, pos_);
    pos_ += d.len;
    return d.cp;
}

void Lexer::set_catcode(char32_t c, std::uint8_t code) {
    if (!own_catcodes_) {
        own_catcodes_ = std::make_unique<CatcodeList>(*catcodes_);
        catcodes_ = own_catcodes_.get();
    }
    own_catcodes_->set(c, code);
    // Catcodes set back to the standard ones (as after a URL argument) are shared again.
    if (*own_catcodes_ == standard_catcodes()) {
        catcodes_ = &standard_catcodes();
        own_catcodes_.reset();
    }
}

std::optional<std::uint8_t> Lexer::catcode(char32_t c) const {
    return catcodes_->get(c);
}

std::optional<std::size_t> Lexer::closing_brace() const {
    if (own_catcodes_) return std::nullopt;
    std::size_t depth = 1;
    for (std::size_t at = pos_; at < end_; ++at) {
        // Most bytes of a group are none of the few acted on: the table passes over them.
        if (!kByteClasses.brace_search[static_cast<unsigned char>(input_[at])]) continue;
        switch (input_[at]) {
            case '{':
                if (may_begin_mark(input_, at + 1)) return std::nullopt;
                ++depth;
                break;
            case '}':
                if (may_begin_mark(input_, at + 1)) return std::nullopt;
                if (--depth == 0) return at;
                break;
            case '~':
                if (may_begin_mark(input_, at + 1)) return std::nullopt;
                break;
            case '%':
                return std::nullopt;
            case '\\': {
                // A control symbol is the byte after the backslash (and the rest of its
                // character, which holds no brace); a control word is a run of letters.
                const std::size_t name = at + 1;
                std::size_t last = name;
                while (last < end_ && kByteClasses.name[static_cast<unsigned char>(input_[last])]) {
                    ++last;
                }
                if (token::text_is(input_.substr(name, last - name), "verb")) return std::nullopt;
                at = last == name ? name : last - 1;
                break;
            }
            default:
                break;
        }
    }
    return std::nullopt;
}

bool Lexer::end_group_at(std::size_t close) {
    if (ended_groups_ == kMaxEndedGroups) return false;
    group_ends_[ended_groups_++] = close;
    set_end(close);
    return true;
}

Span Lexer::end_span() {
    const std::size_t n = input_.size();
    if (ended_groups_ == 0) return span_of("EOF", n, n, true);
    const std::size_t close = group_ends_[--ended_groups_];
    pos_ = close + 1;
    set_end(ended_groups_ > 0 ? group_ends_[ended_groups_ - 1] : n);
    return span_of("EOF", close, close + 1, true);
}

bool Lexer::at_whitespace() const {
    return pos_ < input_.size() && is_tex_whitespace(static_cast<unsigned char>(input_[pos_]));
}

Span Lexer::next_span_general() {
    const std::size_t n = input_.size();
    for (;;) {
        if (pos_ >= end_) return end_span();
        const std::size_t start = pos_;
        // A backslash without a catcode of its own, the start of most tokens that come here,
        // begins a control sequence whatever follows.
        if (input_[pos_] == '\\' && catcodes_->ascii_unset('\\'))
            return lex_control_sequence(start);
        if (at_whitespace()) {
            skip_white_space();
            return span_of(" ", start, pos_);
        }
        const utf8::Decoded d = utf8::decode(input_, pos_);
        const std::optional<std::uint8_t> code = catcode(d.cp);
        if (code == kCatcodeComment) {
            pos_ += d.len;
            const std::size_t newline = input_.find('\n', pos_);
            if (newline == std::string_view::npos) {
                pos_ = n;
                return span_of("EOF", n, n, true);
            }
            pos_ = newline + 1;
            continue;
        }
        if (d.cp == U'\\') return lex_control_sequence(start);
        pos_ += d.len;
        if (code == kCatcodeActive) return slice(start);
        while (pos_ < n) {
            const utf8::Decoded mark = utf8::decode(input_, pos_);
            if (!is_combining_mark(mark.cp)) break;
            pos_ += mark.len;
        }
        return slice(start);
    }
}

std::size_t Lexer::lex_to_end(std::vector<Token>& out) {
    return cut_to_end<false>(out);
}

std::size_t Lexer::lex_to_end_in_stack_order(std::vector<Token>& out) {
    return cut_to_end<true>(out);
}

template <bool kStackOrder>
std::size_t Lexer::cut_to_end(std::vector<Token>& out) {
    if (!offsets_fit_) return cut_one_by_one(out, kStackOrder);
    // Every token but "EOF" takes a byte at least: room for all is taken at once, and each
    // token is made in it as it is cut, in reading order from its start or in stack order from
    // its end; the tokens are then copied to the list together. No capacity is checked per
    // token, and no token is made before it is cut.
    const TokenRoom room(pos_ < end_ ? end_ - pos_ : 0);
    Token* at = kStackOrder ? room.end() : room.begin();
    const auto put = [&at](std::string_view text, std::size_t start, std::size_t end) {
        Token* const token = ::new (kStackOrder ? --at : at++) Token;
        token->text = text;
        token->loc.start = static_cast<SourceLocation::Offset>(start);
        token->loc.end = static_cast<SourceLocation::Offset>(end);
    };
    const std::size_t bytes_beyond_first = cut_into(put);
    const Token* const first = kStackOrder ? at : room.begin();
    const Token* const past = kStackOrder ? room.end() : at;
    out.insert(out.end(), first, past);
    return static_cast<std::size_t>(past - first) + bytes_beyond_first;
}

namespace {

// Cuts the run of tokens of one plain byte each (as Lexer::next_plain_byte cuts them) that
// begins at `pos`, before `last`, the input's last byte at most; returns where the run ends. The
// byte a token starts with is kept from the step before, where it was read as the byte after a
// token: the tokens written in between might alias the input as far as the compiler knows,
// which would make it load the byte again.
template <class Put>
std::size_t cut_plain_run(const CatcodeList& codes, const char* bytes, std::size_t pos,
                          std::size_t last, const Put& put) {
    if (pos >= last) return pos;
    auto c = static_cast<unsigned char>(bytes[pos]);
    while (pos < last) {
        const auto next = static_cast<unsigned char>(bytes[pos + 1]);
        if (!codes.plain(c) || next >= 0x80) break;
        put(std::string_view(bytes + pos, 1), pos, pos + 1);
        ++pos;
        c = next;
    }
    return pos;
}

}  // namespace

template <class Put>
std::size_t Lexer::cut_into(const Put& put) {
    const std::size_t n = input_.size();
    const std::size_t end = end_;
    const char* const bytes = input_.data();
    const CatcodeList& codes = *catcodes_;
    // A backslash without a catcode of its own always starts a control sequence.
    const bool plain_backslash = codes.ascii_unset('\\');
    // Up to the input's last byte the byte after a token's first can be read unchecked: the last
    // byte is cut by the general reader.
    const std::size_t last = std::min(end, n - 1);
    // Most tokens are a single byte: only the bytes of longer texts are counted as they are cut.
    std::size_t beyond_first = 0;
    std::size_t pos = pos_;
    for (;;) {
        for (;;) {
            pos = cut_plain_run(codes, bytes, pos, last, put);
            if (pos >= last) break;
            const auto c = static_cast<unsigned char>(bytes[pos]);
            const auto next = static_cast<unsigned char>(bytes[pos + 1]);
            if (c != '\\' || !plain_backslash || !kByteClasses.name[next]) break;
            // A control word, as lex_control_sequence cuts it but for \verb, which it reads.
            const std::size_t word_end = name_end(bytes, pos + 2, n, name_stops_);
            const std::string_view word(bytes + pos, word_end - pos);
            if (token::text_is(word, "\\verb")) break;
            put(word, pos, word_end);
            beyond_first += word.size() - 1;
            pos = word_end;
            while (pos < n && is_tex_whitespace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        }
        // The input's last byte, often a closing brace, has no byte after it that could be a
        // mark: when plain, it is a token of its own.
        if (pos == last && last + 1 == end && codes.plain(static_cast<unsigned char>(bytes[pos]))) {
            put(std::string_view(bytes + pos, 1), pos, end);
            pos = end;
        }
        if (pos >= end) break;
        pos_ = pos;
        const Span span =
            bytes[pos] == '\\' && plain_backslash ? lex_control_sequence(pos) : next_span_general();
        pos = pos_;
        if (span.eof) break;
        put(span.text, span.start, span.end);
        // Every text but that of "EOF" has a byte at least.
        beyond_first += span.text.size() - 1;
    }
    pos_ = pos;
    return beyond_first;
}

// For a text whose offsets are held clamped (see SourceLocation), token by token.
std::size_t Lexer::cut_one_by_one(std::vector<Token>& out, bool stack_order) {
    const std::size_t first = out.size();
    std::size_t taken = 0;
    for (;;) {
        const Span span = next_span();
        if (span.eof) break;
        out.emplace_back(span.text, span.loc());
        taken += span.text.size();
    }
    if (stack_order) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    return taken;
}

Span Lexer::lex_control_sequence(std::size_t start) {
    const std::size_t n = input_.size();
    const char* const bytes = input_.data();
    const std::size_t name = start + 1;
    // Most control sequences are control words: they are cut here with the position in locals,
    // every other one by lex_control_symbol.
    if (name < n && is_name_byte(bytes[name])) {
        // The name's end is found in a local, stored once, and its bytes told by the table: a
        // name is several letters.
        const std::size_t word_end = name_end(bytes, name + 1, n, name_stops_);
        // The name lies inside the input: a view of it needs no bounds check.
        const std::string_view word(bytes + start, word_end - start);
        if (!token::text_is(word, "\\verb")) {
            std::size_t after = word_end;
            while (after < n && is_tex_whitespace(static_cast<unsigned char>(bytes[after]))) {
                ++after;
            }
            pos_ = after;
            return span_of(word, start, word_end);
        }
    }
    return lex_control_symbol(start);
}

Span Lexer::lex_control_symbol(std::size_t start) {
    const std::size_t n = input_.size();
    pos_ = start + 1;
    if (pos_ >= n) return span_of("\\", start, pos_);
    const unsigned char next = static_cast<unsigned char>(input_[pos_]);
    if (is_tex_whitespace(next)) {
        skip_white_space();
        return span_of("\\ ", start, pos_);
    }
    if (kByteClasses.name[next]) {
        // Of the control words only \verb comes here.
        pos_ = start + 5;
        return lex_verb(start);
    }
    pos_ += utf8::decode(input_, pos_).len;
    return slice(start);
}

Span Lexer::lex_verb(std::size_t start) {
    const std::size_t n = input_.size();
    if (pos_ >= n) return slice(start);
    if (input_[pos_] == '*') ++pos_;
    if (pos_ >= n) return slice(start);
    // Delimiters are compared as bytes, not as decoded values: two different invalid bytes
    // both decode to U+FFFD.
    const std::string_view delimiter = input_.substr(pos_, utf8::decode(input_, pos_).len);
    pos_ += delimiter.size();
    while (pos_ < n) {
        const std::size_t len = utf8::decode(input_, pos_).len;
        const bool closes = input_.substr(pos_, len) == delimiter;
        pos_ += len;
        if (closes) break;
    }
    return slice(start);
}

}  // namespace morva_lexer::lexer

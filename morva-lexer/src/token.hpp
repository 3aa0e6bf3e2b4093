#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "morva-types/src/block_store.hpp"

namespace morva_lexer::token {

// Byte span of a token (or of a parse node, or of an error) in the text it came from.
// Offsets are 32 bits: a parse node holds one, and with them the node fits in 64 bytes, a
// token in 32. Formulas are far below 4 GiB; an offset beyond that, which only a text
// longer than any formula gives, is held as the largest offset, so that a span never points
// past its text.
struct SourceLocation {
    using Offset = std::uint32_t;
    static constexpr Offset kMaxOffset = UINT32_MAX;

    Offset start = 0;
    Offset end = 0;

    constexpr SourceLocation() = default;
    constexpr SourceLocation(std::size_t start_, std::size_t end_)
        : start(to_offset(start_)), end(to_offset(end_)) {}

    static constexpr Offset to_offset(std::size_t at) {
        return at < kMaxOffset ? static_cast<Offset>(at) : kMaxOffset;
    }
    // A span whose offsets are known to be at most kMaxOffset (as a lexer's spans are), taken
    // as they are.
    static constexpr SourceLocation of_fitting(std::size_t start_, std::size_t end_) {
        SourceLocation loc;
        loc.start = static_cast<Offset>(start_);
        loc.end = static_cast<Offset>(end_);
        return loc;
    }

    friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

// Whether `text` is the fixed text `fixed`. The parser tests token texts against fixed texts at
// every step; with the length known at compile time this is a length test and an inline byte
// comparison rather than a library call.
template <std::size_t N>
inline bool text_is(std::string_view text, const char (&fixed)[N]) {
    return text.size() == N - 1 && __builtin_memcmp(text.data(), fixed, N - 1) == 0;
}

// A token's text is a view, so that tokens move and copy as a few words: it points into the
// formula's text, into static text (the built-in macros, fixed texts such as "EOF"), or into
// the text arena of the parse that made it (TextArena). A token never outlives its parse.
// Made or assigned from an owned string, which would die before the token, it does not compile.
struct TokenText : std::string_view {
    constexpr TokenText() = default;
    constexpr TokenText(std::string_view text) : std::string_view(text) {}  // NOLINT: implicit
    constexpr TokenText(const char* text) : std::string_view(text) {}       // NOLINT: implicit
    template <class Owned>
    requires std::is_same_v<std::remove_cvref_t<Owned>, std::string> TokenText(Owned&&)
    = delete;
    template <class Owned>
    requires std::is_same_v<std::remove_cvref_t<Owned>, std::string> TokenText& operator=(Owned&&) =
        delete;
};

struct Token;

}  // namespace morva_lexer::token

// Every list of tokens (the expander's stack, macro arguments, expansions) takes its storage
// from the small-block store's free lists rather than from the general allocator: a parse makes
// a list per argument and per expansion, and the next parse takes their blocks back. Otherwise
// this is the standard allocator.
MORVA_LISTS_FROM_SMALL_BLOCKS(morva_lexer::token::Token);

namespace morva_lexer::token {

struct Token {
    TokenText text;
    SourceLocation loc;
    // Set by \noexpand: the expander hands the token on without expanding it.
    bool noexpand = false;
    // Set together with noexpand on an expandable token: it reaches the parser as "\relax".
    bool treat_as_relax = false;

    Token() = default;
    Token(std::string_view text_, SourceLocation loc_) : text(text_), loc(loc_) {}
    // An owned string would die before the token: its text goes into a TextArena first.
    template <class Owned>
    requires std::is_same_v<std::remove_cvref_t<Owned>, std::string> Token(Owned&&, SourceLocation)
    = delete;

    bool is_eof() const { return is("EOF"); }
    template <std::size_t N>
    bool is(const char (&fixed)[N]) const {
        return text_is(text, fixed);
    }
    friend bool operator==(const Token&, const Token&) = default;
};

// Takes the tokens of something read one at a time, where keeping them in a list would cost
// more than what is done with them.
class TokenSink {
  public:
    virtual void take(const Token& token) = 0;

  protected:
    ~TokenSink() = default;
};

// Texts made during a parse (by native macros, by chemistry, by joining tokens) that tokens
// point into. Each text keeps its place until the arena goes.
class TextArena {
  public:
    std::string_view keep(std::string text) {
        texts_.push_front(std::move(text));
        return texts_.front();
    }
    std::string_view keep(std::string_view text) { return keep(std::string(text)); }

  private:
    // A list, not a deque: most parses make no text, and an empty list allocates nothing. Its
    // nodes come from the small-block store: a chemistry formula keeps a text per \ce, and the
    // next parse takes the node back in a few instructions.
    std::forward_list<std::string, morva_types::block_store::ArrayAllocator<std::string>> texts_;
};

class ReadingTokens;

// A token list in stack order: the first token to be read is the LAST element, so that a
// whole list can be pushed onto the expander's stack with one append and read by popping.
// Kept a distinct type from ReadingTokens so the two orders cannot be mixed up.
class StackTokens {
  public:
    StackTokens() = default;
    explicit StackTokens(std::vector<Token> in_stack_order) : tokens_(std::move(in_stack_order)) {}

    // Reverses a reading-order list into stack order.
    static StackTokens from_reading(ReadingTokens list);

    std::vector<Token>& raw() { return tokens_; }
    const std::vector<Token>& raw() const { return tokens_; }
    std::vector<Token> take() && { return std::move(tokens_); }

    std::size_t size() const { return tokens_.size(); }
    bool empty() const { return tokens_.empty(); }
    // The token that is read first.
    const Token& first() const { return tokens_.back(); }
    // The token that is read last.
    const Token& last() const { return tokens_.front(); }
    // Adds a token that will be read before all others already in the list.
    void push_front_of_reading(Token t) { tokens_.push_back(std::move(t)); }

    ReadingTokens to_reading() const&;
    ReadingTokens to_reading() &&;

    friend bool operator==(const StackTokens&, const StackTokens&) = default;

  private:
    std::vector<Token> tokens_;
};

// A token list in reading order: the first element is read first.
class ReadingTokens {
  public:
    ReadingTokens() = default;
    explicit ReadingTokens(std::vector<Token> in_reading_order)
        : tokens_(std::move(in_reading_order)) {}

    std::vector<Token>& raw() { return tokens_; }
    const std::vector<Token>& raw() const { return tokens_; }
    std::vector<Token> take() && { return std::move(tokens_); }

    std::size_t size() const { return tokens_.size(); }
    bool empty() const { return tokens_.empty(); }
    void push_back(Token t) { tokens_.push_back(std::move(t)); }
    auto begin() const { return tokens_.begin(); }
    auto end() const { return tokens_.end(); }

    StackTokens to_stack() const& { return StackTokens::from_reading(*this); }
    StackTokens to_stack() && { return StackTokens::from_reading(std::move(*this)); }

    friend bool operator==(const ReadingTokens&, const ReadingTokens&) = default;

  private:
    std::vector<Token> tokens_;
};

// The orders are turned in place: a token is a few words, so no second list is needed.
inline StackTokens StackTokens::from_reading(ReadingTokens list) {
    std::vector<Token> tokens = std::move(list).take();
    std::reverse(tokens.begin(), tokens.end());
    return StackTokens(std::move(tokens));
}

inline ReadingTokens StackTokens::to_reading() const& {
    return ReadingTokens(std::vector<Token>(tokens_.rbegin(), tokens_.rend()));
}

inline ReadingTokens StackTokens::to_reading() && {
    std::vector<Token> tokens = std::move(tokens_);
    tokens_.clear();
    std::reverse(tokens.begin(), tokens.end());
    return ReadingTokens(std::move(tokens));
}

}  // namespace morva_lexer::token

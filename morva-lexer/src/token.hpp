#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morva_lexer::token {

// Byte span of a token (or of a parse node, or of an error) in the text it came from.
struct SourceLocation {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

// Whether `text` is the fixed text `fixed`. The parser tests token texts against fixed texts at
// every step; with the length known at compile time this is a length test and an inline byte
// comparison rather than a library call.
template <std::size_t N>
inline bool text_is(std::string_view text, const char (&fixed)[N]) {
    return text.size() == N - 1 && __builtin_memcmp(text.data(), fixed, N - 1) == 0;
}

struct Token {
    std::string text;
    SourceLocation loc;
    // Set by \noexpand: the expander hands the token on without expanding it.
    bool noexpand = false;
    // Set together with noexpand on an expandable token: it reaches the parser as "\relax".
    bool treat_as_relax = false;

    Token() = default;
    Token(std::string text_, SourceLocation loc_) : text(std::move(text_)), loc(loc_) {}

    bool is_eof() const { return is("EOF"); }
    template <std::size_t N>
    bool is(const char (&fixed)[N]) const {
        return text_is(text, fixed);
    }
    friend bool operator==(const Token&, const Token&) = default;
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

inline StackTokens StackTokens::from_reading(ReadingTokens list) {
    std::vector<Token> v = std::move(list).take();
    std::vector<Token> reversed(std::make_move_iterator(v.rbegin()),
                                std::make_move_iterator(v.rend()));
    return StackTokens(std::move(reversed));
}

inline ReadingTokens StackTokens::to_reading() const& {
    return ReadingTokens(std::vector<Token>(tokens_.rbegin(), tokens_.rend()));
}

inline ReadingTokens StackTokens::to_reading() && {
    std::vector<Token> reversed(std::make_move_iterator(tokens_.rbegin()),
                                std::make_move_iterator(tokens_.rend()));
    tokens_.clear();
    return ReadingTokens(std::move(reversed));
}

}  // namespace morva_lexer::token

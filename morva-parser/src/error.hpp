#pragma once

#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "morva-lexer/src/token.hpp"

namespace morva_parser::error {

using morva_lexer::token::SourceLocation;

// The one form in which every failure of the math front end reaches its caller: a complete
// English message and, when one is known, the span of the source it refers to.
struct ParseError {
    std::optional<SourceLocation> loc;
    std::string message;

    ParseError() = default;
    explicit ParseError(std::string message_) : message(std::move(message_)) {}
    ParseError(std::string message_, SourceLocation loc_)
        : loc(loc_), message(std::move(message_)) {}
    ParseError(std::string message_, std::optional<SourceLocation> loc_)
        : loc(loc_), message(std::move(message_)) {}

    // An error without a span.
    static ParseError msg(std::string message) { return ParseError(std::move(message)); }
    // An error with a span.
    static ParseError at(std::string message, SourceLocation loc) {
        return ParseError(std::move(message), loc);
    }

    friend bool operator==(const ParseError&, const ParseError&) = default;
};

// What a reading of the front end gives: its value, or the one error that ended it. A result
// dropped unread would lose that error, so the types themselves are [[nodiscard]]: every
// function that returns one warns when its caller ignores it. They are std::expected in all but
// name and take every value, error and std::expected that it takes.
template <class T>
class [[nodiscard]] Result : public std::expected<T, ParseError> {
  public:
    using Expected = std::expected<T, ParseError>;
    using Expected::Expected;
    // Provided, as the base's is: `return {}` then builds the value without first zeroing the
    // whole object, as value-initialisation does for a defaulted constructor.
    Result() requires std::is_default_constructible_v<T> : Expected() {}
    Result(Expected other) : Expected(std::move(other)) {}  // NOLINT: implicit, as its base
};

// The same for a reading that gives no value.
class [[nodiscard]] Status : public std::expected<void, ParseError> {
  public:
    using Expected = std::expected<void, ParseError>;
    using Expected::Expected;
    // Provided, for the reason Result's is: nearly every reading ends in `return {}`.
    Status() : Expected() {}
    Status(Expected other) : Expected(std::move(other)) {}  // NOLINT: implicit, as its base
};

inline std::unexpected<ParseError> fail(std::string message) {
    return std::unexpected(ParseError(std::move(message)));
}
inline std::unexpected<ParseError> fail_at(std::string message, SourceLocation loc) {
    return std::unexpected(ParseError(std::move(message), loc));
}
inline std::unexpected<ParseError> fail(ParseError e) {
    return std::unexpected(std::move(e));
}

}  // namespace morva_parser::error

// Propagates the error of a Status (or of any Result) from the enclosing function.
#define MORVA_TRY_STATUS(expr)                                                                \
    do {                                                                                      \
        auto&& morva_try_status_ = (expr);                                                    \
        if (!morva_try_status_) return std::unexpected(std::move(morva_try_status_).error()); \
    } while (0)

// Evaluates a Result<T>; on failure returns its error from the enclosing function, on success
// binds `name` to (a reference to) the value.
#define MORVA_TRY(name, expr)                                                       \
    auto name##_result_ = (expr);                                                   \
    if (!name##_result_) return std::unexpected(std::move(name##_result_).error()); \
    auto& name = *name##_result_

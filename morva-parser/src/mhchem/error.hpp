#pragma once

// The one error value of the chemistry engine. The \ce and \pu macros turn it into the parse
// error "\ce: {display}" or "\pu: {display}".

#include <expected>
#include <string>
#include <utility>
#include <variant>

#include "morva-parser/src/expansion_budget.hpp"

namespace morva_parser::mhchem::error {

class MhchemError {
  public:
    // A failure with a message of its own; displayed as "mhchem: {text}".
    struct Msg {
        std::string text;
        friend bool operator==(const Msg&, const Msg&) = default;
    };
    // A "}" without its "{", met while a group was scanned.
    struct ExtraClose {
        friend bool operator==(const ExtraClose&, const ExtraClose&) = default;
    };

    MhchemError(Msg msg) : kind_(std::move(msg)) {}  // NOLINT(implicit)
    MhchemError(ExtraClose close) : kind_(close) {}  // NOLINT(implicit)
    // A refused budget charge, with the budget's own message.
    MhchemError(const expansion_budget::ResourceExceeded& refused)  // NOLINT(implicit)
        : kind_(Msg{refused.message()}) {}

    static MhchemError msg(std::string text) { return Msg{std::move(text)}; }

    bool is_extra_close() const { return std::holds_alternative<ExtraClose>(kind_); }
    // The message of a Msg; empty for ExtraClose.
    const std::string& message() const;

    // "mhchem: {text}" or "extra close brace or missing open brace".
    std::string display() const;
    // The variant's name: `ExtraClose`, or `Msg("...")` with the text in quoted debug form.
    std::string debug() const;

    friend bool operator==(const MhchemError&, const MhchemError&) = default;

  private:
    std::variant<Msg, ExtraClose> kind_;
};

template <class T>
using Result = std::expected<T, MhchemError>;
using Status = std::expected<void, MhchemError>;

inline std::unexpected<MhchemError> fail(std::string text) {
    return std::unexpected(MhchemError::msg(std::move(text)));
}

}  // namespace morva_parser::mhchem::error

// Propagates the error of a chemistry Result or of a budget result from the enclosing function.
#define MHCHEM_TRY_STATUS(expr)                                                \
    do {                                                                       \
        auto&& mhchem_try_status_ = (expr);                                    \
        if (!mhchem_try_status_) {                                             \
            return std::unexpected(::morva_parser::mhchem::error::MhchemError( \
                std::move(mhchem_try_status_).error()));                       \
        }                                                                      \
    } while (0)

// Evaluates a chemistry or budget result; on failure returns its error, on success binds `name`
// to (a reference to) the value.
#define MHCHEM_TRY(name, expr)                                                              \
    auto name##_mhchem_ = (expr);                                                           \
    if (!name##_mhchem_) {                                                                  \
        return std::unexpected(                                                             \
            ::morva_parser::mhchem::error::MhchemError(std::move(name##_mhchem_).error())); \
    }                                                                                       \
    auto& name = *name##_mhchem_

#pragma once

// The per-parse resource account. Every place that creates tokens or copies text while expanding
// macros or converting chemistry asks the budget first, so that no input can make one parse
// consume unbounded memory or time.

#include <fmt/core.h>

#include <cstdint>
#include <expected>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morva-parser/src/error.hpp"

namespace morva_parser::expansion_budget {

// An amount of resources.
struct Cost {
    std::uint64_t tokens = 0;
    std::uint64_t bytes = 0;
    std::uint64_t nodes = 0;

    friend bool operator==(const Cost&, const Cost&) = default;
};

// "Cost { tokens: 0, bytes: 10, nodes: 0 }"
std::string debug_string(const Cost& cost);
// "None" or "Some(Cost { ... })"
std::string debug_string(const std::optional<Cost>& cost);

// Adds two amounts; none when a component overflows.
std::optional<Cost> checked_add(const Cost& a, const Cost& b);
// Multiplies every component; none on overflow.
std::optional<Cost> checked_mul(const Cost& a, std::uint64_t factor);

inline constexpr Cost kDefaultLimits{100'000, 8'388'608, 100'000};
// The steps of the chemistry engine's state machines in one parse. A step costs time whether or
// not it builds anything (a long unit text is read a character a step before any of it becomes
// output), so steps are counted apart from the Cost, which only counts what is built.
inline constexpr std::uint64_t kMachineStepLimit = 100'000;

// A refused charge, with a consistent snapshot of the account taken at the refusal.
struct ResourceExceeded {
    std::optional<Cost> requested;  // none: the amount was not representable
    std::string_view site;          // a fixed text naming the charging place
    Cost used;
    Cost limits;
    std::uint64_t macro_calls = 0;

    // "Macro expansion resource limit exceeded at {site}: used=..., requested=..., ..."
    std::string message() const;
    error::ParseError to_parse_error() const { return error::ParseError::msg(message()); }
    operator error::ParseError() const { return to_parse_error(); }  // NOLINT(implicit)
};

template <class T>
using BudgetResult = std::expected<T, ResourceExceeded>;

// Counts the bytes a formatting pass would write. An overflowing count becomes absent for good.
class Counter {
  public:
    bool write_str(std::string_view s) { return add(s.size()); }
    bool write_char(char32_t c) { return add(c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4); }
    template <class... Args>
    bool write_fmt(fmt::format_string<Args...> format, const Args&... args) {
        // The pattern was checked against the arguments where it was written.
        return add(fmt::formatted_size(fmt::runtime(format), args...));
    }
    std::optional<std::uint64_t> count() const { return count_; }

  private:
    bool add(std::uint64_t n) {
        if (!count_ || *count_ > UINT64_MAX - n) {
            count_.reset();
            return false;
        }
        *count_ += n;
        return true;
    }
    std::optional<std::uint64_t> count_ = 0;
};

// A shared handle to one account; copies share it. The expander and the chemistry engine hold
// handles at the same time during one parse, and a parse runs on one thread from start to end,
// so the account is plain data: a charge takes no lock.
class ExpansionBudget {
  public:
    // The state of one account.
    struct State {
        Cost used;
        Cost limits = kDefaultLimits;
        std::uint64_t macro_calls = 0;
        std::uint64_t machine_steps = 0;
    };

    // A fresh account with the default limits; there is no other way to set them.
    ExpansionBudget();
    // A handle to a fresh account that the caller keeps and that outlives every handle to it
    // (parse() keeps one in its own frame): no allocation, no counted references.
    static ExpansionBudget borrowing(State& account);

    // Adds `requested` to the account when it is present, no total overflows and every total
    // stays within its limit (reaching a limit is allowed). A refusal changes nothing.
    BudgetResult<void> charge(std::optional<Cost> requested, std::string_view site) const;

    // Charges the text's length at "text copy", then returns a copy.
    BudgetResult<std::string> text(std::string_view s) const;
    // Charges the appended text's length at "text append", then appends it.
    BudgetResult<void> append(std::string& destination, std::string_view appended) const;
    // Charges the formatted text's length at "formatted text", then returns it in a text
    // allocated once with exactly that size. The texts the expander formats are a few bytes:
    // such a text is formatted once, on the stack, and measured there; a longer one is measured
    // first and formatted again once it is charged.
    template <class... Args>
    BudgetResult<std::string> format(fmt::format_string<Args...> pattern,
                                     const Args&... args) const {
        // The pattern was checked against the arguments where it was written.
        char small[64];
        const std::size_t size =
            fmt::format_to_n(small, sizeof small, fmt::runtime(pattern), args...).size;
        if (auto r = charge(Cost{0, size, 0}, "formatted text"); !r) {
            return std::unexpected(r.error());
        }
        if (size <= sizeof small) return std::string(small, size);
        std::string out;
        out.reserve(size);
        fmt::format_to(std::back_inserter(out), fmt::runtime(pattern), args...);
        return out;
    }

    // The macro expander mirrors its expansion count here after each counted expansion.
    void set_macro_calls(std::uint64_t calls) const;

    // Takes `steps` more machine steps; false, taking none, when that would pass
    // kMachineStepLimit.
    bool take_machine_steps(std::uint64_t steps) const;

    Cost used() const;
    Cost limits() const;
    std::uint64_t macro_calls() const;
    std::uint64_t machine_steps() const;

  private:
    explicit ExpansionBudget(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace morva_parser::expansion_budget

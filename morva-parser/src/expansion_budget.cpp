/*
 * Implements the resource account: overflow-checked arithmetic on Cost, the refusal message, and
 * the charge that text, append and the header's format all go through. Every handle reads and
 * writes the same State through state_, so a charge made through any copy is seen by all of them.
 * Machine steps are counted apart from Cost, against kMachineStepLimit.
 */
#include "morva-parser/src/expansion_budget.hpp"

#include <fmt/core.h>

namespace morva_parser::expansion_budget {

std::string debug_string(const Cost& cost) {
    return fmt::format("Cost {{ tokens: {}, bytes: {}, nodes: {} }}", cost.tokens, cost.bytes,
                       cost.nodes);
}

std::string debug_string(const std::optional<Cost>& cost) {
    if (!cost) return "None";
    return "Some(" + debug_string(*cost) + ")";
}

std::optional<Cost> checked_add(const Cost& a, const Cost& b) {
    Cost sum;
    // If any one component overflows, the whole sum is discarded: tokens of UINT64_MAX plus 1
    // gives none, even when bytes and nodes fit.
    if (__builtin_add_overflow(a.tokens, b.tokens, &sum.tokens) ||
        __builtin_add_overflow(a.bytes, b.bytes, &sum.bytes) ||
        __builtin_add_overflow(a.nodes, b.nodes, &sum.nodes)) {
        return std::nullopt;
    }
    return sum;
}

std::optional<Cost> checked_mul(const Cost& a, std::uint64_t factor) {
    Cost product;
    if (__builtin_mul_overflow(a.tokens, factor, &product.tokens) ||
        __builtin_mul_overflow(a.bytes, factor, &product.bytes) ||
        __builtin_mul_overflow(a.nodes, factor, &product.nodes)) {
        return std::nullopt;
    }
    return product;
}

std::string ResourceExceeded::message() const {
    return fmt::format(
        "Macro expansion resource limit exceeded at {}: used={}, requested={}, limits={}, "
        "macro_calls={}",
        site, debug_string(used), debug_string(requested), debug_string(limits), macro_calls);
}

ExpansionBudget::ExpansionBudget() : state_(std::make_shared<State>()) {}

// No control block owns account, so destroying the last copy frees nothing.
ExpansionBudget ExpansionBudget::borrowing(State& account) {
    // The aliasing constructor over an empty owner: a pointer without a control block.
    return ExpansionBudget(std::shared_ptr<State>(std::shared_ptr<State>(), &account));
}

BudgetResult<void> ExpansionBudget::charge(std::optional<Cost> requested,
                                           std::string_view site) const {
    // refuse captures the account before any change is made, so the error reports used as it stood
    // when the request was refused.
    auto refuse = [&] {
        return std::unexpected(
            ResourceExceeded{requested, site, state_->used, state_->limits, state_->macro_calls});
    };
    if (!requested) return refuse();
    const std::optional<Cost> total = checked_add(state_->used, *requested);
    if (!total) return refuse();
    const Cost& limits = state_->limits;
    // The limits are checked against the total, not the request, and reaching a limit exactly is
    // allowed. With the bytes limit at 8,388,608 and 8,388,600 already used, a request for 8 bytes
    // succeeds and a request for 9 fails.
    if (total->tokens > limits.tokens || total->bytes > limits.bytes ||
        total->nodes > limits.nodes) {
        return refuse();
    }
    state_->used = *total;
    return {};
}

BudgetResult<std::string> ExpansionBudget::text(std::string_view s) const {
    if (auto r = charge(Cost{0, s.size(), 0}, "text copy"); !r) return std::unexpected(r.error());
    return std::string(s);
}

BudgetResult<void> ExpansionBudget::append(std::string& destination,
                                           std::string_view appended) const {
    if (auto r = charge(Cost{0, appended.size(), 0}, "text append"); !r) {
        return std::unexpected(r.error());
    }
    destination.append(appended);
    return {};
}

void ExpansionBudget::set_macro_calls(std::uint64_t calls) const {
    state_->macro_calls = calls;
}

bool ExpansionBudget::take_machine_steps(std::uint64_t steps) const {
    // Subtracting from the limit keeps steps plus machine_steps from wrapping. machine_steps only
    // grows here and never past the limit, so the subtraction itself cannot underflow.
    if (steps > kMachineStepLimit - state_->machine_steps) return false;
    state_->machine_steps += steps;
    return true;
}

Cost ExpansionBudget::used() const {
    return state_->used;
}

Cost ExpansionBudget::limits() const {
    return state_->limits;
}

std::uint64_t ExpansionBudget::macro_calls() const {
    return state_->macro_calls;
}

std::uint64_t ExpansionBudget::machine_steps() const {
    return state_->machine_steps;
}

}  // namespace morva_parser::expansion_budget

#pragma once

// The chemistry engine's charges to the parse's budget. A conversion makes hundreds of small
// charges (a node here, a few bytes there), and each charge of the budget takes its lock. So a
// conversion first runs on a tally: it reads once how much room the budget has left, adds every
// charge to its tally, and makes the whole tally one charge when it is done. Nothing else uses
// the budget while a conversion runs, so as long as the tally fits the room, every single charge
// would have been accepted and the account ends exactly where they would have left it.
//
// When a charge would take the tally past the room, the single charges would have been refused
// right there. The tally run stops at that charge, before anything is allocated for it, and the
// conversion runs once more charging the budget charge by charge, which refuses the same charge
// with the budget's own message and leaves the account as it should be. So the refusals, their
// messages and the account are those of charging each charge at once; only the lock is taken
// three times per conversion instead of once per charge.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/error.hpp"

namespace morva_parser::mhchem {

using expansion_budget::BudgetResult;
using expansion_budget::Cost;
using expansion_budget::ExpansionBudget;

class Charges {
  public:
    explicit Charges(ExpansionBudget budget) : budget_(std::move(budget)) {}

    // Charges `cost` at `site`; the refusal is the budget's.
    [[gnu::always_inline]] BudgetResult<void> charge(const Cost& cost, std::string_view site) {
        if (mode_ == Mode::Tallying && add_to_tally(cost)) [[likely]] {
            return {};
        }
        return charge_elsewhere(cost, site);
    }

    // One charge of several that are made together.
    struct Item {
        Cost cost;
        std::string_view site;
    };
    // Charges the items in order, as that many single charges. On a tally they fit exactly
    // when their sum does, since no item is negative: the sum is taken at once.
    [[gnu::always_inline]] BudgetResult<void> charge_all(std::initializer_list<Item> items) {
        if (mode_ == Mode::Tallying) [[likely]] {
            Cost sum;
            for (const Item& item : items) {
                sum.tokens += item.cost.tokens;
                sum.bytes += item.cost.bytes;
                sum.nodes += item.cost.nodes;
            }
            if (add_to_tally(sum)) [[likely]] {
                return {};
            }
        }
        return charge_each(items);
    }

    // Adds `sum`, the sum of some charges, to the tally when it fits there, which is when each
    // charge would have been accepted in turn; false, changing nothing, otherwise (also outside
    // a tally), and they are then to be charged one by one with charge_all. Lets a caller
    // whose charges nearly always fit answer them inline.
    [[gnu::always_inline]] bool fits_on_tally(const Cost& sum) {
        return mode_ == Mode::Tallying && add_to_tally(sum);
    }

    // Makes `count` equal charges of `bytes` bytes each at `site`, as that many single charges.
    BudgetResult<void> charge_bytes(std::uint64_t bytes, std::uint64_t count,
                                    std::string_view site) {
        std::uint64_t total = 0;
        if (mode_ == Mode::Tallying && !__builtin_mul_overflow(bytes, count, &total) &&
            add_to_tally(Cost{0, total, 0})) [[likely]] {
            return {};
        }
        return charge_bytes_elsewhere(bytes, count, site);
    }

    // One step of a state machine; false when the parse has no steps left. During a conversion
    // the steps are counted here and handed to the budget when it ends. Looking far ahead costs
    // steps too: every kLookedBytesPerStep bytes that the matches of the steps before looked at
    // beyond their first window (see regex::Regex::kFirstWindow) are one more step.
    bool step() {
        // Most steps follow matches that looked at nothing beyond their first window.
        if (looked_ == 0 && mode_ != Mode::Direct) [[likely]] {
            return ++steps_ <= steps_room_;
        }
        const std::uint64_t steps = 1 + looked_ / kLookedBytesPerStep;
        looked_ %= kLookedBytesPerStep;
        if (mode_ == Mode::Direct) return budget_.take_machine_steps(steps);
        steps_ += steps;
        return steps_ <= steps_room_;
    }
    // Where the matches of a step add the bytes they looked at beyond their first window.
    std::uint64_t* lookahead() { return &looked_; }
    // About what a step costs in the time of scanning bytes.
    static constexpr std::uint64_t kLookedBytesPerStep = 64;

    // The budget's own text operations, charged the same way.
    BudgetResult<std::string> text(std::string_view s);  // "text copy"
    // "text append"; inline, as the most frequent charge of a conversion.
    [[gnu::always_inline]] BudgetResult<void> append(std::string& destination,
                                                     std::string_view appended) {
        if (auto charged = charge(Cost{0, appended.size(), 0}, "text append"); !charged) {
            return charged;
        }
        destination.append(appended);
        return {};
    }
    // Texts joined into a text of exactly their length, charged at "formatted text".
    BudgetResult<std::string> joined(std::initializer_list<std::string_view> texts);

    // Runs `work` on a tally, as above: `work` returns a Result and, apart from its charges,
    // changes nothing that outlives it, so that it can be made twice. The result is the first
    // run's, or the second run's when the tally ran out of room.
    template <class Work>
    auto on_tally(Work&& work) -> decltype(work()) {
        if (mode_ != Mode::Direct) return work();  // already inside a conversion
        start_tally();
        auto result = work();
        if (settle_tally()) {
            settle_steps();
            return result;
        }
        mode_ = Mode::ChargeByCharge;
        steps_ = 0;
        looked_ = 0;
        auto precise = work();
        mode_ = Mode::Direct;
        settle_steps();
        return precise;
    }

    // Whether the charges are being added up on a tally, in the first run of a conversion.
    bool tallying() const { return mode_ == Mode::Tallying; }
    // Whether a conversion is running, in its first run or its second.
    bool converting() const { return mode_ != Mode::Direct; }
    // Ends the first run of a conversion as if the tally had run out of room, so that the
    // conversion is made again piece by piece: for a run that takes a way of its own, as long
    // as it meets only the cases that way is sure of, and leaves the rest to the second run.
    // The error ends the first run; false outside a tally, where there is nothing to give up.
    bool give_up_tally() {
        if (mode_ != Mode::Tallying) return false;
        out_of_room_ = true;
        return true;
    }

  private:
    enum class Mode {
        Direct,          // every charge goes to the budget
        Tallying,        // charges are added up against the room the budget had
        ChargeByCharge,  // the second run of a conversion: every charge goes to the budget
    };

    // What is left of the room never goes below zero, so a charge fits exactly when no part of
    // it is more than what is left; no sum can overflow.
    bool add_to_tally(const Cost& cost) {
        if (cost.tokens > left_.tokens || cost.bytes > left_.bytes || cost.nodes > left_.nodes) {
            return false;
        }
        left_.tokens -= cost.tokens;
        left_.bytes -= cost.bytes;
        left_.nodes -= cost.nodes;
        return true;
    }
    // The charges added up so far.
    Cost tally() const {
        return Cost{room_.tokens - left_.tokens, room_.bytes - left_.bytes,
                    room_.nodes - left_.nodes};
    }
    BudgetResult<void> stop_tallying(const Cost& cost, std::string_view site);
    // charge_bytes outside a tally, or when the charges do not fit its room.
    BudgetResult<void> charge_bytes_elsewhere(std::uint64_t bytes, std::uint64_t count,
                                              std::string_view site);
    // The items one by one; on a tally, the first that does not fit ends it.
    BudgetResult<void> charge_each(std::initializer_list<Item> items);
    // A charge outside a tally, or the one that does not fit the room.
    BudgetResult<void> charge_elsewhere(const Cost& cost, std::string_view site);
    void start_tally();
    // Charges the tally; false when the run must be made again piece by piece.
    bool settle_tally();
    // Hands the steps of the conversion to the budget (as many as it has room for).
    void settle_steps();

    ExpansionBudget budget_;
    Mode mode_ = Mode::Direct;
    Cost room_;
    Cost left_;
    bool out_of_room_ = false;
    std::uint64_t steps_ = 0;
    std::uint64_t steps_room_ = 0;
    std::uint64_t looked_ = 0;
};

}  // namespace morva_parser::mhchem

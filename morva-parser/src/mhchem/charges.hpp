#pragma once

// The chemistry engine's charges to the parse's budget. A conversion makes hundreds of small
// charges (a node here, a few bytes there), and each charge of the budget takes its lock; so
// while a conversion runs, its charges are written down and settled in batches, one charge of
// their sum per batch. Nothing else touches the budget during a conversion, so settling a sum
// leaves the account exactly as the single charges would, and when the budget refuses a sum
// the batch is charged again one piece at a time: the refusal names the same charge, site and
// account as charging each piece at once would have.
//
// A batch stays small (a few kilobytes and a few thousand nodes' worth), and a single charge
// too large for a batch settles the batch and is charged at once, before anything is allocated
// for it; so the work and memory spent beyond a refused charge stay bounded. Outside a batch
// every charge goes straight to the budget.
//
// The refusal that a settled batch reports is the first one in the order of the charges; the
// work that runs past it until the batch is settled is undone by returning that refusal, which
// takes precedence over any error the work met later.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "morva-parser/src/expansion_budget.hpp"
#include "morva-parser/src/mhchem/error.hpp"

namespace morva_parser::mhchem {

using expansion_budget::BudgetResult;
using expansion_budget::Cost;
using expansion_budget::ExpansionBudget;

class Charges {
  public:
    explicit Charges(ExpansionBudget budget) : budget_(std::move(budget)) {}

    const ExpansionBudget& budget() const { return budget_; }

    // Charges `cost` at `site`: at once outside a batch, else written down; a refusal is the
    // budget's, for this charge or for one written down before it.
    BudgetResult<void> charge(const Cost& cost, std::string_view site) {
        if (deferring_ && cost.tokens == 0 && cost.bytes < kSmallPiece &&
            cost.nodes < kSmallPiece && pending_.size() < kBatchEntries) {
            // The common case: a small charge inside a batch that has room for it. The
            // totals stay far below any overflow, as the batch settles long before.
            pending_total_.bytes += cost.bytes;
            pending_total_.nodes += cost.nodes;
            if (!pending_.empty() && pending_.back().cost == cost &&
                pending_.back().site.data() == site.data() &&
                pending_.back().site.size() == site.size()) {
                ++pending_.back().count;
            } else {
                pending_.push_back(Pending{site, cost, 1});
            }
            if (pending_total_.bytes < kBatchBytes && pending_total_.nodes < kBatchNodes) {
                return {};
            }
            return settle();
        }
        return charge_bytes_or_more(cost, 1, site);
    }

    // The budget's own text operations, charged the same way.
    BudgetResult<std::string> text(std::string_view s);                           // "text copy"
    BudgetResult<void> append(std::string& destination, std::string_view piece);  // "text append"
    // Pieces joined into a text of exactly their length, charged at "formatted text".
    BudgetResult<std::string> joined(std::initializer_list<std::string_view> pieces);

    // Charges `count` equal pieces of `bytes` bytes each at `site`, as many single charges.
    BudgetResult<void> charge_bytes(std::uint64_t bytes, std::uint64_t count,
                                    std::string_view site) {
        return charge_bytes_or_more(Cost{0, bytes, 0}, count, site);
    }

    // Charges what was written down; after a refusal nothing is left written down.
    BudgetResult<void> settle();

    // Runs `work` (which returns a Result) with its charges written down, then settles them:
    // the result is the work's, or the refusal of a charge made before the result was reached.
    template <class Work>
    auto batched(Work&& work) -> decltype(work()) {
        const bool outer = deferring_;
        if (!outer) pending_.reserve(kBatchEntries);
        deferring_ = true;
        auto result = work();
        deferring_ = outer;
        if (outer) return result;
        if (auto settled = settle(); !settled) {
            return std::unexpected(error::MhchemError(settled.error()));
        }
        return result;
    }

  private:
    // The bounds of a batch: beyond them the batch is settled at once.
    static constexpr std::uint64_t kBatchBytes = 64 * 1024;
    static constexpr std::uint64_t kBatchNodes = 4 * 1024;
    static constexpr std::size_t kBatchEntries = 256;
    // A charge at least this large in any part takes the general path.
    static constexpr std::uint64_t kSmallPiece = 1024;

    BudgetResult<void> charge_bytes_or_more(const Cost& cost, std::uint64_t count,
                                            std::string_view site);

    // Consecutive equal charges at one site are written down once, with their number.
    struct Pending {
        std::string_view site;
        Cost cost;
        std::uint64_t count = 0;
    };

    void forget();
    void write_down(const Cost& cost, std::uint64_t count, std::string_view site);
    BudgetResult<void> replay();

    ExpansionBudget budget_;
    bool deferring_ = false;
    std::vector<Pending> pending_;
    Cost pending_total_;
    bool total_overflowed_ = false;  // the sum is not representable: charge piece by piece
};

}  // namespace morva_parser::mhchem

#include "morva-parser/src/mhchem/charges.hpp"

namespace morva_parser::mhchem {

void Charges::forget() {
    pending_.clear();
    pending_total_ = Cost{};
    total_overflowed_ = false;
}

void Charges::write_down(const Cost& cost, std::uint64_t count, std::string_view site) {
    if (count == 0 || cost == Cost{}) return;  // charges nothing and can never be refused
    const auto amount = expansion_budget::checked_mul(cost, count);
    const auto total =
        amount ? expansion_budget::checked_add(pending_total_, *amount) : std::optional<Cost>();
    if (total) {
        pending_total_ = *total;
    } else {
        total_overflowed_ = true;
    }
    if (!pending_.empty() && pending_.back().cost == cost && pending_.back().site == site) {
        pending_.back().count += count;
        return;
    }
    pending_.push_back(Pending{site, cost, count});
}

BudgetResult<void> Charges::charge_bytes_or_more(const Cost& cost, std::uint64_t count,
                                                 std::string_view site) {
    write_down(cost, count, site);
    const bool due = !deferring_ || total_overflowed_ || pending_total_.tokens > 0 ||
                     pending_total_.bytes >= kBatchBytes || pending_total_.nodes >= kBatchNodes ||
                     pending_.size() >= kBatchEntries;
    if (!due) return {};
    return settle();
}

BudgetResult<void> Charges::settle() {
    if (pending_.empty()) return {};
    if (!total_overflowed_ && budget_.charge(pending_total_, pending_.front().site)) {
        forget();
        return {};
    }
    return replay();
}

BudgetResult<void> Charges::replay() {
    for (const Pending& p : pending_) {
        for (std::uint64_t i = 0; i < p.count; ++i) {
            if (auto charged = budget_.charge(p.cost, p.site); !charged) {
                forget();
                return charged;
            }
        }
    }
    forget();
    return {};
}

BudgetResult<std::string> Charges::text(std::string_view s) {
    if (auto charged = charge(Cost{0, s.size(), 0}, "text copy"); !charged) {
        return std::unexpected(charged.error());
    }
    return std::string(s);
}

BudgetResult<void> Charges::append(std::string& destination, std::string_view piece) {
    if (auto charged = charge(Cost{0, piece.size(), 0}, "text append"); !charged) return charged;
    destination.append(piece);
    return {};
}

BudgetResult<std::string> Charges::joined(std::initializer_list<std::string_view> pieces) {
    std::uint64_t total = 0;
    for (const std::string_view piece : pieces) total += piece.size();
    if (auto charged = charge(Cost{0, total, 0}, "formatted text"); !charged) {
        return std::unexpected(charged.error());
    }
    std::string out;
    out.reserve(total);
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

}  // namespace morva_parser::mhchem

#include "morva-parser/src/mhchem/charges.hpp"

#include <algorithm>

namespace morva_parser::mhchem {

void Charges::start_tally() {
    const Cost used = budget_.used();
    const Cost limits = budget_.limits();
    // The account never holds more than its limits, so the room is never negative.
    room_ = Cost{limits.tokens - used.tokens, limits.bytes - used.bytes, limits.nodes - used.nodes};
    left_ = room_;
    out_of_room_ = false;
    steps_ = 0;
    looked_ = 0;
    steps_room_ = expansion_budget::kMachineStepLimit - budget_.machine_steps();
    mode_ = Mode::Tallying;
}

void Charges::settle_steps() {
    budget_.take_machine_steps(std::min(steps_, steps_room_));
    steps_ = 0;
}

bool Charges::settle_tally() {
    mode_ = Mode::Direct;
    if (out_of_room_) return false;
    const Cost tallied = tally();
    if (tallied == Cost{}) return true;
    // Refused only if the account changed during the run; the second run then settles it.
    return budget_.charge(tallied, "mhchem tally").has_value();
}

BudgetResult<void> Charges::stop_tallying(const Cost& cost, std::string_view site) {
    out_of_room_ = true;
    // Only the second run's refusals leave the conversion; this one just ends the first run.
    return std::unexpected(expansion_budget::ResourceExceeded{cost, site, tally(), room_, 0});
}

BudgetResult<void> Charges::charge_elsewhere(const Cost& cost, std::string_view site) {
    if (mode_ == Mode::Tallying) return stop_tallying(cost, site);
    return budget_.charge(cost, site);
}

BudgetResult<void> Charges::charge_each(std::initializer_list<Item> items) {
    for (const Item& item : items) {
        if (auto charged = charge(item.cost, item.site); !charged) return charged;
    }
    return {};
}

BudgetResult<void> Charges::charge_bytes_elsewhere(std::uint64_t bytes, std::uint64_t count,
                                                   std::string_view site) {
    std::uint64_t total = 0;
    const bool representable = !__builtin_mul_overflow(bytes, count, &total);
    if (mode_ == Mode::Tallying) {
        if (representable && add_to_tally(Cost{0, total, 0})) return {};
        return stop_tallying(Cost{0, bytes, 0}, site);
    }
    // All at once when the budget takes them; otherwise one by one, to be refused at the
    // same charge as single charges are.
    if (count == 0) return {};
    if (representable && budget_.charge(Cost{0, total, 0}, site)) return {};
    for (std::uint64_t i = 0; i < count; ++i) {
        if (auto charged = budget_.charge(Cost{0, bytes, 0}, site); !charged) return charged;
    }
    return {};
}

BudgetResult<std::string> Charges::text(std::string_view s) {
    if (auto charged = charge(Cost{0, s.size(), 0}, "text copy"); !charged) {
        return std::unexpected(charged.error());
    }
    return std::string(s);
}

BudgetResult<std::string> Charges::joined(std::initializer_list<std::string_view> texts) {
    std::uint64_t total = 0;
    for (const std::string_view text : texts) total += text.size();
    if (auto charged = charge(Cost{0, total, 0}, "formatted text"); !charged) {
        return std::unexpected(charged.error());
    }
    std::string out;
    out.reserve(total);
    for (const std::string_view text : texts) out += text;
    return out;
}

}  // namespace morva_parser::mhchem

#include "src/preview/formula_cache.hpp"

#include <utility>

namespace quillora_desk::preview {

std::string FormulaCache::key(std::string_view source, bool display) {
    std::string k;
    k.reserve(source.size() + 1);
    k += display ? 'D' : 'T';
    k += source;
    return k;
}

SharedFormula FormulaCache::get(std::string_view source, bool display) {
    std::string k = key(source, display);
    if (auto it = current_.find(k); it != current_.end()) return it->second;
    if (auto it = previous_.find(k); it != previous_.end()) {
        SharedFormula formula = std::move(it->second);
        previous_.erase(it);
        return current_.emplace(std::move(k), std::move(formula)).first->second;
    }
    auto formula = std::make_shared<const math::Formula>(math::parse(source, display));
    return current_.emplace(std::move(k), std::move(formula)).first->second;
}

void FormulaCache::next_frame() {
    previous_ = std::move(current_);
    current_.clear();
}

FormulaCache& FormulaCache::shared() {
    thread_local FormulaCache cache;
    return cache;
}

}  // namespace quillora_desk::preview

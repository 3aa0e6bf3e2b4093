#include "src/preview/formula_cache.hpp"

#include <memory>
#include <string>
#include <utility>

namespace quillora_desk::preview {

SharedFormula FormulaCache::get(std::string_view source, bool display) {
    std::string key;
    key.reserve(source.size() + 1);
    key += display ? 'D' : 'T';
    key += source;
    return RecentCache::get(std::move(key), [&] {
        return std::make_shared<const math::Formula>(math::parse(source, display));
    });
}

FormulaCache& FormulaCache::shared() {
    thread_local FormulaCache cache;
    return cache;
}

}  // namespace quillora_desk::preview

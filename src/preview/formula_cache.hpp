// The formulas the preview has typeset lately. The engine's output depends only on the TeX text
// and the display flag, so a formula seen in the previous frame or earlier in this one is taken
// from here instead of being parsed and laid out again; anything unused for a whole frame is
// dropped, so the cache never holds more than two frames' formulas.
#pragma once

#include <memory>
#include <string_view>

#include "src/math/formula.hpp"
#include "src/preview/recent_cache.hpp"

namespace quillora_desk::preview {

using SharedFormula = std::shared_ptr<const math::Formula>;

// next_frame() is called once per preview frame: what the frame before last used and the last
// did not is let go.
class FormulaCache : public RecentCache<SharedFormula> {
  public:
    SharedFormula get(std::string_view source, bool display);

    // The preview's one cache (the UI thread's).
    static FormulaCache& shared();
};

}  // namespace quillora_desk::preview

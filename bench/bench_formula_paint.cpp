// The cost of painting formulas, apart from the rest of a frame: every formula of the large
// fixture, typeset once, painted into a 1280 × 800 window each frame (run it with
// QT_SCALE_FACTOR=2 for a screen of two device pixels per pixel). A frame's glyphs are found and
// drawn from what the frames before kept.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "src/markdown/blocks.hpp"
#include "src/math/formula.hpp"
#include "src/math/paint.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/fonts.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

using namespace quillora_desk;

std::vector<math::Formula> fixture_formulas() {
    std::ifstream in(std::string(QUILLORA_SOURCE_DIR) + "/fixtures/large.md");
    std::stringstream s;
    s << in.rdbuf();
    std::vector<math::Formula> out;
    for (const markdown::Block& block : markdown::parse_blocks(s.str())) {
        if (const auto* m = block.as<markdown::Block::Math>())
            out.push_back(math::typeset(m->source, true));
        if (const auto* p = block.as<markdown::Block::Paragraph>()) {
            for (const auto& line : p->lines) {
                for (const auto& span : line) {
                    if (span.kind == markdown::Span::Math)
                        out.push_back(math::typeset(span.text, false));
                }
            }
        }
    }
    return out;
}

// The formulas one under another in columns, as many as the window holds, each at 18 pixels
// per em: some thousands of glyphs a frame.
struct FormulaSheet {
    std::shared_ptr<const std::vector<math::Formula>> formulas;
    ui::AnyElement render(ui::Window&, ui::Context<FormulaSheet>&) {
        return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                          [formulas = formulas](ui::Bounds, ui::Window& window, ui::App& app) {
                              constexpr float EM = 18;
                              float x = 8, y = 8;
                              for (const math::Formula& f : *formulas) {
                                  const float tall = (f.height + f.depth) * EM + 6;
                                  if (y + tall > 800) {
                                      y = 8;
                                      x += 320;
                                  }
                                  if (x > 1280) return;
                                  math::paint(f.list.items, EM, {x, y}, ui::black(), window, app);
                                  y += tall;
                              }
                          })
            .size_full()
            .into_any();
    }
};

void BM_PaintFormulas(benchmark::State& state) {
    ui::testing::Harness harness(std::make_shared<resources::Assets>());
    std::vector<std::span<const std::uint8_t>> fonts;
    for (const resources::EmbeddedFont& font : resources::embedded_fonts())
        fonts.push_back(font.bytes);
    (void)harness.app().text_system().add_fonts(fonts);
    auto formulas = std::make_shared<const std::vector<math::Formula>>(fixture_formulas());
    harness.open<FormulaSheet>({1280, 800},
                               [&](ui::Context<FormulaSheet>&) { return FormulaSheet{formulas}; });
    harness.draw(true);
    for (auto _ : state) harness.draw(true);
    state.counters["formulas"] = static_cast<double>(formulas->size());
}
// A fixed count of frames, so that a count of instructions (valgrind --tool=callgrind
// --toggle-collect='quillora_desk::math::paint(*') reads the same frames every run.
BENCHMARK(BM_PaintFormulas)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

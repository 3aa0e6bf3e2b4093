// The preview's cost per frame on the large fixture: the block parse after an edit, building the
// element tree of the visible part (formulas parsed and laid out) and a whole frame of the
// preview pane (layout and painting included); and the status bar's counts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "src/base/bench_state.hpp"
#include "src/base/text_counts.hpp"
#include "src/markdown/blocks.hpp"
#include "src/math/formula.hpp"
#include "src/preview/preview.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/fonts.hpp"
#include "ui/src/testing/harness.hpp"

namespace {

using namespace quillora_desk;

const std::string& fixture() {
    static const std::string text = [] {
        std::ifstream in(std::string(QUILLORA_SOURCE_DIR) + "/fixtures/large.md");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

// The visible height the page passes on a 1280 × 800 window.
constexpr float VISIBLE = 730;

// A scroller at a fraction of the blocks' estimated height, where the editor's scroll fraction
// puts it.
ui::ScrollHandle scrolled_to(const markdown::Blocks& blocks, float fraction) {
    float total = 0;
    for (const markdown::Block& block : blocks) total += preview::estimate_height(block);
    ui::ScrollHandle scroll;
    scroll.set_offset({0, -fraction * std::max(total - VISIBLE, 0.0f)});
    return scroll;
}

struct PreviewPane {
    markdown::SharedBlocks blocks;
    ui::ScrollHandle scroll{};
    std::shared_ptr<preview::PreviewState> state = std::make_shared<preview::PreviewState>();
    ui::AnyElement render(ui::Window& window, ui::Context<PreviewPane>&) {
        return preview::render_blocks(*state, blocks, theme::Theme::light(), window.text_system(),
                                      nullptr, scroll, VISIBLE, window.viewport_size().width);
    }
};

// One window for the whole program: the UI layer runs one application per process.
ui::testing::Harness& harness() {
    static auto* h = [] {
        auto* made = new ui::testing::Harness(std::make_shared<resources::Assets>());
        std::vector<std::span<const std::uint8_t>> fonts;
        for (const resources::EmbeddedFont& font : resources::embedded_fonts())
            fonts.push_back(font.bytes);
        (void)made->app().text_system().add_fonts(fonts);
        return made;
    }();
    return *h;
}

ui::Entity<PreviewPane>& pane() {
    static ui::Entity<PreviewPane> entity =
        harness().open<PreviewPane>({640, 800}, [](ui::Context<PreviewPane>&) {
            return PreviewPane{
                std::make_shared<const markdown::Blocks>(markdown::parse_blocks(fixture()))};
        });
    return entity;
}

void BM_ParseBlocks(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(markdown::parse_blocks(fixture()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture().size()));
}
BENCHMARK(BM_ParseBlocks)->Unit(benchmark::kMillisecond);

// The parse after one keystroke in the middle of the fixture, from the parse before it; the
// old parse is freed inside the loop, as the page frees it after the frame.
void BM_ReparseAfterKeystroke(benchmark::State& state) {
    std::string before = fixture();
    std::string after = before;
    after.insert(after.find(' ', after.size() / 2), 1, 'a');
    markdown::ParsedSource parsed = markdown::parse_source(before);
    for (auto _ : state) {
        parsed = markdown::reparse_source(parsed, before, after);
        std::swap(before, after);
    }
}
BENCHMARK(BM_ReparseAfterKeystroke)->Unit(benchmark::kMicrosecond);

// Building the element tree of the blocks in view, at the top and in the middle.
void BM_RenderVisibleBlocks(benchmark::State& state) {
    const auto blocks = std::make_shared<const markdown::Blocks>(markdown::parse_blocks(fixture()));
    const float fraction = static_cast<float>(state.range(0)) / 100;
    ui::TextSystem& text = harness().app().text_system();
    const ui::ScrollHandle scroll = scrolled_to(*blocks, fraction);
    const auto preview_state = std::make_shared<preview::PreviewState>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview::render_blocks(
            *preview_state, blocks, theme::Theme::light(), text, nullptr, scroll, VISIBLE));
    }
}
BENCHMARK(BM_RenderVisibleBlocks)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// A whole frame of the preview pane: elements, layout and painting.
void BM_PreviewFrame(benchmark::State& state) {
    const float fraction = static_cast<float>(state.range(0)) / 100;
    pane().update(harness().app(), [&](PreviewPane& p, ui::Context<PreviewPane>&) {
        p.scroll.set_offset(scrolled_to(*p.blocks, fraction).offset());
    });
    harness().draw(true);
    for (auto _ : state) harness().draw(true);
}
BENCHMARK(BM_PreviewFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// A frame after each keystroke in the first paragraph, which holds a formula: that paragraph is
// built and laid out anew, line breaks and formula segments and all, and the rest is taken over.
void BM_PreviewFrameAfterEdit(benchmark::State& state) {
    const std::string before = fixture();
    std::string after = before;
    after.insert(after.find("We write $x^2"), 1, 'a');
    const auto first = std::make_shared<const markdown::Blocks>(markdown::parse_blocks(before));
    const auto second = std::make_shared<const markdown::Blocks>(markdown::parse_blocks(after));
    bool typed = false;
    const auto show = [&](const markdown::SharedBlocks& blocks) {
        pane().update(harness().app(), [&](PreviewPane& p, ui::Context<PreviewPane>& cx) {
            p.blocks = blocks;
            p.scroll.set_offset({0, 0});
            cx.notify();
        });
        harness().draw(true);
    };
    show(first);
    for (auto _ : state) {
        typed = !typed;
        show(typed ? second : first);
    }
}
BENCHMARK(BM_PreviewFrameAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Every formula of the fixture parsed and laid out once, as the preview does for those in view.
void BM_FixtureFormulas(benchmark::State& state) {
    std::vector<std::pair<std::string, bool>> formulas;
    for (const markdown::Block& block : markdown::parse_blocks(fixture())) {
        if (const auto* m = block.as<markdown::Block::Math>())
            formulas.emplace_back(m->source, true);
        if (const auto* p = block.as<markdown::Block::Paragraph>()) {
            for (const auto& line : p->lines) {
                for (const auto& span : line) {
                    if (span.kind == markdown::Span::Math) formulas.emplace_back(span.text, false);
                }
            }
        }
    }
    std::size_t parsed = 0;
    for (const auto& [source, display] : formulas)
        parsed += !math::typeset(source, display).list.items.empty();
    state.counters["formulas"] = static_cast<double>(formulas.size());
    state.counters["typeset"] = static_cast<double>(parsed);
    for (auto _ : state) {
        for (const auto& [source, display] : formulas)
            benchmark::DoNotOptimize(math::typeset(source, display));
    }
}
BENCHMARK(BM_FixtureFormulas)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The status bar's word and character counts, redone on every frame.
void BM_CountText(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? fixture() : bench_document();
    for (auto _ : state) benchmark::DoNotOptimize(text::count_text(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CountText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page's counter between frames: one letter typed in the middle of the fixture and taken
// out again, in turn; then the same text again, as a frame without an edit sees it.
void BM_CounterAfterKeystroke(benchmark::State& state) {
    std::string text = fixture();
    const std::size_t middle = text.find(' ', text.size() / 2);
    text::TextCounter counter;
    benchmark::DoNotOptimize(counter.count(text));
    bool typed = false;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            if (typed)
                text.erase(middle, 1);
            else
                text.insert(middle, 1, 'a');
            typed = !typed;
        }
        benchmark::DoNotOptimize(counter.count(text));
    }
}
BENCHMARK(BM_CounterAfterKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The visible part of the scroll benchmark's 10,000-section document, in the middle.
void BM_RenderScrollDocument(benchmark::State& state) {
    const auto blocks =
        std::make_shared<const markdown::Blocks>(markdown::parse_blocks(bench_document()));
    ui::TextSystem& text = harness().app().text_system();
    const ui::ScrollHandle scroll = scrolled_to(*blocks, 0.5f);
    const auto preview_state = std::make_shared<preview::PreviewState>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview::render_blocks(
            *preview_state, blocks, theme::Theme::light(), text, nullptr, scroll, VISIBLE));
    }
}
BENCHMARK(BM_RenderScrollDocument)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of a page like the editor's: a sidebar of document rows, a
// toolbar of icon buttons, a canvas of shaped lines (an editor), a column of
// wrapped paragraphs (a preview) and a status bar, at 1280 × 800. Measures
// building the element tree, layout, prepaint and paint into the frame buffer.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "src/base/element_ids.hpp"
#include "ui/src/detail/window_state.hpp"
#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace {

using ui::div;

// Asset source for these frames: every path under icons/ yields the same SVG bytes, so all icons
// on the page come from one small image, and any other path is reported absent.
class Icons final : public ui::AssetSource {
  public:
    std::optional<std::span<const std::uint8_t>> load(std::string_view path) const override {
        if (!path.starts_with("icons/")) return std::nullopt;
        // The span points into svg_, so it stays valid only while this Icons object lives.
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(svg_.data()),
                                             svg_.size());
    }
    // No listing is offered; the page only loads icons by path.
    std::vector<std::string> list(std::string_view) const override { return {}; }

  private:
    std::string svg_ =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
        R"(stroke="currentColor" stroke-width="2"><path d="M18 6 6 18"/><path d="m6 6 12 12"/></svg>)";
};

// Used in every editor line and twice in each preview paragraph, so the frame shapes a good deal
// of running text.
const char* kSentence =
    "The quick brown fox jumps over the lazy dog while the editor keeps every glyph in its place. ";

const ui::Hsla kForeground = ui::rgb(0x0a0a0a), kMuted = ui::rgb(0x737373),
               kBorder = ui::rgb(0xe5e5e5), kHover = ui::rgb(0xf5f5f5);

// One sidebar row with an icon, a title kept to one clipped line, and a date line. The date cycles
// through days 1 to 28, so row 30 shows Mar 3. Only row 0 gets the hover background.
ui::AnyElement document_row(int i) {
    return div()
        .id(quillora_desk::element_ids::document_row)
        .flex()
        .items_center()
        .p(8)
        .gap(8)
        .rounded(8)
        .cursor_pointer()
        .when(i == 0, [&](ui::Div&& d) -> ui::Div&& { return std::move(d).bg(kHover); })
        .child(ui::svg("icons/file-text.svg").size(16).text_color(kMuted))
        .child(div()
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w(0)
                   .child(div()
                              .text_size(14)
                              .font_weight(500)
                              .whitespace_nowrap()
                              .overflow_hidden()
                              .child("Document number " + std::to_string(i) + " with a title"))
                   .child(div().text_size(12).text_color(kMuted).child(
                       "Mar " + std::to_string(i % 28 + 1))));
}

ui::AnyElement sidebar() {
    // The 40 rows go into a column with an id and vertical scrolling, placed below the header row
    // built next.
    auto list = div().flex().flex_col().gap(2).px(12).flex_1().min_h(0).overflow_y_scroll().id(
        "doc-scroll");
    for (int i = 0; i < 40; ++i) list.child(document_row(i));
    return div()
        .w(256)
        .h_full()
        .flex()
        .flex_col()
        .border_r(1)
        .border_color(kBorder)
        .child(div()
                   .flex()
                   .items_center()
                   .justify_between()
                   .border_b(1)
                   .border_color(kBorder)
                   .py(4)
                   .px(12)
                   .child(div().text_size(14).font_weight(600).child("Quillora"))
                   .child(ui::svg("icons/plus.svg").size(16)))
        .child(std::move(list));
}

ui::AnyElement toolbar() {
    auto row = div().flex().items_center().gap(2).border_b(1).border_color(kBorder).py(4).px(8);
    // Fourteen 32-wide icon buttons, all drawing the same SVG path.
    for (int i = 0; i < 14; ++i)
        row.child(div()
                      .id(quillora_desk::element_ids::tool_button)
                      .size(32)
                      .flex()
                      .items_center()
                      .justify_center()
                      .rounded(6)
                      .child(ui::svg("icons/bold.svg").size(16).text_color(kForeground)));
    return row;
}

// Thirty shaped lines painted on every frame, as an editor without a paint key.
ui::AnyElement editor() {
    // The first callback does nothing. All the work is in the second, which shapes and paints the
    // 30 lines anew each time it runs.
    return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                      [](ui::Bounds b, ui::Window& w, ui::App&) {
                          // line is reused across iterations. The run's length is taken after line
                          // is rebuilt, so the run covers the whole line.
                          std::string line;
                          for (int i = 0; i < 30; ++i) {
                              line = std::to_string(i) + ": " + kSentence;
                              ui::TextRun run{
                                  line.size(), ui::Font{"Menlo"}, ui::rgb(0x1a1a2e), {}, {}, {}};
                              ui::ShapedLine shaped = w.text_system().shape_line(line, 15, run);
                              shaped.paint(
                                  {b.left() + 38, b.top() + 32 + 25.5f * static_cast<float>(i)},
                                  25.5f, w);
                          }
                      })
        .size_full();
}

ui::AnyElement preview() {
    auto column = div()
                      .flex()
                      .flex_col()
                      .w_full()
                      .max_w(600)
                      .font_family("DejaVu Serif")
                      .text_size(15)
                      .line_height(27);
    // 24 paragraphs, each two copies of the sentence followed by its index, with a top margin of
    // 18.75 between them.
    for (int i = 0; i < 24; ++i)
        column.child(
            div().mt(18.75f).child(std::string(kSentence) + kSentence + std::to_string(i)));
    // The column, at most 600 wide, is centred inside a padded scrolling container that carries
    // its own id.
    return div()
        .id("preview-scroll")
        .size_full()
        .overflow_y_scroll()
        .pt(40)
        .px(32)
        .pb(64)
        .child(div().flex().justify_center().w_full().child(std::move(column)));
}

// The counts and the sync label are fixed strings, so nothing here depends on the page. The empty
// flex_1 div sits between them as a spacer.
ui::AnyElement status_bar() {
    return div()
        .flex()
        .items_center()
        .gap(16)
        .border_t(1)
        .border_color(kBorder)
        .py(6)
        .px(16)
        .text_size(12)
        .text_color(kMuted)
        .child("1234 words")
        .child("5678 chars")
        .child(div().flex_1())
        .child(div()
                   .flex()
                   .items_center()
                   .gap(4)
                   .child(ui::svg("icons/cloud.svg").size(12))
                   .child("Synced"));
}

// The root view the harness opens. frame counts calls to render, and BM_FramePage reports that
// count.
struct Page {
    int frame = 0;
    ui::AnyElement render(ui::Window&, ui::Context<Page>&) {
        ++frame;
        auto panes =
            div()
                .flex()
                .flex_1()
                .overflow_hidden()
                .child(div().flex_1().min_w(0).overflow_hidden().child(editor()))
                .child(div().w(1).h_full().bg(kBorder))
                .child(div().relative().flex_1().min_w(0).overflow_hidden().child(preview()));
        // The whole tree is built anew by each call to render. Nothing is kept from the previous
        // call.
        return div()
            .id("root")
            .size_full()
            .flex()
            .bg(ui::white())
            .text_color(kForeground)
            .child(sidebar())
            .child(div()
                       .flex()
                       .flex_col()
                       .flex_1()
                       .min_w(0)
                       .child(toolbar())
                       .child(std::move(panes))
                       .child(status_bar()));
    }
};

// Every frame painted whole, as before anything is known of the previous one.
void BM_FramePage(benchmark::State& state) {
    // Each benchmark makes its own harness with the Icons source, so no window is shared between
    // them.
    ui::testing::Harness h(std::make_shared<Icons>());
    auto page = h.open<Page>({1280, 800}, [](auto&) { return Page{}; });
    // Partial frames are switched off, so every draw paints the whole page. This gives the
    // baseline for BM_FramePagePartial.
    h.window().state().set_partial_frames(false);
    for (auto _ : state) {
        h.window().refresh();
        h.draw();
    }
    // Compare with the iteration count to see how many times render ran over the whole benchmark.
    state.counters["frames"] = static_cast<double>(page.read(h.app()).frame);
}
// MinTime(2.0) keeps the measurement running for at least two seconds, which steadies the mean per
// frame.
BENCHMARK(BM_FramePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Frames after the first paint only what changed: here the editor's canvas, which has no key.
void BM_FramePagePartial(benchmark::State& state) {
    ui::testing::Harness h(std::make_shared<Icons>());
    // Unlike BM_FramePage, partial frames are left at the window's default setting here.
    h.open<Page>({1280, 800}, [](auto&) { return Page{}; });
    for (auto _ : state) {
        h.window().refresh();
        h.draw();
    }
}
BENCHMARK(BM_FramePagePartial)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first frame of fresh text: everything is shaped.
void BM_FramePageColdText(benchmark::State& state) {
    ui::testing::Harness h(std::make_shared<Icons>());
    auto page = h.open<Page>({1280, 800}, [](auto&) { return Page{}; });
    for (auto _ : state) {
        // Dropping the caches is kept out of the timing, so only the frame that must shape
        // everything again is measured.
        state.PauseTiming();
        // Fonts registered anew drop every cached layout.
        std::vector<std::span<const std::uint8_t>> none;
        (void)h.app().text_system().add_fonts(none);
        state.ResumeTiming();
        h.window().refresh();
        h.draw();
    }
}
BENCHMARK(BM_FramePageColdText)->Unit(benchmark::kMillisecond);

}  // namespace

// The source editor in a long document: a keystroke (insert, re-wrap of the changed line,
// paint of the lines in view) must stay well under a millisecond however long the text is.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "src/editor_view/editor_view.hpp"
#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace {

using quillora_desk::editor_view::EditorView;
using quillora_desk::editor_view::LayoutCache;

// A Markdown document of `lines` lines: headings, wrapping paragraphs, lists, quotes, code and
// formulas, with some non-ASCII text.
std::string long_document(int lines) {
    const std::string paragraph =
        "Typing must feel instant: the **editor** re-wraps only the line that changed, and "
        "paints only the `lines` in view, even when the [document](https://example.org) runs "
        "to thousands of lines with $e^{i\\pi}+1=0$ and caf\xC3\xA9 text.";
    const std::string rows[] = {
        "# Section heading",
        paragraph,
        "",
        "- a list item with *emphasis*",
        "1. an ordered item",
        "> a quoted line",
        "```cpp",
        "int main() { return 0; }",
        "```",
        "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\xAE\xB5\xE8\x90\xBD",
    };
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += rows[i % std::size(rows)];
        if (i + 1 < lines) text += '\n';
    }
    return text;
}

struct Host {
    ui::Entity<EditorView> editor;
    Host(std::string text, ui::Context<Host>& cx)
        : editor(cx.new_entity<EditorView>(
              [&](ui::Context<EditorView>& ecx) { return EditorView(std::move(text), ecx); })) {}
    ui::AnyElement render(ui::Window&, ui::Context<Host>&) {
        return ui::div().size_full().child(editor);
    }
};

// A 1280 × 800 window showing the editor over a 5,000-line document, the caret on a paragraph
// in the middle and scrolled into view.
struct EditorBench {
    ui::testing::Harness harness;
    ui::Entity<EditorView> editor;

    EditorBench() {
        const auto host = harness.open<Host>(
            {1280, 800}, [](ui::Context<Host>& cx) { return Host(long_document(5000), cx); });
        editor = host.read(harness.app()).editor;
        harness.window().focus(editor.read(harness.app()).focus_handle);
        update([](EditorView& v, ui::Context<EditorView>& cx) {
            const std::size_t middle = v.text().find("Typing", v.text().size() / 2) + 20;
            v.cursor = v.anchor = middle;
            v.scroll_y = v.layout->vlines[v.layout->vline_containing(middle).value()].y - 300;
            cx.notify();
        });
        harness.draw();
    }

    template <class F>
    void update(F&& f) {
        editor.update(harness.app(), std::forward<F>(f));
    }
};

// Typing and deleting in turn keeps the edited paragraph at its length.
void BM_KeystrokeInLongDocument(benchmark::State& state) {
    EditorBench bench;
    bool type = true;
    for (auto _ : state) {
        bench.update([type](EditorView& v, ui::Context<EditorView>& cx) {
            v.snapshot();
            const std::size_t at = v.selection_start();
            if (type) {
                v.replace_range(at, at, "a", cx);
            } else {
                v.replace_range(at - 1, at, "", cx);
            }
        });
        bench.harness.draw();
        type = !type;
    }
    state.counters["shaped_lines"] =
        static_cast<double>(bench.editor.read(bench.harness.app()).layout->shaped_lines);
}
BENCHMARK(BM_KeystrokeInLongDocument)->Unit(benchmark::kMicrosecond);

// The same through the window's key dispatch, as a real key press arrives.
void BM_KeyPressInLongDocument(benchmark::State& state) {
    EditorBench bench;
    bool type = true;
    for (auto _ : state) {
        bench.harness.key(type ? "a" : "backspace");
        type = !type;
    }
}
BENCHMARK(BM_KeyPressInLongDocument)->Unit(benchmark::kMicrosecond);

void BM_CaretMoveInLongDocument(benchmark::State& state) {
    EditorBench bench;
    bool right = true;
    for (auto _ : state) {
        bench.harness.key(right ? "right" : "left");
        right = !right;
    }
}
BENCHMARK(BM_CaretMoveInLongDocument)->Unit(benchmark::kMicrosecond);

// Loading a document or changing the width wraps every line once, with nothing shaped yet.
void BM_FirstLayoutOfLongDocument(benchmark::State& state) {
    const quillora_desk::editor_view::SharedText text =
        quillora_desk::editor_view::make_shared_text(long_document(5000));
    const quillora_desk::theme::Theme theme = quillora_desk::theme::Theme::light();
    std::size_t shaped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto harness = std::make_unique<ui::testing::Harness>();
        LayoutCache cache;
        state.ResumeTiming();
        cache.update(*text, 0, std::nullopt, 1000, harness->app().text_system(), theme);
        benchmark::DoNotOptimize(cache.total_height);
        state.PauseTiming();
        shaped = cache.shaped_lines;
        harness.reset();
        state.ResumeTiming();
    }
    state.counters["shaped_lines"] = static_cast<double>(shaped);
}
BENCHMARK(BM_FirstLayoutOfLongDocument)->Unit(benchmark::kMillisecond);

}  // namespace

// Benchmark mode: its state, sample statistics and the one-line report.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/base/clock.hpp"

namespace quillora_desk {

// Typing and Scroll drive the editor; PreviewScroll scrolls the preview pane by itself through
// the document, from its top to its end.
enum class BenchKind { Typing, Scroll, PreviewScroll };

std::string_view bench_kind_name(BenchKind kind);  // "Typing", "Scroll" or "PreviewScroll"

// QUILLORA_BENCH's exact, case-sensitive values "typing", "scroll" and "preview-scroll";
// anything else is off.
std::optional<BenchKind> bench_kind_from(const std::optional<std::string>& value);

// The paint that shows what a step changed, where its latency is taken.
enum class PaintSite { Editor, Preview };

// The application global of benchmark mode.
struct BenchState {
    BenchKind kind = BenchKind::Typing;
    std::size_t steps = 0;
    bool started = false;
    std::optional<Instant> last_input;
    std::optional<Instant> last_frame;
    std::vector<double> latency_ms;
    std::vector<double> frame_ms;

    explicit BenchState(BenchKind k);

    // Root render: one frame interval per frame after the first once sampling has started.
    void sample_frame(Instant now);
    // The latency from the pending input, which it consumes: at the editor's paint, or at the
    // preview's in the preview-scroll run (the editor's paint then takes nothing).
    void sample_paint(Instant now, PaintSite site = PaintSite::Editor);

    std::string report() const;
};

struct SampleStats {
    double mean;
    double p50;
    double p99;
    double max;
};

// Mean, the elements at round((c - 1) * 0.5) and round((c - 1) * 0.99) of the sorted samples,
// and the largest; an empty list gives mean -0.0 and NaN for the rest.
SampleStats sample_stats(std::span<const double> samples);

// The report line with its line feed, e.g. bench {"kind":"Typing","n":200,...}.
std::string bench_report_line(BenchKind kind, std::span<const double> latency_ms,
                              std::span<const double> frame_ms);

// The scroll benchmark's 10,000-section document.
std::string bench_document();

}  // namespace quillora_desk

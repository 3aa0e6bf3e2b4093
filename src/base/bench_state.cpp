/*
 * Collects and reports benchmark timings. sample_frame records the gap between successive frames,
 * and sample_paint records the time from the last input to the paint of the pane that the
 * benchmark's kind watches. report turns both series into one line through sample_stats and fixed.
 * Both samplers do nothing until started is set, and each input is measured at most once.
 * bench_kind_from parses the lower-case kind names, and bench_document builds the long text the
 * scroll benchmark uses.
 */
#include "src/base/bench_state.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace quillora_desk {

std::string_view bench_kind_name(BenchKind kind) {
    switch (kind) {
        case BenchKind::Typing:
            return "Typing";
        case BenchKind::Scroll:
            return "Scroll";
        case BenchKind::PreviewScroll:
            return "PreviewScroll";
    }
    return {};
}

std::optional<BenchKind> bench_kind_from(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    if (*value == "typing") return BenchKind::Typing;
    if (*value == "scroll") return BenchKind::Scroll;
    if (*value == "preview-scroll") return BenchKind::PreviewScroll;
    // An unknown name gives no kind, the same as no value at all.
    return std::nullopt;
}

BenchState::BenchState(BenchKind k) : kind(k), steps(k == BenchKind::Typing ? 200 : 240) {
    latency_ms.reserve(256);
    frame_ms.reserve(512);
}

void BenchState::sample_frame(Instant now) {
    if (!started) return;
    // The first frame after starting only sets last_frame, so n frames give n-1 gaps.
    if (last_frame) frame_ms.push_back(elapsed_ms(*last_frame, now));
    last_frame = now;
}

void BenchState::sample_paint(Instant now, PaintSite site) {
    // Preview scroll measures the preview's paint; typing and scroll measure the editor's.
    const PaintSite shows_steps =
        kind == BenchKind::PreviewScroll ? PaintSite::Preview : PaintSite::Editor;
    if (site != shows_steps || !started || !last_input) return;
    latency_ms.push_back(elapsed_ms(*last_input, now));
    // With the input cleared, later paints before the next input add no sample.
    last_input.reset();
}

std::string BenchState::report() const {
    return bench_report_line(kind, latency_ms, frame_ms);
}

SampleStats sample_stats(std::span<const double> samples) {
    if (samples.empty()) {
        const double nan = std::nan("");
        // An empty series reports a mean of -0.0 and NaN percentiles, which fixed prints as
        // "-0.00" and "NaN".
        return {-0.0, nan, nan, nan};
    }
    std::vector<double> sorted(samples.begin(), samples.end());
    std::sort(sorted.begin(), sorted.end());
    const double count = static_cast<double>(sorted.size());
    // Percentiles take the nearest rank: with 5 samples, p50 picks index round(4*0.5)=2 and p99
    // picks index round(3.96)=4, which is the maximum.
    const auto at = [&](double fraction) {
        return sorted[static_cast<std::size_t>(std::round((count - 1) * fraction))];
    };
    const double sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    return {sum / count, at(0.5), at(0.99), sorted.back()};
}

// Two or one decimals as the report wants them, with NaN spelled the way the report reads.
static std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return fmt::format("{:.{}f}", value, decimals);
}

std::string bench_report_line(BenchKind kind, std::span<const double> latency_ms,
                              std::span<const double> frame_ms) {
    const SampleStats latency = sample_stats(latency_ms);
    const SampleStats frames = sample_stats(frame_ms);
    // The 0.001 ms floor keeps fps finite for a zero mean, and a 16 ms mean gives 62.5. A NaN mean
    // fails the comparison inside std::max and passes through, so fps is NaN too.
    const double fps = 1000.0 / std::max(frames.mean, 0.001);
    return fmt::format(
        "bench {{\"kind\":\"{}\",\"n\":{},\"frames\":{},\"latency_ms\":{{\"mean\":{},\"p50\":{},"
        "\"p99\":{},\"max\":{}}},\"frame_ms\":{{\"mean\":{},\"p50\":{},\"p99\":{}}},"
        "\"fps_mean\":{}}}\n",
        bench_kind_name(kind), latency_ms.size(), frame_ms.size(), fixed(latency.mean, 2),
        fixed(latency.p50, 2), fixed(latency.p99, 2), fixed(latency.max, 2), fixed(frames.mean, 2),
        fixed(frames.p50, 2), fixed(frames.p99, 2), fixed(fps, 1));
}

std::string bench_document() {
    std::string text;
    text.reserve(400'000);
    // Each section's number appears in both its heading and its line, so no two sections read the
    // same.
    for (int i = 0; i < 10'000; ++i) {
        fmt::format_to(std::back_inserter(text),
                       "## Section {}\n\nLine {} of the ten thousand line document. Some **bold**, "
                       "some *italic*, and `code`.\n\n",
                       i, i);
    }
    return text;
}

}  // namespace quillora_desk

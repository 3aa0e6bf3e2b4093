/*
 * Tests the statistics and exact report text of benchmark runs, when BenchState keeps frame and
 * paint samples, and the generated benchmark document.
 */
#include "src/base/bench_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace quillora_desk {
namespace {

TEST(BenchStats, PercentileIndicesAndEdgeCases) {
    std::vector<double> samples(200);
    // Reverse iterators fill from the back, so samples[0] is 199 and the input arrives unsorted.
    std::iota(samples.rbegin(), samples.rend(), 0.0);  // 199 ... 0, sorted by the statistics
    const SampleStats s = sample_stats(samples);
    EXPECT_EQ(s.p50, 100.0);  // round(99.5)
    EXPECT_EQ(s.p99, 197.0);  // round(197.01)
    EXPECT_EQ(s.max, 199.0);
    // The mean of 0 through 199: 19900 / 200.
    EXPECT_DOUBLE_EQ(s.mean, 99.5);

    const double one[] = {3.25};
    // With one sample, every statistic is that sample.
    const SampleStats single = sample_stats(one);
    EXPECT_EQ(single.mean, 3.25);
    EXPECT_EQ(single.p50, 3.25);
    EXPECT_EQ(single.p99, 3.25);
    EXPECT_EQ(single.max, 3.25);

    const SampleStats empty = sample_stats({});
    EXPECT_EQ(empty.mean, 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked apart.
    EXPECT_TRUE(std::signbit(empty.mean));
    EXPECT_TRUE(std::isnan(empty.p50) && std::isnan(empty.p99) && std::isnan(empty.max));
}

TEST(BenchReport, ExactLineFormat) {
    // Latency mean (1 + 2 + 4.5) / 3 = 2.50; frame mean 16.5, and 1000 / 16.5 = 60.6 frames per
    // second.
    const double latency[] = {1.0, 2.0, 4.5};
    const double frames[] = {16.0, 17.0};
    EXPECT_EQ(bench_report_line(BenchKind::Typing, latency, frames),
              "bench {\"kind\":\"Typing\",\"n\":3,\"frames\":2,\"latency_ms\":{\"mean\":2.50,"
              "\"p50\":2.00,\"p99\":4.50,\"max\":4.50},\"frame_ms\":{\"mean\":16.50,\"p50\":17.00,"
              "\"p99\":17.00},\"fps_mean\":60.6}\n");
    // With no samples, the line still has every field; the expected text fixes how negative zero
    // and NaN print.
    EXPECT_EQ(bench_report_line(BenchKind::Scroll, {}, {}),
              "bench {\"kind\":\"Scroll\",\"n\":0,\"frames\":0,\"latency_ms\":{\"mean\":-0.00,"
              "\"p50\":NaN,\"p99\":NaN,\"max\":NaN},\"frame_ms\":{\"mean\":-0.00,\"p50\":NaN,"
              "\"p99\":NaN},\"fps_mean\":1000000.0}\n");
}

TEST(BenchState, SamplesOnlyAfterStartAndConsumesThePendingInput) {
    BenchState state(BenchKind::Scroll);
    EXPECT_EQ(state.steps, 240u);
    EXPECT_EQ(BenchState(BenchKind::Typing).steps, 200u);
    const Instant t0 = std::chrono::steady_clock::now();
    const auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
    state.last_input = t0;
    // Before `started`, neither frames nor paints are kept, even with an input pending.
    state.sample_frame(at(5));
    state.sample_paint(at(5));
    EXPECT_TRUE(state.frame_ms.empty() && state.latency_ms.empty());

    state.started = true;
    state.sample_frame(at(10));  // the first frame only sets the mark
    // The interval since the previous frame: 26 - 10 = 16 ms.
    state.sample_frame(at(26));
    // Latency is measured from last_input: 12 - 0 = 12 ms.
    state.sample_paint(at(12));
    state.sample_paint(at(30));  // no pending input any more
    EXPECT_EQ(state.frame_ms, std::vector<double>{16.0});
    EXPECT_EQ(state.latency_ms, std::vector<double>{12.0});
    EXPECT_FALSE(state.last_input);
    // With the second instant 5 ms before the first, the result is 0 rather than negative.
    EXPECT_EQ(elapsed_ms(at(5), t0), 0.0);
}

// The preview-scroll run changes only what the preview shows: its latency is the preview's
// paint, which the editor's paint before it does not take.
TEST(BenchState, PreviewScrollSamplesThePreviewsPaint) {
    BenchState state(BenchKind::PreviewScroll);
    EXPECT_EQ(state.steps, 240u);
    EXPECT_EQ(bench_kind_name(state.kind), "PreviewScroll");
    state.started = true;
    const Instant t0 = std::chrono::steady_clock::now();
    state.last_input = t0;
    // A paint without a site does not count for this kind.
    state.sample_paint(t0 + std::chrono::milliseconds(3));
    EXPECT_TRUE(state.latency_ms.empty());
    // Preview paint, 7 ms after the input.
    state.sample_paint(t0 + std::chrono::milliseconds(7), PaintSite::Preview);
    EXPECT_EQ(state.latency_ms, std::vector<double>{7.0});

    BenchState typing(BenchKind::Typing);
    typing.started = true;
    typing.last_input = t0;
    typing.sample_paint(t0 + std::chrono::milliseconds(2), PaintSite::Preview);
    EXPECT_TRUE(typing.latency_ms.empty()) << "the editor's runs take the editor's paint";
}

// Checks both ends of the document: section 0 through section 9999, each followed by a blank line.
TEST(BenchDocument, TenThousandSections) {
    const std::string doc = bench_document();
    EXPECT_TRUE(
        doc.starts_with("## Section 0\n\nLine 0 of the ten thousand line document. Some "
                        "**bold**, some *italic*, and `code`.\n\n## Section 1\n"));
    EXPECT_TRUE(
        doc.ends_with("## Section 9999\n\nLine 9999 of the ten thousand line document. "
                      "Some **bold**, some *italic*, and `code`.\n\n"));
}

}  // namespace
}  // namespace quillora_desk

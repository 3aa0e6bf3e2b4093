// What the row of a line that holds formulas or images is made of: its words (row_words.hpp),
// each with its texts shaped to know their widths, its formulas typeset and the room after it.
// Working that out (the line-breaking rules over the whole line, a shaping per word) costs far
// more than building the row's elements from it, and a line's plan depends only on its spans,
// its style and its fonts: plans are kept, like formulas, for the frame that made them and the
// next, so that a line in view is planned once and not again on every frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "src/markdown/inline_spans.hpp"
#include "src/preview/formula_cache.hpp"
#include "src/preview/formula_view.hpp"
#include "src/preview/line.hpp"
#include "src/preview/recent_cache.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::preview {

class PreviewState;

// A styled text: its width is the shaped one, up to the next 1/64 px, white space
// included (none without a text system, when the layout measures it).
struct PlannedText {
    std::string text;
    std::vector<ui::TextRun> runs;
    std::optional<float> width;
};

// A formula; one that does not parse comes with its source, which is shown instead, and one
// still being typeset with a placeholder.
struct PlannedFormula {
    SharedFormula formula;
    std::optional<PlannedText> source;
    bool pending = false;  // `source` is the placeholder
    std::string tex;       // the formula's source
};

// An image chip and its text.
struct PlannedImage {
    std::string label;
};

using PlannedItem = std::variant<PlannedText, PlannedFormula, PlannedImage>;

// One word: the formulas and image chips in it each an item, the text between them one.
struct PlannedWord {
    std::vector<PlannedItem> items;
    float room_after = 0;  // the width of white space after a formula or chip that ends it
};

struct FilledLines;

struct LinePlan {
    InlineRoom room;  // on the baseline of the line's own face
    std::vector<PlannedWord> words;
    // The words set in lines of the width the line was last shown at (line.cpp), kept with the
    // plan while frames show it.
    mutable std::shared_ptr<const FilledLines> filled;
    // Planning done ahead of need stops at its deadline (work_deadline.hpp): the words then
    // stop short of the line's end, and the plan is neither kept nor shown.
    bool complete = true;
    // A formula of the line is still being typeset: the plan is shown, but made again until the
    // formula is done.
    bool waiting = false;
};

using SharedLinePlan = std::shared_ptr<const LinePlan>;

// Works the plan out, with the formulas of `state`, or as much of it as the deadline of its work
// leaves time for, going on from the words of a plan `begun` earlier and cut short.
LinePlan plan_line(PreviewState& state, const markdown::Spans& spans, const LineStyle& style,
                   const theme::Theme& theme, BodyMetrics metrics, LinePlan begun = {});

// next_frame() is called once per preview frame.
class LinePlans : public RecentCache<SharedLinePlan> {
  public:
    // The plan of the line, from this frame or the previous one when it was made there, or one
    // that something still holds (the look-ahead holds those of the lines it prepared). A plan
    // cut short is never shown: its words are kept apart, and planning the line again goes on
    // from where it stopped. Plans are made with the formulas and the deadline of `state`.
    SharedLinePlan get(PreviewState& state, const markdown::Spans& spans, const LineStyle& style,
                       const theme::Theme& theme, BodyMetrics metrics);
    void next_frame();

  private:
    static constexpr std::size_t MOST_BEGUN = 64;
    LinePlan take_begun(const std::string& key);
    void keep_begun(std::string key, const LinePlan& plan);

    std::unordered_map<std::string, std::weak_ptr<const LinePlan>> held_;
    std::unordered_map<std::string, LinePlan> begun_;
};

// While one lives, the plans of the lines rendered for the preview of `state` are kept in it.
class PlanRecord {
  public:
    explicit PlanRecord(PreviewState& state);
    ~PlanRecord();
    PlanRecord(const PlanRecord&) = delete;
    PlanRecord& operator=(const PlanRecord&) = delete;
    static void note(PreviewState& state, const SharedLinePlan& plan);
    [[nodiscard]] std::vector<SharedLinePlan> taken() && { return std::move(plans_); }

  private:
    PreviewState& state_;
    PlanRecord* outer_;
    std::vector<SharedLinePlan> plans_;
};

}  // namespace quillora_desk::preview

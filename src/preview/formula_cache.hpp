// The formulas the preview has typeset lately. The engine's output depends only on the TeX text
// and the display flag, so a formula seen in the previous frame or earlier in this one is taken
// from here instead of being parsed and laid out again; anything unused for a whole frame is
// dropped, so the cache never holds more than two frames' formulas.
//
// A long formula is typeset on a thread of the cache's own: the engine takes up to a tenth of a
// second over a mebibyte, which no frame (the window's first above all) should wait for. Until it
// is done the cache gives pending(), which the preview shows as a placeholder; the thread then
// says that it is done (announce_typeset), and the frame after that gets the result.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillora_desk::math {
struct Formula;
}  // namespace quillora_desk::math

namespace quillora_desk::preview {

using SharedFormula = std::shared_ptr<const math::Formula>;

class FormulaCache {
  public:
    // Sources of at least this many bytes are typeset in the background; shorter ones, which
    // take well under a millisecond, in the frame that shows them.
    static constexpr std::size_t BACKGROUND_FROM = 4096;

    FormulaCache() = default;
    FormulaCache(const FormulaCache&) = delete;
    FormulaCache& operator=(const FormulaCache&) = delete;
    // Lets the background thread finish the formula it is on, and ends it.
    ~FormulaCache();

    SharedFormula get(std::string_view source, bool display);
    // What get gives for a formula still being typeset: an empty formula, known by its address.
    static const SharedFormula& pending();
    static bool is_pending(const SharedFormula& formula) { return formula == pending(); }
    // Called once per preview frame: what the frame before last used and the last did not is
    // let go.
    void next_frame();
    std::size_t size() const { return current_.size() + previous_.size(); }
    // Whether a formula of the frames held is still being typeset in the background, and whether
    // one has been finished since get last asked for it: the preview must be drawn again then.
    bool typesetting() const;
    bool finished_unseen() const;
    // While held, the background thread starts no formula: what frames show until a result comes
    // can be looked at (tests).
    void hold_background(bool held);
    // `announce` is called on the background thread whenever it has finished a formula that a
    // frame shows, so that the preview is drawn again with it: it hands that over to the UI thread.
    void announce_typeset(std::function<void()> announce);

  private:
    // A formula typeset in the background: the thread writes `result`, then sets `done`.
    struct Job {
        std::string source;
        bool display = false;
        SharedFormula result;
        std::atomic<bool> done{false};
        std::atomic<bool> wanted{true};  // cleared when no frame shows it any more
    };
    struct Entry {
        SharedFormula formula;     // the result, or pending() while the job runs
        std::shared_ptr<Job> job;  // the job, until its result has been taken
    };
    using Map = std::unordered_map<std::string, Entry>;

    static std::string key(std::string_view source, bool display);
    SharedFormula take_result(Entry& entry);
    void start(std::shared_ptr<Job> job);
    void run_jobs();

    Map current_, previous_;
    // The jobs started whose results no get has taken yet.
    std::vector<std::shared_ptr<Job>> outstanding_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::function<void()> announce_;
    bool stopping_ = false;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace quillora_desk::preview

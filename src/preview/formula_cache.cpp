/*
 * Keeps typeset formulas in two maps, one per frame, so a formula is typeset once while
 * consecutive frames keep showing it. get looks in this frame's map, then moves a hit over from
 * the previous frame's map, and otherwise typesets short sources at once or queues a job for a
 * worker thread. next_frame drops whatever the last frame did not ask for. The UI thread and the
 * worker share only the locked queue, flags and announce callback, and each job's atomics.
 */
#include "src/preview/formula_cache.hpp"

#include <algorithm>
#include <utility>

#include "src/math/formula.hpp"

namespace quillora_desk::preview {

std::string FormulaCache::key(std::string_view source, bool display) {
    std::string k;
    k.reserve(source.size() + 1);
    // The prefix keeps a display and an inline formula of one source apart: "x" keys as "Dx" or
    // "Tx".
    k += display ? 'D' : 'T';
    k += source;
    return k;
}

FormulaCache::~FormulaCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Clearing the queue under the lock makes the worker return at its next wait; a formula
        // already being typeset is finished first.
        queue_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

SharedFormula FormulaCache::take_result(Entry& entry) {
    // The acquire load pairs with the worker's release store, so the result written before done is
    // visible here.
    if (entry.job && entry.job->done.load(std::memory_order_acquire)) {
        entry.formula = entry.job->result;
        // Once taken, the job no longer counts for typesetting or finished_unseen.
        std::erase(outstanding_, entry.job);
        entry.job.reset();
    }
    return entry.formula;
}

SharedFormula FormulaCache::get(std::string_view source, bool display) {
    std::string k = key(source, display);
    if (auto it = current_.find(k); it != current_.end()) return take_result(it->second);
    if (auto it = previous_.find(k); it != previous_.end()) {
        Entry entry = std::move(it->second);
        previous_.erase(it);
        return take_result(current_.emplace(std::move(k), std::move(entry)).first->second);
    }
    if (source.size() < BACKGROUND_FROM) {
        auto formula = std::make_shared<const math::Formula>(math::typeset(source, display));
        return current_.emplace(std::move(k), Entry{std::move(formula), nullptr})
            .first->second.formula;
    }
    auto job = std::make_shared<Job>();
    job->source = std::string(source);
    job->display = display;
    start(job);
    // The entry shows pending() until a later get finds the job done and takes its result.
    return current_.emplace(std::move(k), Entry{pending(), std::move(job)}).first->second.formula;
}

const SharedFormula& FormulaCache::pending() {
    static const SharedFormula PENDING = std::make_shared<const math::Formula>();
    return PENDING;
}

void FormulaCache::next_frame() {
    // What goes now is shown by no frame: its typesetting, if it has not begun, never will.
    for (auto& [k, entry] : previous_) {
        // A job still queued is skipped by the worker once unwanted; a running one finishes but
        // announces nothing.
        if (entry.job) {
            entry.job->wanted.store(false, std::memory_order_relaxed);
            std::erase(outstanding_, entry.job);
        }
    }
    previous_ = std::move(current_);
    current_.clear();
}

bool FormulaCache::typesetting() const {
    return std::any_of(outstanding_.begin(), outstanding_.end(),
                       [](const auto& job) { return !job->done.load(std::memory_order_acquire); });
}

bool FormulaCache::finished_unseen() const {
    return std::any_of(outstanding_.begin(), outstanding_.end(),
                       [](const auto& job) { return job->done.load(std::memory_order_acquire); });
}

void FormulaCache::hold_background(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_one();
}

void FormulaCache::announce_typeset(std::function<void()> announce) {
    std::lock_guard lock(mutex_);
    announce_ = std::move(announce);
}

void FormulaCache::start(std::shared_ptr<Job> job) {
    outstanding_.push_back(job);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    // The worker is started only when the first long formula is queued.
    if (!thread_.joinable()) thread_ = std::thread([this] { run_jobs(); });
    wake_.notify_one();
}

void FormulaCache::run_jobs() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (!held_ && !queue_.empty()); });
            if (stopping_) return;
            // The latest first: it is the one the user is looking at or typing into.
            job = std::move(queue_.back());
            queue_.pop_back();
        }
        if (!job->wanted.load(std::memory_order_relaxed)) continue;
        job->result =
            std::make_shared<const math::Formula>(math::typeset(job->source, job->display));
        job->done.store(true, std::memory_order_release);
        // A formula no frame shows any more needs no frame drawn for it.
        if (!job->wanted.load(std::memory_order_relaxed)) continue;
        std::function<void()> announce;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock and called outside it, so announce_typeset is never blocked by
            // a running callback.
            announce = announce_;
        }
        if (announce) announce();
    }
}

}  // namespace quillora_desk::preview

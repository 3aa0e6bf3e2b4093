/*
 * The application state behind App: an executor that runs posted functions and coroutine tasks on
 * the Qt event loop and wakes timers through a timerfd on Linux, a single-shot QTimer otherwise,
 * or a hand-moved clock in Manual mode. Notifications, events and global changes are queued as
 * effects and flushed when the update depth returns to zero. Redraws of dirty windows and the
 * after-frame callbacks are coalesced into one queued pass. Decoded images, SVG renderers and
 * tinted SVG rasterizations are cached by source path. Every queued lambda goes through
 * post_guarded with the alive_ token, so resetting that token drops them.
 */
#include "ui/src/detail/app_impl.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include "ui/src/detail/text_system_impl.hpp"
#include "ui/src/detail/window_state.hpp"
#include "ui/src/window.hpp"

namespace ui::detail {

namespace {

// Queued calls must not outlive the application state they refer to.
void post_guarded(const std::shared_ptr<int>& token, std::function<void()> f) {
    // Only a weak reference is captured, so once the token is reset every call still in Qt's queue
    // does nothing; QueuedConnection defers the call to a later loop turn even on the UI thread.
    std::weak_ptr<int> weak = token;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, f = std::move(f)] {
            if (weak.lock()) f();
        },
        Qt::QueuedConnection);
}

bool is_web_address(std::string_view s) {
    auto pos = s.find("://");
    if (pos == std::string_view::npos || pos == 0) return false;
    for (std::size_t i = 0; i < pos; ++i) {
        char c = s[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- executor

Executor::Executor(AppImpl& app, ClockMode mode)
    : app_(app), mode_(mode), manual_now_(Clock::now()) {
    // A manual clock needs no system timer; advance() moves it.
    if (mode_ != ClockMode::Real) return;
#if defined(__linux__)
    // steady_clock is CLOCK_MONOTONIC, so due instants can be handed to the descriptor as they are.
    timer_fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    // When timerfd_create fails, the code falls through to the QTimer path below.
    if (timer_fd_ >= 0) {
        timer_notifier_ =
            new QSocketNotifier(static_cast<qintptr>(timer_fd_), QSocketNotifier::Read);
        QObject::connect(timer_notifier_, &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            // Reading the expiration count clears the descriptor's readable state, so the notifier
            // does not fire again for the same expiry; the count itself is not used.
            [[maybe_unused]] auto n = ::read(timer_fd_, &expirations, sizeof expirations);
            on_timer_due();
        });
        return;
    }
#endif
    qtimer_ = new QTimer();
    qtimer_->setSingleShot(true);
    qtimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer_, &QTimer::timeout, [this] { on_timer_due(); });
}

Executor::~Executor() {
    delete timer_notifier_;
    if (timer_fd_ >= 0) ::close(timer_fd_);
    delete qtimer_;
    // Coroutine frames are destroyed with their states; nothing may resume now.
    timers_.clear();
    ready_.clear();
    detached_.clear();
}

Executor::Clock::time_point Executor::now() const {
    return mode_ == ClockMode::Manual ? manual_now_ : Clock::now();
}

// The task runs on a later loop turn, from run_ready, not inside this call.
void Executor::start(const std::shared_ptr<TaskState>& task) {
    task->app = &app_;
    ready_.push_back(task);
    schedule_run();
}

// Holds a strong reference so a detached task lives without any Task owner; resume drops it when
// the coroutine finishes.
void Executor::keep(const std::shared_ptr<TaskState>& task) {
    if (!task->done) detached_[task.get()] = task;
}

void Executor::add_timer(const std::weak_ptr<TaskState>& task, std::chrono::nanoseconds delay) {
    // Negative delays count as zero. The sequence number makes keys unique, so timers due at the
    // same instant fire in the order they were added.
    auto due = now() + std::max(delay, std::chrono::nanoseconds(0));
    timers_.emplace(std::make_pair(due, ++seq_), task);
    arm_timer();
}

void Executor::post(std::function<void()> f) {
    posted_.push_back(std::move(f));
    schedule_run();
}

std::optional<std::chrono::nanoseconds> Executor::time_to_next_timer() const {
    // Entries are in due order; timers whose task is gone are skipped, so the first live entry
    // gives the answer.
    for (const auto& [due, task] : timers_) {
        if (task.expired()) continue;
        return std::max(std::chrono::nanoseconds(0),
                        std::chrono::duration_cast<std::chrono::nanoseconds>(due.first - now()));
    }
    return std::nullopt;
}

void Executor::schedule_run() {
    // At most one run is queued at a time. The flag is cleared before running, so work posted
    // during the run queues another turn.
    if (run_scheduled_) return;
    run_scheduled_ = true;
    post_guarded(app_.alive(), [this] {
        run_scheduled_ = false;
        run_ready();
    });
}

bool Executor::run_ready() {
    bool ran = false;
    // Posted functions go before ready tasks. The loop keeps going until both queues are empty,
    // including work added while it runs.
    while (!ready_.empty() || !posted_.empty()) {
        ran = true;
        if (!posted_.empty()) {
            auto f = std::move(posted_.front());
            posted_.pop_front();
            // Each posted function is its own update, so its effects flush as soon as it returns.
            app_.begin_update();
            f();
            app_.end_update();
            continue;
        }
        auto weak = ready_.front();
        ready_.pop_front();
        if (auto task = weak.lock()) resume(task);
    }
    return ran;
}

void Executor::resume(const std::shared_ptr<TaskState>& task) {
    // Skips finished tasks, a task already inside its own resume, and a state with no coroutine.
    if (task->done || task->running || !task->handle) return;
    auto keep_alive = task;
    task->running = true;
    // The update around the step flushes the effects the coroutine caused once it suspends or
    // ends.
    app_.begin_update();
    task->handle.resume();
    app_.end_update();
    task->running = false;
    if (task->handle.done()) {
        task->done = true;
        detached_.erase(task.get());
    }
}

void Executor::on_timer_due() {
    run_due_timers();
    arm_timer();
}

void Executor::run_due_timers() {
    auto current = now();
    // After each woken task, its follow-up ready work runs before the next timer is taken.
    while (!timers_.empty() && timers_.begin()->first.first <= current) {
        auto weak = timers_.begin()->second;
        timers_.erase(timers_.begin());
        if (auto task = weak.lock()) resume(task);
        run_ready();
    }
}

void Executor::arm_timer() {
    if (mode_ != ClockMode::Real || timers_.empty()) return;
    // steady_clock matches CLOCK_MONOTONIC, so the due instant is set as an absolute time: 5.25 s
    // gives tv_sec 5, tv_nsec 250000000.
    const Clock::time_point due = timers_.begin()->first.first;
#if defined(__linux__)
    if (timer_fd_ >= 0) {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        itimerspec spec{};
        // An all-zero value would disarm the descriptor: an instant already past still fires.
        spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        spec.it_value.tv_nsec =
            static_cast<long>(std::max<long long>(ns % 1'000'000'000, ns > 0 ? 0 : 1));
        ::timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
        return;
    }
#endif
    // The fallback takes a relative wait rounded up to whole milliseconds, so it never fires
    // before the due instant. It is clamped to 0..24 h so the count fits QTimer's int.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    qtimer_->start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 24LL * 3600 * 1000)));
}

void Executor::advance(std::chrono::milliseconds d) {
    // Steps the manual clock to each due instant in order. A task that waits 50 ms when woken at
    // 30 ms of a 100 ms advance wakes again at 80 ms in the same call; the clock ends at 100 ms.
    auto target = manual_now_ + d;
    run_ready();
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        // max keeps the clock from moving back when a timer was already overdue.
        manual_now_ = std::max(manual_now_, timers_.begin()->first.first);
        auto weak = timers_.begin()->second;
        timers_.erase(timers_.begin());
        if (auto task = weak.lock()) resume(task);
        run_ready();
    }
    manual_now_ = target;
}

// ---------------------------------------------------------------- app

AppImpl::AppImpl(std::shared_ptr<const AssetSource> assets, ClockMode mode)
    : assets_(std::move(assets)),
      text_(std::make_unique<TextSystemImpl>()),
      text_system_(text_.get()),
      executor_(*this, mode) {}

AppImpl::~AppImpl() {
    alive_.reset();
    // Windows hold views whose entities may refer back to the app.
    auto ws = std::move(windows);
    ws.clear();
    effects_.clear();
}

void AppImpl::end_update() {
    // Only the end of the outermost update flushes.
    if (--update_depth_ == 0) flush_effects();
}

void AppImpl::queue_notify(EntityId id) {
    effects_.push_back({Effect::Kind::Notify, id, typeid(void), nullptr});
}

void AppImpl::queue_event(EntityId emitter, std::type_index type,
                          std::shared_ptr<const void> event) {
    effects_.push_back({Effect::Kind::Event, emitter, type, std::move(event)});
}

void AppImpl::queue_global_changed(std::type_index type) {
    // Global changes carry no entity id and no payload; the type alone selects the observers.
    effects_.push_back({Effect::Kind::Global, 0, type, nullptr});
}

void AppImpl::flush_effects() {
    // The flag guards against re-entry. Effects that handlers queue are appended and picked up
    // later by this same loop, in order.
    if (flushing_) return;
    flushing_ = true;
    App cx(this);
    while (!effects_.empty()) {
        Effect e = std::move(effects_.front());
        effects_.pop_front();
        // Raising the depth around each delivery keeps updates made by handlers from flushing
        // recursively.
        ++update_depth_;
        switch (e.kind) {
            case Effect::Kind::Notify:
                for (auto& w : windows) {
                    // Only windows that read the entity during their last draw are refreshed.
                    if (w->state().accessed(e.id)) w->refresh();
                }
                break;
            case Effect::Kind::Event: {
                auto it = event_subscriptions_.find(e.id);
                if (it == event_subscriptions_.end()) break;
                // Iterates over a copy, so handlers may subscribe or unsubscribe; records that
                // ended are skipped through their alive flag.
                auto subscribers = it->second;
                for (auto& s : subscribers) {
                    if (s->alive && s->type == e.type) s->on_event(e.event.get(), cx);
                }
                break;
            }
            case Effect::Kind::Global: {
                auto it = global_observers_.find(e.type);
                if (it == global_observers_.end()) break;
                auto observers = it->second;
                for (auto& s : observers) {
                    if (s->alive) s->on_global(cx);
                }
                break;
            }
        }
        --update_depth_;
    }
    flushing_ = false;
    // Drop subscriptions that ended.
    for (auto it = event_subscriptions_.begin(); it != event_subscriptions_.end();) {
        std::erase_if(it->second, [](const auto& s) { return !s->alive; });
        it = it->second.empty() ? event_subscriptions_.erase(it) : std::next(it);
    }
}

std::shared_ptr<SubscriptionRecord> AppImpl::subscribe(EntityId emitter, std::type_index type,
                                                       std::function<void(const void*, App&)> f) {
    // The record is shared between the emitter's list and the caller. The event type is checked at
    // delivery, not here.
    auto r = std::make_shared<SubscriptionRecord>();
    r->emitter = emitter;
    r->type = type;
    r->on_event = std::move(f);
    event_subscriptions_[emitter].push_back(r);
    return r;
}

std::shared_ptr<SubscriptionRecord> AppImpl::observe_global(std::type_index type,
                                                            std::function<void(App&)> f) {
    auto r = std::make_shared<SubscriptionRecord>();
    r->type = type;
    r->on_global = std::move(f);
    auto& list = global_observers_[type];
    // Each new observation first drops the ended observers of that type.
    std::erase_if(list, [](const auto& s) { return !s->alive; });
    list.push_back(r);
    return r;
}

void AppImpl::note_access(EntityId id) {
    // Reads are recorded only while a window draws; outside a draw they are not tracked.
    if (drawing_window) drawing_window->note_access(id);
}

void AppImpl::schedule_draw() {
    if (draw_scheduled_) return;
    draw_scheduled_ = true;
    post_guarded(alive_, [this] {
        draw_scheduled_ = false;
        draw_dirty_windows();
    });
}

void AppImpl::draw_dirty_windows() {
    // Callbacks queued while this pass draws wait for the pass after it.
    auto after = std::move(after_frame_);
    after_frame_.clear();
    // Iterates over a copy of the window list, so a window may close during the pass. Each
    // after-frame callback then runs as its own update.
    auto ws = windows;
    for (auto& w : ws) {
        if (w->state().dirty()) w->state().draw();
    }
    App cx(this);
    for (auto& f : after) {
        begin_update();
        f(cx);
        end_update();
    }
}

void AppImpl::after_next_frame(std::function<void(App&)> f) {
    after_frame_.push_back(std::move(f));
    schedule_draw();
}

void AppImpl::release_retired_text() {
    // The flag keeps a single releasing task. It is cleared only when release_retired reports
    // nothing left, and the task is detached so it runs without an owner.
    if (releasing_text_ || !text_->has_retired()) return;
    releasing_text_ = true;
    // Slices short enough that a timer or an input event due meanwhile is hardly delayed; the
    // waits between them let the loop run everything else first.
    App(this)
        .spawn([this](App app) -> Task {
            while (text_->release_retired(std::chrono::microseconds(250)))
                co_await app.timer(std::chrono::milliseconds(0));
            releasing_text_ = false;
        })
        .detach();
}

bool AppImpl::windows_show_last_frames() const {
    // Windows with no platform window, or hidden ones, count as showing; an empty list gives true.
    return std::ranges::all_of(windows, [](const std::shared_ptr<Window>& w) {
        const QtWindow* shown = w->state().platform_window();
        return !shown || !shown->isVisible() || shown->shows_last_frame();
    });
}

void AppImpl::close_window(Window* w) {
    std::erase_if(windows, [w](const auto& p) { return p.get() == w; });
}

const QImage* AppImpl::image(std::string_view source) {
    // Empty sources, web addresses and a missing asset source return null without caching.
    if (source.empty() || is_web_address(source) || !assets_) return nullptr;
    auto it = images_.find(source);
    if (it == images_.end()) {
        std::optional<QImage> decoded;
        if (auto bytes = assets_->load(source)) {
            QImage img;
            if (img.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                 static_cast<int>(bytes->size())))
                decoded = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        // Failed loads are cached as empty too, so a missing or undecodable source is loaded only
        // once.
        it = images_.emplace(std::string(source), std::move(decoded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

QSvgRenderer* AppImpl::svg(std::string_view path) {
    if (!assets_) return nullptr;
    auto it = svgs_.find(path);
    if (it == svgs_.end()) {
        std::unique_ptr<QSvgRenderer> r;
        if (auto bytes = assets_->load(path)) {
            r = std::make_unique<QSvgRenderer>(
                QByteArray(reinterpret_cast<const char*>(bytes->data()),
                           static_cast<qsizetype>(bytes->size())));
            // An invalid SVG is cached as a null renderer, so later lookups return null without
            // loading again.
            if (!r->isValid()) r.reset();
        }
        it = svgs_.emplace(std::string(path), std::move(r)).first;
    }
    return it->second.get();
}

const QImage* AppImpl::tinted_svg(std::string_view path, int width, int height,
                                  std::uint32_t rgba8) {
    // Sizes outside 1..8192 on either side give null.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    const TintedLookup lookup{path, width, height, rgba8};
    auto it = tinted_.find(lookup);
    if (it != tinted_.end()) return &it->second;
    QSvgRenderer* r = svg(path);
    if (!r) return nullptr;
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        r->render(&p, QRectF(0, 0, width, height));
        // SourceIn replaces every drawn pixel's colour with the tint and scales the tint by the
        // SVG's alpha, so the icon's shape and edges are kept.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRect(0, 0, width, height), QColor(int(rgba8 >> 24), int((rgba8 >> 16) & 0xff),
                                                      int((rgba8 >> 8) & 0xff), int(rgba8 & 0xff)));
    }
    // The cache is emptied all at once when it grows past 2048 entries, before the new image is
    // added.
    if (tinted_.size() > 2048) tinted_.clear();
    return &tinted_.emplace(TintedKey{std::string(path), width, height, rgba8}, std::move(img))
                .first->second;
}

std::size_t AppImpl::TintedHash::operator()(const TintedLookup& k) const {
    // Starts from the path's hash and mixes in width and height, packed into one 64-bit value,
    // then the colour, so a lookup by string_view needs no string copy.
    std::size_t h = std::hash<std::string_view>{}(k.path);
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x9fb21c651e98df25ULL; };
    mix(static_cast<std::uint32_t>(k.width) | static_cast<std::uint64_t>(k.height) << 32);
    mix(k.rgba8);
    return h;
}

}  // namespace ui::detail

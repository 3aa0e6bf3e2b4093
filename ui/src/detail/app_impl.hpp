#pragma once
// The application's internal state: effect queue, subscriptions, globals,
// executor, windows and caches of decoded images and SVGs.

#include <QImage>
#include <QSvgRenderer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "ui/src/app.hpp"
#include "ui/src/assets.hpp"
#include "ui/src/text_system.hpp"

class QSocketNotifier;
class QTimer;

namespace ui {
class Window;
}

namespace ui::detail {

class TextSystemImpl;
class WindowState;

struct SubscriptionRecord {
    bool alive = true;
    EntityId emitter = 0;
    std::type_index type = std::type_index(typeid(void));
    std::function<void(const void*, App&)> on_event;
    std::function<void(App&)> on_global;
};

enum class ClockMode { Real, Manual };

class Executor {
  public:
    using Clock = std::chrono::steady_clock;

    Executor(AppImpl& app, ClockMode mode);
    ~Executor();

    [[nodiscard]] Clock::time_point now() const;
    void start(const std::shared_ptr<TaskState>& task);
    void keep(const std::shared_ptr<TaskState>& task);
    void add_timer(const std::weak_ptr<TaskState>& task, std::chrono::nanoseconds delay);
    void post(std::function<void()> f);
    // From now until the earliest timer of a task still alive; 0 when it is overdue.
    [[nodiscard]] std::optional<std::chrono::nanoseconds> time_to_next_timer() const;

    // Runs tasks that are ready and posted callbacks; returns whether anything ran.
    bool run_ready();
    // Manual clock: moves time forward, resuming timers in order.
    void advance(std::chrono::milliseconds d);

  private:
    void resume(const std::shared_ptr<TaskState>& task);
    void run_due_timers();
    void arm_timer();
    void schedule_run();
    void on_timer_due();

    AppImpl& app_;
    ClockMode mode_;
    Clock::time_point manual_now_;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::weak_ptr<TaskState>> timers_;
    std::deque<std::weak_ptr<TaskState>> ready_;
    std::deque<std::function<void()>> posted_;
    std::unordered_map<TaskState*, std::shared_ptr<TaskState>> detached_;
    bool run_scheduled_ = false;
    // The real clock wakes the loop through a timer descriptor, which keeps the due instant to
    // the microsecond; Qt's own timers count whole milliseconds and would add up to one to every
    // wait. The Qt timer is the fallback where no descriptor can be made.
    int timer_fd_ = -1;
    QSocketNotifier* timer_notifier_ = nullptr;
    QTimer* qtimer_ = nullptr;
};

class AppImpl {
  public:
    AppImpl(std::shared_ptr<const AssetSource> assets, ClockMode mode);
    ~AppImpl();
    AppImpl(const AppImpl&) = delete;
    AppImpl& operator=(const AppImpl&) = delete;

    [[nodiscard]] App app() { return App(this); }

    // --- effects
    void begin_update() { ++update_depth_; }
    void end_update();
    void flush_effects();
    void queue_notify(EntityId id);
    void queue_event(EntityId emitter, std::type_index type, std::shared_ptr<const void> event);
    void queue_global_changed(std::type_index type);
    std::shared_ptr<SubscriptionRecord> subscribe(EntityId emitter, std::type_index type,
                                                  std::function<void(const void*, App&)> f);
    std::shared_ptr<SubscriptionRecord> observe_global(std::type_index type,
                                                       std::function<void(App&)> f);

    // --- globals
    std::unordered_map<std::type_index, std::shared_ptr<void>> globals;

    // --- ids
    EntityId next_entity_id() { return ++last_entity_id_; }
    std::uint64_t next_focus_id() { return ++last_focus_id_; }

    // --- windows
    std::vector<std::shared_ptr<Window>> windows;
    WindowState* drawing_window = nullptr;
    void note_access(EntityId id);
    void schedule_draw();
    void draw_dirty_windows();
    // Callbacks for after the next frame; each draw pass runs those queued before it began.
    void after_next_frame(std::function<void(App&)> f);
    void close_window(Window* w);
    // Whether every window shown has its last frame on the screen.
    [[nodiscard]] bool windows_show_last_frames() const;
    // After a frame: frees the text layouts it retired in short slices between other work.
    void release_retired_text();

    // --- assets
    [[nodiscard]] const AssetSource* assets() const { return assets_.get(); }
    // Decoded image of an asset path; null for web addresses and unknown paths.
    [[nodiscard]] const QImage* image(std::string_view source);
    [[nodiscard]] QSvgRenderer* svg(std::string_view path);
    // The SVG rendered at a pixel size and tinted; cached.
    [[nodiscard]] const QImage* tinted_svg(std::string_view path, int width, int height,
                                           std::uint32_t rgba8);

    TextSystemImpl& text() { return *text_; }
    TextSystem& text_system() { return text_system_; }
    Executor& executor() { return executor_; }

    [[nodiscard]] const std::shared_ptr<int>& alive() const { return alive_; }
    bool quit_requested = false;
    std::function<void()> on_quit;

  private:
    struct Effect {
        enum class Kind { Notify, Event, Global } kind;
        EntityId id = 0;
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<const void> event;
    };

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards queued calls
    std::shared_ptr<const AssetSource> assets_;
    std::unique_ptr<TextSystemImpl> text_;
    TextSystem text_system_;
    Executor executor_;
    int update_depth_ = 0;
    bool flushing_ = false;
    bool draw_scheduled_ = false;
    bool releasing_text_ = false;
    std::deque<Effect> effects_;
    std::vector<std::function<void(App&)>> after_frame_;
    std::unordered_map<EntityId, std::vector<std::shared_ptr<SubscriptionRecord>>>
        event_subscriptions_;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<SubscriptionRecord>>>
        global_observers_;
    EntityId last_entity_id_ = 0;
    std::uint64_t last_focus_id_ = 0;
    // Asset paths, found by the view the caller has rather than by a copy of it.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::optional<QImage>, PathHash, std::equal_to<>> images_;
    std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>, PathHash, std::equal_to<>> svgs_;
    // An icon drawn at a size in a colour, looked up without building a key string per lookup.
    struct TintedKey {
        std::string path;
        int width = 0, height = 0;
        std::uint32_t rgba8 = 0;
    };
    struct TintedLookup {
        std::string_view path;
        int width = 0, height = 0;
        std::uint32_t rgba8 = 0;
    };
    struct TintedHash {
        using is_transparent = void;
        std::size_t operator()(const TintedLookup& k) const;
        std::size_t operator()(const TintedKey& k) const {
            return (*this)(TintedLookup{k.path, k.width, k.height, k.rgba8});
        }
    };
    struct TintedEqual {
        using is_transparent = void;
        static TintedLookup view(const TintedKey& k) {
            return {k.path, k.width, k.height, k.rgba8};
        }
        static TintedLookup view(const TintedLookup& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const TintedLookup x = view(a), y = view(b);
            return x.path == y.path && x.width == y.width && x.height == y.height &&
                   x.rgba8 == y.rgba8;
        }
    };
    std::unordered_map<TintedKey, QImage, TintedHash, TintedEqual> tinted_;
};

}  // namespace ui::detail

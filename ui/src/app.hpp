#pragma once
// The application context: entities (reference-counted state with change
// notification and typed events), typed globals, the foreground executor,
// the clipboard, the text system and windows.
//
// Everything runs on the UI thread. Events emitted and notifications made
// during an update are queued and delivered when the outermost update (or the
// event dispatch, or the task step) that made them ends.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ui/src/geometry.hpp"
#include "ui/src/task.hpp"

namespace ui {

class App;
class AnyView;
class AssetSource;
class FocusHandle;
class TextSystem;
class Window;
class WindowHandle;
struct WindowOptions;
template <class T>
class Context;
template <class T>
class Entity;
template <class T>
class WeakEntity;

using EntityId = std::uint64_t;

namespace detail {
class AppImpl;
struct SubscriptionRecord;

struct EntityCellBase {
    EntityCellBase(AppImpl* a, EntityId i) : app(a), id(i) {}
    EntityCellBase(const EntityCellBase&) = delete;
    EntityCellBase& operator=(const EntityCellBase&) = delete;
    virtual ~EntityCellBase();
    AppImpl* app;
    EntityId id;
    std::vector<std::shared_ptr<SubscriptionRecord>> subscriptions;  // live as long as the entity
};

template <class T>
struct EntityCell final : EntityCellBase {
    using EntityCellBase::EntityCellBase;
    std::optional<T> value;
};
}  // namespace detail

// Ends its subscription when destroyed, unless detached.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionRecord> r) : record_(std::move(r)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept;
    ~Subscription();
    void detach();

  private:
    std::shared_ptr<detail::SubscriptionRecord> record_;
};

struct ClipboardEntry {
    enum class Kind : unsigned char { Text, Image };
    Kind kind = Kind::Text;
    std::string text;                 // Kind::Text
    std::vector<std::uint8_t> image;  // Kind::Image: PNG bytes
};

struct ClipboardItem {
    std::vector<ClipboardEntry> entries;
    [[nodiscard]] static ClipboardItem from_text(std::string text);
    // All text entries concatenated in order; absent when there is none.
    [[nodiscard]] std::optional<std::string> text() const;
};

struct WindowError {
    std::string message;
};

// The application's loop as any thread may reach it: a thread that works in the background hands
// what it found over to the UI thread through one. Cheap to copy. What is posted after the
// application has gone is dropped.
class LoopHandle {
  public:
    LoopHandle() = default;
    // Runs `f` on the UI thread, on a turn of its loop, as one update; safe to call from any
    // thread.
    void post(std::function<void(App&)> f) const;

  private:
    friend class App;
    LoopHandle(std::weak_ptr<int> alive, detail::AppImpl* impl)
        : alive_(std::move(alive)), impl_(impl) {}

    std::weak_ptr<int> alive_;
    detail::AppImpl* impl_ = nullptr;
};

// A handle to the application. Cheap to copy; Context<T> is an App too.
class App {
  public:
    explicit App(detail::AppImpl* impl) : impl_(impl) {}

    // --- entities
    // `build(Context<T>&)` returns the new state.
    template <class T, class F>
    Entity<T> new_entity(F&& build);

    // --- globals: one value per type
    template <class G>
    void set_global(G value) {
        install_global(std::type_index(typeid(G)), std::make_shared<G>(std::move(value)));
    }
    template <class G>
    [[nodiscard]] bool has_global() const {
        return global_slot(std::type_index(typeid(G))) != nullptr;
    }
    template <class G>
    [[nodiscard]] const G* try_global() const {
        return static_cast<const G*>(global_slot(std::type_index(typeid(G))));
    }
    template <class G>
    [[nodiscard]] G* try_global() {
        return static_cast<G*>(global_slot(std::type_index(typeid(G))));
    }
    // The program ends with a message when the global is not installed.
    template <class G>
    [[nodiscard]] const G& global() const {
        const G* g = try_global<G>();
        if (!g) missing_global(typeid(G).name());
        return *g;
    }
    // `f(G&, App&)`; observers of the global are told afterwards.
    template <class G, class F>
    decltype(auto) update_global(F&& f) {
        G* g = try_global<G>();
        if (!g) missing_global(typeid(G).name());
        struct Notify {
            App* app;
            ~Notify() { app->notify_global(std::type_index(typeid(G))); }
        } notify{this};
        return std::invoke(std::forward<F>(f), *g, *this);
    }
    // Called after every installation or update of the global.
    template <class G>
    [[nodiscard]] Subscription observe_global(std::function<void(App&)> f) {
        return observe_global_erased(std::type_index(typeid(G)), std::move(f));
    }

    // --- executor
    // `f(App)` is a coroutine returning Task; it starts on the next loop turn.
    template <class F>
    [[nodiscard]] Task spawn(F&& f) {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        Task task = (*holder)(App(impl_));
        start_task(task, holder);
        return task;
    }
    // Waits are as fine as the clock: a task that keeps a pace waits out what is left of a step.
    [[nodiscard]] TimerAwaiter timer(std::chrono::nanoseconds d) const { return {impl_, d}; }
    // Runs `f` on the next loop turn.
    void defer(std::function<void(App&)> f);
    // Runs `f` once, right after the next frame has been painted and shown: when the windows
    // that asked for a redraw have been drawn (on the next loop turn when none has). Work that
    // can wait for the screen, such as saving, goes here so that it does not delay the frame.
    void after_next_frame(std::function<void(App&)> f);
    // How long until the earliest timer a task waits on is due (0 when it is overdue); none when
    // no task waits. Work done between frames in slices ends its slice before then, so that what
    // the timer wakes starts on time.
    [[nodiscard]] std::optional<std::chrono::nanoseconds> time_to_next_timer() const;
    // The instant on the clock timers are due by (the one tests move by hand).
    [[nodiscard]] std::chrono::steady_clock::time_point now() const;
    // The loop, for other threads to post to.
    [[nodiscard]] LoopHandle loop_handle() const;

    // --- windows
    // Opens a window whose root view `build_root` makes; the root view is
    // rendered and the first frame painted before this returns.
    std::expected<WindowHandle, WindowError> open_window(
        const WindowOptions& options, const std::function<AnyView(Window&, App&)>& build_root);
    [[nodiscard]] std::optional<Bounds> primary_display_bounds() const;
    // Brings the application's windows to the front.
    void activate(bool ignoring_other_apps);
    void quit();

    // --- services
    [[nodiscard]] TextSystem& text_system() const;
    [[nodiscard]] const AssetSource* assets() const;
    [[nodiscard]] FocusHandle focus_handle() const;
    void write_to_clipboard(const ClipboardItem& item);
    [[nodiscard]] std::optional<ClipboardItem> read_from_clipboard() const;

    // --- internal, used by the templates
    [[nodiscard]] detail::AppImpl* impl() const { return impl_; }
    [[nodiscard]] EntityId next_entity_id() const;
    void note_access(EntityId id) const;
    void notify(EntityId id) const;
    void emit_event(EntityId emitter, std::type_index type,
                    std::shared_ptr<const void> event) const;
    [[nodiscard]] std::shared_ptr<detail::SubscriptionRecord> subscribe_erased(
        EntityId emitter, std::type_index type,
        std::function<void(const void*, App&)> callback) const;
    void begin_update() const;
    void end_update() const;
    void start_task(Task& task, std::shared_ptr<void> keep_alive) const;

  protected:
    detail::AppImpl* impl_;

  private:
    void install_global(std::type_index type, std::shared_ptr<void> value);
    [[nodiscard]] void* global_slot(std::type_index type) const;
    void notify_global(std::type_index type);
    [[nodiscard]] Subscription observe_global_erased(std::type_index type,
                                                     std::function<void(App&)> f);
    [[noreturn]] static void missing_global(const char* name);
};

// Groups effects: the queue is flushed when the outermost scope ends.
class UpdateScope {
  public:
    explicit UpdateScope(const App& app) : app_(app) { app_.begin_update(); }
    ~UpdateScope() { app_.end_update(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

  private:
    const App& app_;
};

template <class T>
class Entity {
  public:
    Entity() = default;

    [[nodiscard]] EntityId id() const { return cell_->id; }
    // Reading during a frame makes a later notify of this entity redraw the window.
    [[nodiscard]] const T& read(const App& cx) const {
        cx.note_access(cell_->id);
        return *cell_->value;
    }
    // `f(T&, Context<T>&)`.
    template <class F>
    decltype(auto) update(const App& cx, F&& f) const;
    [[nodiscard]] WeakEntity<T> downgrade() const { return WeakEntity<T>(cell_); }
    explicit operator bool() const { return static_cast<bool>(cell_); }
    friend bool operator==(const Entity& a, const Entity& b) { return a.cell_ == b.cell_; }

    // Internal.
    [[nodiscard]] const std::shared_ptr<detail::EntityCell<T>>& cell() const { return cell_; }
    explicit Entity(std::shared_ptr<detail::EntityCell<T>> c) : cell_(std::move(c)) {}

  private:
    std::shared_ptr<detail::EntityCell<T>> cell_;
};

template <class T>
class WeakEntity {
  public:
    WeakEntity() = default;
    explicit WeakEntity(const std::shared_ptr<detail::EntityCell<T>>& c) : cell_(c) {}

    [[nodiscard]] std::optional<Entity<T>> upgrade() const {
        auto c = cell_.lock();
        if (!c || !c->value) return std::nullopt;
        return Entity<T>(std::move(c));
    }
    // Runs `f(T&, Context<T>&)` when the entity still exists. Returns whether it
    // ran (for a void f) or f's result when it ran.
    template <class F>
    auto update(const App& cx, F&& f) const {
        using R = std::invoke_result_t<F, T&, Context<T>&>;
        auto e = upgrade();
        if constexpr (std::is_void_v<R>) {
            if (!e) return false;
            e->update(cx, std::forward<F>(f));
            return true;
        } else {
            if (!e) return std::optional<R>();
            return std::optional<R>(e->update(cx, std::forward<F>(f)));
        }
    }
    [[nodiscard]] bool expired() const { return !upgrade().has_value(); }

  private:
    std::weak_ptr<detail::EntityCell<T>> cell_;
};

template <class T>
class Context : public App {
  public:
    Context(const App& app, std::shared_ptr<detail::EntityCell<T>> cell)
        : App(app.impl()), cell_(std::move(cell)) {}

    [[nodiscard]] Entity<T> entity() const { return Entity<T>(cell_); }
    [[nodiscard]] WeakEntity<T> weak_entity() const { return WeakEntity<T>(cell_); }
    [[nodiscard]] EntityId entity_id() const { return cell_->id; }

    // Asks for a redraw of every window that drew this entity (coalesced).
    void notify() const { App::notify(cell_->id); }
    // Delivered to subscribers after the current update ends.
    template <class E>
    void emit(E event) const {
        emit_event(cell_->id, std::type_index(typeid(E)),
                   std::make_shared<const E>(std::move(event)));
    }
    // `f(T&, const Entity<U>&, const E&, Context<T>&)`; the subscription holds
    // weak handles and lives as long as this entity.
    template <class E, class U, class F>
    void subscribe(const Entity<U>& emitter, F&& f) {
        auto callback = [self = weak_entity(), from = emitter.downgrade(), f = std::forward<F>(f)](
                            const void* event, App& app) mutable {
            auto source = from.upgrade();
            if (!source) return;
            self.update(app, [&](T& state, Context<T>& cx) {
                f(state, *source, *static_cast<const E*>(event), cx);
            });
        };
        cell_->subscriptions.push_back(
            subscribe_erased(emitter.id(), std::type_index(typeid(E)), std::move(callback)));
    }
    // An event handler `(const Event&, Window&, App&)` that runs
    // `f(T&, const Event&, Window&, Context<T>&)` on this entity.
    template <class F>
    [[nodiscard]] auto listener(F&& f) const {
        return [weak = weak_entity(), f = std::forward<F>(f)](const auto& event, Window& window,
                                                              App& app) mutable {
            weak.update(app, [&](T& state, Context<T>& cx) { f(state, event, window, cx); });
        };
    }
    // `f(WeakEntity<T>, App)` is a coroutine returning Task.
    template <class F>
    [[nodiscard]] Task spawn(F&& f) {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        Task task = (*holder)(weak_entity(), App(impl_));
        start_task(task, holder);
        return task;
    }

  private:
    std::shared_ptr<detail::EntityCell<T>> cell_;
};

template <class T, class F>
Entity<T> App::new_entity(F&& build) {
    auto cell = std::make_shared<detail::EntityCell<T>>(impl_, next_entity_id());
    {
        UpdateScope scope(*this);
        Context<T> cx(*this, cell);
        cell->value.emplace(std::invoke(std::forward<F>(build), cx));
    }
    return Entity<T>(std::move(cell));
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(const App& cx, F&& f) const {
    UpdateScope scope(cx);
    cx.note_access(cell_->id);
    Context<T> context(cx, cell_);
    return std::invoke(std::forward<F>(f), *cell_->value, context);
}

// The application with its run loop (one per process).
class Application {
  public:
    // Installs the Qt message filter first, then starts Qt's GUI application.
    explicit Application(std::shared_ptr<const AssetSource> assets);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs `on_start` once, then the loop, which starts when the windows that `on_start` opened
    // show their first frames (or half a second later). Returns when the application quits.
    void run(std::function<void(App&)> on_start);
    [[nodiscard]] App app() const;

  private:
    std::unique_ptr<detail::AppImpl> impl_;
};

// Routes Qt's own diagnostics away from standard error. Idempotent; the
// Application constructor calls it before Qt starts.
void install_message_filter();
// The last Qt diagnostics that were filtered (for tests and debugging).
[[nodiscard]] std::vector<std::string> filtered_qt_messages();

}  // namespace ui

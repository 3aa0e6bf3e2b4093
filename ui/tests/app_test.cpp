// Entities, events, globals and the foreground executor.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <optional>
#include <thread>

#include "ui/src/detail/app_impl.hpp"
#include "ui/tests/test_support.hpp"

namespace {

using namespace std::chrono_literals;

// Payload of the event the model emits; `value` is the number each listener records.
struct Changed {
    int value;
};

struct Model {
    int value = 0;
};

struct Listener {
    std::vector<int> seen;
};

// Events emitted inside an update are queued and reach subscribers only after the update closure
// returns, in the order emitted. Here two emits happen mid-update, "update ends" is logged first,
// and both handlers then run.
TEST(Entities, EventsArriveAfterTheEmittingUpdateEnds) {
    ui::testing::Harness h;
    auto model = h.app().new_entity<Model>([](auto&) { return Model{}; });
    std::vector<std::string> order;
    // The subscription is made inside the listener's constructor closure, before the Listener
    // value itself exists, so the handler gets the entity as `self` when it runs.
    auto listener = h.app().new_entity<Listener>([&](ui::Context<Listener>& cx) {
        cx.subscribe<Changed>(model, [&](Listener& self, const ui::Entity<Model>& from,
                                         const Changed& e, ui::Context<Listener>& cx) {
            order.push_back("event");
            self.seen.push_back(e.value);
            // Reading the model inside the handler works because the update has finished; the
            // value is 2, not the 1 that was current at the first emit.
            EXPECT_EQ(from.read(cx).value, 2);  // the state as the update left it
        });
        return Listener{};
    });
    model.update(h.app(), [&](Model& m, ui::Context<Model>& cx) {
        m.value = 1;
        cx.emit(Changed{1});
        m.value = 2;
        cx.emit(Changed{2});
        order.push_back("update ends");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"update ends", "event", "event"}));
    // Both events see the state as the update left it.
    EXPECT_EQ(listener.read(h.app()).seen, (std::vector<int>{1, 2}));
}

// A subscription lives only as long as its subscriber entity. Dropping the subscriber's last
// strong handle ends both its state and its subscriptions.
TEST(Entities, SubscriptionsEndWithTheSubscriberAndStateWithItsLastHandle) {
    ui::testing::Harness h;
    auto model = h.app().new_entity<Model>([](auto&) { return Model{}; });
    int calls = 0;
    ui::WeakEntity<Listener> weak;
    {
        // This is the only strong handle, and it ends with the block; the weak handle outlives it.
        auto listener = h.app().new_entity<Listener>([&](ui::Context<Listener>& cx) {
            cx.subscribe<Changed>(model, [&](Listener&, const ui::Entity<Model>&, const Changed&,
                                             ui::Context<Listener>&) { ++calls; });
            return Listener{};
        });
        weak = listener.downgrade();
        // Delivered while the listener still lives, so this is the one call that is counted.
        model.update(h.app(), [](Model&, ui::Context<Model>& cx) { cx.emit(Changed{0}); });
    }
    EXPECT_TRUE(weak.expired());
    // The subscriber is gone, so this emit reaches no handler and `calls` stays 1.
    model.update(h.app(), [](Model&, ui::Context<Model>& cx) { cx.emit(Changed{0}); });
    EXPECT_EQ(calls, 1);
    // Updating through an expired weak handle runs nothing and returns false.
    EXPECT_FALSE(weak.update(h.app(), [](Listener&, ui::Context<Listener>&) {}));
}

struct Theme {
    bool dark = false;
};

// Global observers fire on every install, replacement and update of the global, and stop once
// their Subscription is dropped.
TEST(Globals, InstallReplaceUpdateAndObserve) {
    ui::testing::Harness h;
    ui::App& app = h.app();
    EXPECT_FALSE(app.has_global<Theme>());
    EXPECT_EQ(app.try_global<Theme>(), nullptr);
    int observed = 0;
    // The observer can be registered before any Theme exists.
    ui::Subscription sub = app.observe_global<Theme>([&](ui::App&) { ++observed; });
    app.set_global(Theme{false});
    app.set_global(Theme{true});
    EXPECT_TRUE(app.global<Theme>().dark);
    app.update_global<Theme>([](Theme& t, ui::App&) { t.dark = false; });
    EXPECT_FALSE(app.global<Theme>().dark);
    // Two `set_global` calls plus one `update_global` make 3.
    EXPECT_EQ(observed, 3);
    // Replacing the subscription with an empty one ends the observation, so the next install is
    // not counted.
    sub = ui::Subscription();
    app.set_global(Theme{true});
    EXPECT_EQ(observed, 3);
}

// Timers on the harness's manual clock fire in order of due time, not spawn order. A task whose
// Task handle is destroyed never resumes, and a task can outlive the entity it updates.
TEST(Executor, TimersRunInOrderOnTheManualClockAndEndWithTheirState) {
    ui::testing::Harness h;
    auto model = h.app().new_entity<Model>([](auto&) { return Model{}; });
    std::vector<std::string> log;
    // Builds a coroutine factory: wait, bump the model through the weak handle, then log the name,
    // marked "(gone)" when the model no longer exists.
    auto tick = [&log](std::string name, std::chrono::milliseconds wait,
                       ui::WeakEntity<Model> weak) {
        // `name`, `wait` and `weak` are copied into the closure, while `log` is captured by
        // reference, so `log` must outlive every task.
        return [&log, name, wait, weak](ui::App cx) -> ui::Task {
            co_await cx.timer(wait);
            bool alive = weak.update(cx, [](Model& m, ui::Context<Model>&) { ++m.value; });
            log.push_back(name + (alive ? "" : " (gone)"));
        };
    };
    h.app().spawn(tick("900", 900ms, model.downgrade())).detach();
    // The "cancelled" task below is spawned into a Task that is destroyed at the end of its block
    // without `detach`, so its 50 ms timer never logs.
    h.app().spawn(tick("100", 100ms, model.downgrade())).detach();
    { ui::Task dropped = h.app().spawn(tick("cancelled", 50ms, model.downgrade())); }
    // At 899 ms only the 100 ms timer is due; one more millisecond reaches 900. The two live ticks
    // leave the model at 2.
    h.advance(899ms);
    EXPECT_EQ(log, std::vector<std::string>{"100"});
    h.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"100", "900"}));
    EXPECT_EQ(model.read(h.app()).value, 2);

    h.app().spawn(tick("late", 10ms, model.downgrade())).detach();
    // Assigning an empty entity drops the last strong handle, so the late tick's weak update
    // returns false.
    model = ui::Entity<Model>();
    h.advance(10ms);
    EXPECT_EQ(log.back(), "late (gone)");
}

// Work done in slices between frames ends its slice before the next timer is due: it is told
// how long there is until then, a timer whose task is gone counting for nothing.
TEST(Executor, TellsHowLongUntilTheNextTimerOfALiveTask) {
    // `time_to_next_timer` reports the wait until the earliest timer still held by a live task, or
    // `nullopt` when there is none.
    ui::testing::Harness h;
    EXPECT_EQ(h.app().time_to_next_timer(), std::nullopt) << "no task waits";
    auto wait = [](std::chrono::milliseconds d) {
        return [d](ui::App cx) -> ui::Task { co_await cx.timer(d); };
    };
    { ui::Task dropped = h.app().spawn(wait(2ms)); }
    h.app().spawn(wait(8ms)).detach();
    h.app().spawn(wait(20ms)).detach();
    // Trace: the 2 ms task was dropped, so the next timer is the 8 ms one. After 3 ms, 5 ms
    // remain. After 5 more, that timer fires and the 20 ms one is 12 ms away. After 12 more,
    // nothing waits.
    h.advance(0ms);
    EXPECT_EQ(h.app().time_to_next_timer(), std::chrono::nanoseconds(8ms))
        << "the 2 ms timer's task was dropped";
    h.advance(3ms);
    EXPECT_EQ(h.app().time_to_next_timer(), std::chrono::nanoseconds(5ms));
    h.advance(5ms);
    EXPECT_EQ(h.app().time_to_next_timer(), std::chrono::nanoseconds(12ms));
    h.advance(12ms);
    EXPECT_EQ(h.app().time_to_next_timer(), std::nullopt);
}

// The real steady clock drives this test: the app is built directly over an AppImpl in Real mode.
// The Harness is only there for Qt's application object.
TEST(Executor, RealClockTimersResumeInOrderAndNeverEarly) {
    ui::testing::Harness qt;  // Qt's application, for its event loop
    ui::detail::AppImpl impl(nullptr, ui::detail::ClockMode::Real);
    ui::App app(&impl);
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<int, Clock::duration>> resumed;  // wait in ms, how late
    QEventLoop loop;
    // Spawned in the order 6, 0, 2, 2, they must resume sorted by wait: 0, 2, 2, 6.
    for (int wait : {6, 0, 2, 2}) {
        app.spawn([&, wait](ui::App cx) -> ui::Task {
               // `due` is taken before the timer is started, so a non-negative lateness means the
               // task never resumed ahead of its requested wait.
               const auto due = Clock::now() + std::chrono::milliseconds(wait);
               co_await cx.timer(std::chrono::milliseconds(wait));
               resumed.emplace_back(wait, Clock::now() - due);
               // The fourth resume ends the loop; the 2000 ms single-shot below only ends it if a
               // wake-up is lost.
               if (resumed.size() == 4) loop.quit();
           })
            .detach();
    }
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);  // a lost wake-up fails instead of hanging
    loop.exec();
    ASSERT_EQ(resumed.size(), 4u);
    for (std::size_t i = 0; i < resumed.size(); ++i) {
        EXPECT_EQ(resumed[i].first, (std::array{0, 2, 2, 6})[i]);
        EXPECT_GE(resumed[i].second, Clock::duration::zero()) << "resumed before its time";
    }
}

// A task can loop on timers. Each 1000 ms tick decrements the model and ends the task once the
// value reaches 0 or the model is gone.
TEST(Executor, LoopingTaskCountsDownOncePerSecond) {
    ui::testing::Harness h;
    auto model = h.app().new_entity<Model>([](auto&) { return Model{3}; });
    h.app()
        .spawn([weak = model.downgrade()](ui::App cx) -> ui::Task {
            while (true) {
                co_await cx.timer(1000ms);
                bool more = false;
                // A false return means the model is gone, which also ends the loop.
                if (!weak.update(cx, [&](Model& m, ui::Context<Model>&) { more = --m.value > 0; }))
                    co_return;
                if (!more) co_return;
            }
        })
        .detach();
    // By 2500 ms two ticks have run, so 3 becomes 1. By 7500 ms the third tick brings it to 0 and
    // returns, so the later ticks never happen.
    h.advance(2500ms);
    EXPECT_EQ(model.read(h.app()).value, 1);
    h.advance(5000ms);
    EXPECT_EQ(model.read(h.app()).value, 0);
}

// A view that counts how often it is rendered.
struct Redrawn {
    int renders = 0;
    ui::AnyElement render(ui::Window&, ui::Context<Redrawn>&) {
        ++renders;
        return ui::div();
    }
};

// Any number of notifies before the loop turns produce a single redraw.
TEST(Entities, NotificationsCoalesceIntoOneFrame) {
    ui::testing::Harness h;
    auto view = h.open<Redrawn>({50, 50}, [](auto&) { return Redrawn{}; });
    int before = h.frames_drawn();
    for (int i = 0; i < 5; ++i)
        view.update(h.app(), [](Redrawn&, ui::Context<Redrawn>& cx) { cx.notify(); });
    h.run_until_parked();
    EXPECT_EQ(h.frames_drawn(), before + 1);
    // An entity no window drew does not redraw it.
    auto other = h.app().new_entity<Model>([](auto&) { return Model{}; });
    // This entity was never rendered by a window, so its notify schedules no frame.
    other.update(h.app(), [](Model&, ui::Context<Model>& cx) { cx.notify(); });
    h.run_until_parked();
    EXPECT_EQ(h.frames_drawn(), before + 1);
}

// Callbacks from `after_next_frame` run after the next frame is drawn, once each, in the order
// requested. Trace: opening renders once and the notify renders again, so "first" and "second" see
// 2. "second" notifies again and asks for "later", which runs after the third render.
TEST(Frames, AfterNextFrameRunsOnceAfterTheRequestedFrameIsDrawn) {
    ui::testing::Harness h;
    auto view = h.open<Redrawn>({50, 50}, [](auto&) { return Redrawn{}; });
    std::vector<std::string> log;
    auto record = [&](std::string what) {
        return [&, what](ui::App& app) {
            log.push_back(what + " " + std::to_string(view.read(app).renders));
        };
    };
    view.update(h.app(), [&](Redrawn&, ui::Context<Redrawn>& cx) {
        cx.notify();
        cx.after_next_frame(record("first"));
        cx.after_next_frame([&](ui::App& app) {
            record("second")(app);
            // Asked for while the callbacks of a frame run: waits for the frame after it.
            app.after_next_frame(record("later"));
            view.update(app, [](Redrawn&, ui::Context<Redrawn>& vcx) { vcx.notify(); });
        });
    });
    EXPECT_TRUE(log.empty()) << "nothing runs before the frame";
    h.run_until_parked();
    EXPECT_EQ(log, (std::vector<std::string>{"first 2", "second 2", "later 3"}));

    // With nothing to redraw, the callback still runs, on the next loop turn.
    int frames = h.frames_drawn();
    // No notify is pending, so no frame is drawn, yet the callback still runs.
    bool ran = false;
    h.app().after_next_frame([&](ui::App&) { ran = true; });
    h.run_until_parked();
    EXPECT_TRUE(ran);
    EXPECT_EQ(h.frames_drawn(), frames);
}

// A background thread posts to the loop: what it posts runs on the UI thread as an update, whose
// notification redraws; posted after the application is gone, it is dropped.
TEST(Executor, PostsFromAnotherThreadRunOnTheUiThread) {
    // Posts from another thread run on the UI thread on a later loop turn. The posted update's
    // notify causes a redraw.
    const std::thread::id ui_thread = std::this_thread::get_id();
    std::optional<std::thread::id> ran_on;
    {
        ui::testing::Harness h;
        auto view = h.open<Redrawn>({50, 50}, [](auto&) { return Redrawn{}; });
        const int frames = h.frames_drawn();
        const ui::LoopHandle loop = h.app().loop_handle();
        // Joined before checking, so the post has certainly been made, though not yet run.
        std::thread([&, loop] {
            loop.post([&](ui::App& app) {
                ran_on = std::this_thread::get_id();
                view.update(app, [](Redrawn&, ui::Context<Redrawn>& cx) { cx.notify(); });
            });
        }).join();
        EXPECT_FALSE(ran_on) << "nothing runs before the loop turns";
        // Bounded at 1000 turns, so a lost post fails the test instead of hanging it.
        for (int i = 0; i < 1000 && !ran_on; ++i) h.run_until_parked();
        EXPECT_EQ(ran_on, ui_thread);
        EXPECT_EQ(h.frames_drawn(), frames + 1);
        // Detached and given 5 ms to post before the harness is destroyed at the end of the block.
        // The posted closure must never run.
        std::thread([loop] {
            loop.post([](ui::App&) { ADD_FAILURE() << "the app is gone"; });
        }).detach();
        std::this_thread::sleep_for(5ms);
    }
    // Pumping Qt events after the app is gone gives any leftover post a chance to run; it must
    // have been dropped.
    QCoreApplication::processEvents();
}

// Non-ASCII text survives a clipboard round trip. `text()` joins the text entries and skips the
// others, so "a", image, "b" gives "ab". An item with no entries has no text.
TEST(Clipboard, TextRoundTrip) {
    ui::testing::Harness h;
    h.app().write_to_clipboard(ui::ClipboardItem::from_text("copied \xE2\x9C\x93"));
    auto item = h.app().read_from_clipboard();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->text(), "copied \xE2\x9C\x93");
    ui::ClipboardItem two;
    two.entries = {{ui::ClipboardEntry::Kind::Text, "a", {}},
                   {ui::ClipboardEntry::Kind::Image, {}, {1}},
                   {ui::ClipboardEntry::Kind::Text, "b", {}}};
    EXPECT_EQ(two.text(), "ab");
    EXPECT_EQ(ui::ClipboardItem{}.text(), std::nullopt);
}

}  // namespace

namespace {

struct Child {
    int renders = 0;
    ui::AnyElement render(ui::Window&, ui::Context<Child>&) {
        ++renders;
        return ui::div().id("child").w(10).h(10);
    }
};

// Holds a child entity and places it in its own tree with `.child(child)`.
struct Parent {
    ui::Entity<Child> child;
    int renders = 0;
    ui::AnyElement render(ui::Window&, ui::Context<Parent>&) {
        ++renders;
        return ui::div().size_full().child(child);
    }
};

// The child's notify redraws the window; the parent renders again too, since the whole tree is
// rebuilt.
TEST(Views, NestedViewRendersInPlaceAndItsNotifyRedraws) {
    ui::testing::Harness h;
    auto parent = h.open<Parent>({50, 50}, [](ui::Context<Parent>& cx) {
        return Parent{cx.new_entity<Child>([](auto&) { return Child{}; })};
    });
    EXPECT_EQ(h.bounds("child").size, (ui::Size{10, 10}));
    auto child = parent.read(h.app()).child;
    child.update(h.app(), [](Child&, ui::Context<Child>& cx) { cx.notify(); });
    h.run_until_parked();
    EXPECT_EQ(child.read(h.app()).renders, 2);
    EXPECT_EQ(parent.read(h.app()).renders, 2);  // the window's whole tree is rebuilt
}

}  // namespace

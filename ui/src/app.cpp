/*
 * Implements the App facade over detail::AppImpl and its Qt host. Qt's log messages go into a
 * bounded in-memory list, and ensure_qt_application creates the single QGuiApplication the process
 * keeps. Most App methods forward to AppImpl. Application owns the AppImpl; run calls on_start
 * inside an UpdateScope, waits briefly for each window's first frame, then enters Qt's loop unless
 * quit was requested.
 */
#include "ui/src/app.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/qt_app.hpp"
#include "ui/src/window.hpp"

namespace ui {

// ---------------------------------------------------------------- Qt diagnostics

namespace {

std::mutex& messages_mutex() {
    static std::mutex m;
    return m;
}

std::deque<std::string>& messages() {
    static std::deque<std::string> m;
    return m;
}

// Qt can call this on whichever thread logs, so the list is only touched under the mutex.
void filter_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::string text = message.toStdString();
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; say why before it does.
        std::fprintf(stderr, "qt fatal: %s\n", text.c_str());
        return;
    }
    std::lock_guard lock(messages_mutex());
    messages().push_back(std::move(text));
    // Keeps the 64 most recent messages: the 65th pushes out the oldest.
    if (messages().size() > 64) messages().pop_front();
}

}  // namespace

void install_message_filter() {
    qInstallMessageHandler(&filter_message);
}

std::vector<std::string> filtered_qt_messages() {
    std::lock_guard lock(messages_mutex());
    // Copies under the lock, giving the caller a snapshot that later messages do not change.
    return {messages().begin(), messages().end()};
}

namespace detail {

void ensure_qt_application() {
    // The filter is installed on every call, even when a Qt application already exists.
    install_message_filter();
    if (QCoreApplication::instance()) return;
    // These are static because Qt needs argc and argv to stay valid for the application object's
    // whole lifetime.
    static int argc = 1;
    static char name[] = "quillora";
    static char* argv[] = {name, nullptr};
    // Lives for the rest of the process: Qt's caches outlive any one App.
    new QGuiApplication(argc, argv);
}

}  // namespace detail

// ---------------------------------------------------------------- entities

detail::EntityCellBase::~EntityCellBase() {
    // Marks every subscription record of the dying entity dead, so none stays alive after its
    // emitter.
    for (auto& s : subscriptions) s->alive = false;
}

Subscription& Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // The subscription held here is ended before the other's is taken over. The self check
        // keeps a self-move from ending its own.
        if (record_) record_->alive = false;
        record_ = std::move(o.record_);
    }
    return *this;
}

Subscription::~Subscription() {
    if (record_) record_->alive = false;
}

void Subscription::detach() {
    // Drops the record without marking it dead, so the callback keeps running after this
    // Subscription is destroyed.
    record_.reset();
}

ClipboardItem ClipboardItem::from_text(std::string text) {
    ClipboardItem item;
    item.entries.push_back({ClipboardEntry::Kind::Text, std::move(text), {}});
    return item;
}

std::optional<std::string> ClipboardItem::text() const {
    std::optional<std::string> out;
    for (const auto& e : entries) {
        if (e.kind != ClipboardEntry::Kind::Text) continue;
        // Joins the text entries in order. The result is nullopt when no entry is text, and an
        // empty string when every text entry is empty.
        if (!out) out.emplace();
        *out += e.text;
    }
    return out;
}

EntityId App::next_entity_id() const {
    return impl_->next_entity_id();
}
void App::note_access(EntityId id) const {
    impl_->note_access(id);
}
void App::notify(EntityId id) const {
    impl_->queue_notify(id);
}

void App::emit_event(EntityId emitter, std::type_index type,
                     std::shared_ptr<const void> event) const {
    impl_->queue_event(emitter, type, std::move(event));
}

std::shared_ptr<detail::SubscriptionRecord> App::subscribe_erased(
    EntityId emitter, std::type_index type, std::function<void(const void*, App&)> callback) const {
    return impl_->subscribe(emitter, type, std::move(callback));
}

void App::begin_update() const {
    impl_->begin_update();
}
void App::end_update() const {
    impl_->end_update();
}

void App::install_global(std::type_index type, std::shared_ptr<void> value) {
    // Replaces any value of the same type; the value is stored before the change is queued.
    impl_->globals[type] = std::move(value);
    UpdateScope scope(*this);
    impl_->queue_global_changed(type);
}

void* App::global_slot(std::type_index type) const {
    auto it = impl_->globals.find(type);
    return it == impl_->globals.end() ? nullptr : it->second.get();
}

void App::notify_global(std::type_index type) {
    UpdateScope scope(*this);
    impl_->queue_global_changed(type);
}

Subscription App::observe_global_erased(std::type_index type, std::function<void(App&)> f) {
    return Subscription(impl_->observe_global(type, std::move(f)));
}

void App::missing_global(const char* name) {
    std::fprintf(stderr, "ui: no global of type %s is installed\n", name);
    std::abort();
}

void App::start_task(Task& task, std::shared_ptr<void> keep_alive) const {
    // A Task without state is ignored. Otherwise keep_alive is stored in the state, so what it
    // points to lives as long as that state.
    if (!task.state()) return;
    task.state()->keep_alive = std::move(keep_alive);
    impl_->executor().start(task.state());
}

void App::defer(std::function<void(App&)> f) {
    // Runs from the executor with a new App around the same impl. Unlike LoopHandle::post, it
    // opens no UpdateScope of its own.
    impl_->executor().post([impl = impl_, f = std::move(f)] {
        App app(impl);
        f(app);
    });
}

void App::after_next_frame(std::function<void(App&)> f) {
    impl_->after_next_frame(std::move(f));
}

LoopHandle App::loop_handle() const {
    return LoopHandle(impl_->alive(), impl_);
}

void LoopHandle::post(std::function<void(App&)> f) const {
    QCoreApplication* qt = QCoreApplication::instance();
    if (!qt || !impl_) return;
    // Qt queues the call to the thread of the application object, the UI thread, and makes it
    // there: the application is known alive or gone only on that thread.
    QMetaObject::invokeMethod(
        qt,
        [alive = alive_, impl = impl_, f = std::move(f)] {
            // The weak alive handle has expired once the application is gone, and the call is
            // skipped then.
            if (!alive.lock()) return;
            App app(impl);
            UpdateScope scope(app);
            f(app);
        },
        Qt::QueuedConnection);
}

std::chrono::steady_clock::time_point App::now() const {
    return impl_->executor().now();
}

std::optional<std::chrono::nanoseconds> App::time_to_next_timer() const {
    return impl_->executor().time_to_next_timer();
}

std::optional<Bounds> App::primary_display_bounds() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    QRect g = screen->geometry();
    return Bounds{{float(g.x()), float(g.y())}, {float(g.width()), float(g.height())}};
}

void App::activate(bool /*ignoring_other_apps*/) {
    for (auto& w : impl_->windows) w->activate();
}

void App::quit() {
    // The flag is set first, so show_first_frames and run see it even when no on_quit is set.
    impl_->quit_requested = true;
    if (impl_->on_quit) impl_->on_quit();
}

TextSystem& App::text_system() const {
    return impl_->text_system();
}
const AssetSource* App::assets() const {
    return impl_->assets();
}

FocusHandle App::focus_handle() const {
    return FocusHandle(
        std::make_shared<const detail::FocusId>(detail::FocusId{impl_->next_focus_id()}));
}

void App::write_to_clipboard(const ClipboardItem& item) {
    // Qt's clipboard takes ownership of the QMimeData once it is set.
    auto* data = new QMimeData();
    if (auto text = item.text())
        data->setText(QString::fromUtf8(text->data(), qsizetype(text->size())));
    // Only the first image entry whose bytes decode is put on the clipboard.
    for (const auto& e : item.entries) {
        if (e.kind != ClipboardEntry::Kind::Image) continue;
        QImage img;
        if (img.loadFromData(e.image.data(), int(e.image.size()))) {
            data->setImageData(img);
            break;
        }
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<ClipboardItem> App::read_from_clipboard() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return std::nullopt;
    ClipboardItem item;
    if (data->hasText())
        item.entries.push_back({ClipboardEntry::Kind::Text, data->text().toStdString(), {}});
    if (data->hasImage()) {
        QImage img = qvariant_cast<QImage>(data->imageData());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The image is re-encoded as PNG whatever format the clipboard held.
        img.save(&buffer, "PNG");
        item.entries.push_back({ClipboardEntry::Kind::Image, {}, {bytes.begin(), bytes.end()}});
    }
    if (item.entries.empty()) return std::nullopt;
    return item;
}

// ---------------------------------------------------------------- tasks

void Task::detach() {
    if (!state_) return;
    // The executor keeps the state, so the coroutine goes on after this Task drops its handle.
    // With no app, the state is only released.
    state_->detached = true;
    if (state_->app) state_->app->executor().keep(state_);
    state_.reset();
}

void TimerAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> handle) const {
    // Registers the suspended task's state with the executor's timers for `duration`.
    app->executor().add_timer(handle.promise().state, duration);
}

// ---------------------------------------------------------------- application

Application::Application(std::shared_ptr<const AssetSource> assets) {
    detail::ensure_qt_application();
    impl_ = std::make_unique<detail::AppImpl>(std::move(assets), detail::ClockMode::Real);
    impl_->on_quit = [] { QCoreApplication::quit(); };
}

Application::~Application() = default;

App Application::app() const {
    // The App holds the raw impl pointer, so it is usable only while this Application lives.
    return App(impl_.get());
}

namespace {

// How long the loop's start waits for the first frames at most.
constexpr int FIRST_FRAME_WAIT_MS = 500;

// Handles the window system's events until every window opened shows its first frame (or a
// while has passed): the loop's own start, which Qt begins with the accessibility bridge (it
// looks for the session bus first, and may try to start one), comes after it.
void show_first_frames(detail::AppImpl& impl) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(FIRST_FRAME_WAIT_MS);
    // The loop stops on a quit request, once the single-shot timer has fired and turned inactive,
    // or when every window shows its first frame. The timer's event also wakes WaitForMoreEvents.
    while (!impl.quit_requested && wake.isActive() && !impl.windows_show_last_frames())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

void Application::run(std::function<void(App&)> on_start) {
    detail::AppImpl* impl = impl_.get();
    {
        App app(impl);
        // The braces close the UpdateScope before the first-frame wait begins.
        UpdateScope scope(app);
        on_start(app);
    }
    show_first_frames(*impl);
    // A quit during on_start or the wait skips the event loop entirely.
    if (!impl->quit_requested) QGuiApplication::exec();
}

}  // namespace ui

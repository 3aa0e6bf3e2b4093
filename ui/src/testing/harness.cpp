/*
 * Drives the UI headlessly for tests. Harness owns an AppImpl on a manual clock and the window it
 * opens, and turns mouse, wheel, key and input-method actions into Qt events sent straight to that
 * window. After each action it runs run_until_parked, so tasks and redraws settle before the test
 * reads state. Queries walk the last frame's element order to find elements by id or name and
 * report their bounds and text, and render copies the window's buffer into a Frame. Inside a gtest
 * test, each frame painted only where it changed is compared with the same frame painted whole,
 * and new mismatches become failures.
 */
#include "ui/src/testing/harness.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/qt_app.hpp"
#include "ui/src/detail/window_state.hpp"

namespace ui::testing {

Frame::Frame(int width, int height, std::vector<std::uint32_t> argb)
    : width_(width), height_(height), argb_(std::move(argb)) {}

std::uint32_t Frame::pixel(int x, int y) const {
    // Reading outside the image gives 0 instead of indexing past the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Rows are stored one after another: with width 100, pixel (3, 2) is at index 2 × 100 + 3 =
    // 203.
    return argb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

// Alpha is the top byte, then red, green and blue: 0x80FF0000 gives r = 1, g = 0, b = 0, a = 128 /
// 255 ≈ 0.502.
Rgba Frame::rgba(int x, int y) const {
    std::uint32_t p = pixel(x, y);
    return {static_cast<float>((p >> 16) & 0xff) / 255.f,
            static_cast<float>((p >> 8) & 0xff) / 255.f, static_cast<float>(p & 0xff) / 255.f,
            static_cast<float>(p >> 24) / 255.f};
}

bool Frame::save_png(const std::string& path) const {
    QImage img(width_, height_, QImage::Format_ARGB32);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) img.setPixel(x, y, pixel(x, y));
    return img.save(QString::fromStdString(path), "PNG");
}

struct Harness::Impl {
    std::unique_ptr<detail::AppImpl> app_impl;
    App app{nullptr};
    Window* window = nullptr;
    // Mouse events carry this set, so a move between mouse_down and mouse_up reports a drag.
    Qt::MouseButtons held;  // as a mouse would: pressed by mouse_down until its mouse_up
    // How many partial-frame mismatches have already been turned into failures; the window's count
    // only grows.
    int mismatches_reported = 0;
    // Null until open_window succeeds, which makes every event method return without doing
    // anything.
    QWindow* qwindow() const { return window ? window->state().platform_window() : nullptr; }
};

Harness::Harness(std::shared_ptr<const AssetSource> assets) : impl_(std::make_unique<Impl>()) {
    // Headless unless the caller chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    detail::ensure_qt_application();
    impl_->app_impl =
        std::make_unique<detail::AppImpl>(std::move(assets), detail::ClockMode::Manual);
    impl_->app = App(impl_->app_impl.get());
}

Harness::~Harness() {
    // Mismatches from the final frames are reported before the window goes away. The pointer is
    // cleared first because the window is owned by app_impl->windows and dies with it.
    expect_partial_frames_whole();
    impl_->window = nullptr;
    impl_->app_impl.reset();
    // Handles Qt events left pending by the teardown.
    QCoreApplication::processEvents();
}

App& Harness::app() {
    return impl_->app;
}

void Harness::open_window(Size size, const std::function<AnyView(Window&, App&)>& build_root,
                          TitlebarOptions titlebar) {
    WindowOptions options;
    options.bounds = Bounds{{0, 0}, size};
    options.titlebar = std::move(titlebar);
    auto handle = impl_->app.open_window(options, build_root);
    if (!handle) {
        std::fprintf(stderr, "harness: %s\n", handle.error().message.c_str());
        std::abort();
    }
    // Takes the most recently added window as the one just opened.
    impl_->window = impl_->app_impl->windows.back().get();
    // Inside a test, every frame painted in part is checked against the same frame painted
    // whole (benchmarks, which run no test, measure frames as the application draws them).
    if (::testing::UnitTest::GetInstance()->current_test_info())
        impl_->window->state().check_partial_frames(true);
    // Lets the first layout and paint finish, so queries made right after this see a frame.
    run_until_parked();
}

void Harness::expect_partial_frames_whole() {
    if (!impl_->window) return;
    const int mismatches = impl_->window->state().partial_frame_mismatches();
    // Only new mismatches fail the test: with 3 in total and 1 already reported, this reports 2.
    if (mismatches > impl_->mismatches_reported) {
        ADD_FAILURE() << mismatches - impl_->mismatches_reported
                      << " frame(s) painted only where they changed differ from the same frames "
                         "painted whole";
        impl_->mismatches_reported = mismatches;
    }
}

int Harness::partial_frames_checked() const {
    return impl_->window ? impl_->window->state().partial_frames_checked() : 0;
}

Window& Harness::window() {
    return *impl_->window;
}

void Harness::resize(int width, int height) {
    impl_->window->state().on_resize(width, height);
    run_until_parked();
}

// With force set, draws even when nothing is dirty, which render needs to get a current buffer.
void Harness::draw(bool force) {
    if (!impl_->window) return;
    auto& s = impl_->window->state();
    if (force || s.dirty()) s.draw();
    expect_partial_frames_whole();
}

Frame Harness::render() {
    run_until_parked();
    draw(true);
    // The buffer is converted to ARGB32 first, so each pixel is one 32-bit word in Frame's layout.
    QImage img = impl_->window->state().buffer().convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(img.width()) *
                                  static_cast<std::size_t>(img.height()));
    // Copied one scan line at a time through constScanLine into a packed width × height vector.
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(line, line + img.width(),
                  px.begin() + static_cast<std::ptrdiff_t>(y) * img.width());
    }
    return Frame(img.width(), img.height(), std::move(px));
}

int Harness::frames_drawn() const {
    return impl_->window ? impl_->window->state().frames_drawn() : 0;
}

namespace {

// Appends text depth-first, so a button holding "Save" and "All" reads "SaveAll". Children of an
// element whose display is None are skipped.
void append_texts(const detail::ElementData& n, std::string& out) {
    if (n.kind == detail::ElementKind::Text || n.kind == detail::ElementKind::StyledText)
        out += n.text;
    if (n.style.display == Display::None) return;
    for (const AnyElement& child : n.children) {
        if (child.data()) append_texts(*child.data(), out);
    }
}

Found found(const detail::ElementData& n) {
    Found out{n.state.bounds, n.id, n.name, n.state.hovered, {}, {}, {}};
    append_texts(n, out.text);
    // For images and SVGs, the element's text field holds the source, so it is reported as source.
    if (n.kind == detail::ElementKind::Svg || n.kind == detail::ElementKind::Img)
        out.source = n.text;
    if (n.state.text_style) out.text_style = *n.state.text_style;
    return out;
}

}  // namespace

std::vector<Found> Harness::find_all(std::string_view id_or_name) const {
    std::vector<Found> out;
    if (!impl_->window) return out;
    const detail::Frame* f = impl_->window->state().frame();
    if (!f) return out;
    // Matches are returned in the frame's element order, which is the order nth indexes.
    for (const detail::ElementData* n : f->order) {
        if (n->id == id_or_name || n->name == id_or_name) out.push_back(found(*n));
    }
    return out;
}

std::optional<Found> Harness::find(std::string_view id_or_name, std::size_t nth) const {
    auto all = find_all(id_or_name);
    if (nth >= all.size()) return std::nullopt;
    return all[nth];
}

std::vector<Found> Harness::texts(std::string_view within) const {
    std::vector<Found> out;
    const detail::Frame* f = impl_->window ? impl_->window->state().frame() : nullptr;
    if (!f) return out;
    const detail::ElementData* root = nullptr;
    // An empty within searches the whole frame. A name that matches nothing returns no texts at
    // all rather than every text.
    if (!within.empty()) {
        for (const detail::ElementData* n : f->order) {
            if (n->id == within || n->name == within) {
                root = n;
                break;
            }
        }
        if (!root) return out;
    }
    // Walks up the parent links, so a text counts as inside when root is the text itself or any of
    // its ancestors.
    const auto inside = [root](const detail::ElementData* n) {
        for (; n; n = n->state.parent) {
            if (n == root) return true;
        }
        return false;
    };
    for (const detail::ElementData* n : f->order) {
        if (n->kind != detail::ElementKind::Text && n->kind != detail::ElementKind::StyledText)
            continue;
        if (root && !inside(n)) continue;
        // A text clipped completely out of view (its bounds and clip do not overlap) is left out,
        // like an empty one.
        if (n->text.empty() || n->state.bounds.intersect(n->state.clip).is_empty()) continue;
        out.push_back(found(*n));
    }
    return out;
}

Bounds Harness::bounds(std::string_view id_or_name, std::size_t nth) const {
    auto f = find(id_or_name, nth);
    return f ? f->bounds : Bounds{};
}

namespace {

Qt::KeyboardModifiers qt_modifiers(Modifiers m) {
    Qt::KeyboardModifiers q;
    if (m.control) q |= Qt::ControlModifier;
    if (m.alt) q |= Qt::AltModifier;
    if (m.shift) q |= Qt::ShiftModifier;
    // The platform flag maps to Qt's Meta modifier, and the function flag is not passed on.
    if (m.platform) q |= Qt::MetaModifier;
    return q;
}

Qt::MouseButton qt_button(MouseButton b) {
    switch (b) {
        case MouseButton::Left:
            return Qt::LeftButton;
        case MouseButton::Right:
            return Qt::RightButton;
        case MouseButton::Middle:
            return Qt::MiddleButton;
    }
    // Reached only for a value outside the enum.
    return Qt::LeftButton;
}

QPointF qpoint(Point p) {
    return {p.x, p.y};
}

}  // namespace

void Harness::mouse_move(Point p, Modifiers m) {
    if (!impl_->qwindow()) return;
    QMouseEvent ev(QEvent::MouseMove, qpoint(p), qpoint(p), Qt::NoButton, impl_->held,
                   qt_modifiers(m));
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::mouse_down(Point p, MouseButton b, Modifiers m) {
    if (!impl_->qwindow()) return;
    // The button is added before the event is built, so the press reports it among the held
    // buttons.
    impl_->held |= qt_button(b);
    QMouseEvent ev(QEvent::MouseButtonPress, qpoint(p), qpoint(p), qt_button(b), impl_->held,
                   qt_modifiers(m));
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::mouse_up(Point p, MouseButton b, Modifiers m) {
    if (!impl_->qwindow()) return;
    // Removed before the event, so the release reports only the buttons still held.
    impl_->held &= ~Qt::MouseButtons(qt_button(b));
    QMouseEvent ev(QEvent::MouseButtonRelease, qpoint(p), qpoint(p), qt_button(b), impl_->held,
                   qt_modifiers(m));
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::click_at(Point p, Modifiers m, MouseButton b) {
    // Moving first lets hover state follow the pointer before the press, as a real mouse would.
    mouse_move(p, m);
    mouse_down(p, b, m);
    mouse_up(p, b, m);
}

void Harness::click(std::string_view id_or_name, std::size_t nth, Modifiers m) {
    auto f = find(id_or_name, nth);
    // A missing element is logged and skipped instead of failing the test here.
    if (!f) {
        std::fprintf(stderr, "harness: no element %.*s\n", static_cast<int>(id_or_name.size()),
                     id_or_name.data());
        return;
    }
    // Clicks the centre of the element's bounds.
    click_at(f->bounds.center(), m);
}

void Harness::hover(std::string_view id_or_name, std::size_t nth) {
    if (auto f = find(id_or_name, nth)) mouse_move(f->bounds.center());
}

void Harness::scroll(Point p, ScrollDelta delta, Modifiers m) {
    if (!impl_->qwindow()) return;
    QPoint pixel, angle;
    if (delta.kind == ScrollDelta::Kind::Pixels) {
        // Pixel deltas are cut to whole pixels: 2.7 becomes 2.
        pixel = QPoint(static_cast<int>(delta.value.x), static_cast<int>(delta.value.y));
    } else {
        // Lines become Qt angle deltas at 120 units per line, one wheel step, so 1.5 lines gives
        // 180.
        angle =
            QPoint(static_cast<int>(delta.value.x * 120), static_cast<int>(delta.value.y * 120));
    }
    QWheelEvent ev(qpoint(p), qpoint(p), pixel, angle, Qt::NoButton, qt_modifiers(m),
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::leave_window() {
    if (!impl_->qwindow()) return;
    QEvent ev(QEvent::Leave);
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

// Only a KeyPress is sent, with no matching release.
void Harness::send_qt_key(int qt_key, unsigned qt_mods, std::string_view text, bool auto_repeat) {
    if (!impl_->qwindow()) return;
    QKeyEvent ev(QEvent::KeyPress, qt_key, Qt::KeyboardModifiers(static_cast<int>(qt_mods)),
                 QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), auto_repeat);
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::key(std::string_view keystroke) {
    Modifiers m;
    std::string_view rest = keystroke;
    // Takes known modifier names off the front. A dash that is the last character is part of the
    // key, so "ctrl--" gives control with the key "-". An unknown prefix ends the loop, and the
    // rest is read as the key.
    while (true) {
        auto dash = rest.find('-');
        if (dash == std::string_view::npos || dash + 1 >= rest.size()) break;
        std::string_view mod = rest.substr(0, dash);
        if (mod == "ctrl" || mod == "control") {
            m.control = true;
        } else if (mod == "alt" || mod == "option") {
            m.alt = true;
        } else if (mod == "shift") {
            m.shift = true;
        } else if (mod == "cmd" || mod == "platform" || mod == "meta" || mod == "super") {
            m.platform = true;
        } else {
            break;
        }
        rest = rest.substr(dash + 1);
    }
    struct Named {
        const char* name;
        int key;
        const char* text;
    };
    static const Named named[] = {
        {"enter", Qt::Key_Return, "\r"},    {"tab", Qt::Key_Tab, "\t"},
        {"escape", Qt::Key_Escape, "\x1b"}, {"backspace", Qt::Key_Backspace, "\b"},
        {"delete", Qt::Key_Delete, "\x7f"}, {"left", Qt::Key_Left, ""},
        {"right", Qt::Key_Right, ""},       {"up", Qt::Key_Up, ""},
        {"down", Qt::Key_Down, ""},         {"home", Qt::Key_Home, ""},
        {"end", Qt::Key_End, ""},           {"pageup", Qt::Key_PageUp, ""},
        {"pagedown", Qt::Key_PageDown, ""}, {"space", Qt::Key_Space, " "},
    };
    int qkey = 0;
    std::string text;
    for (const auto& n : named) {
        if (rest == n.name) {
            qkey = n.key;
            text = n.text;
        }
    }
    // "shift-tab" is sent as Qt's Backtab key, which is how Qt reports that combination.
    if (qkey == Qt::Key_Tab && m.shift) qkey = Qt::Key_Backtab;
    if (qkey == 0 && rest.size() == 1) {
        char c = rest[0];
        if (c >= 'a' && c <= 'z') {
            qkey = Qt::Key_A + (c - 'a');
            // With control, a letter types its control code: 'a' gives 1 and 'c' gives 3. With
            // platform alone it types nothing, and with shift it types the capital letter.
            if (m.control) {
                text = std::string(1, static_cast<char>(c - 'a' + 1));
            } else if (!m.platform) {
                text = std::string(1, m.shift ? static_cast<char>(c - 'a' + 'A') : c);
            }
        } else {
            // Other single characters, such as digits and punctuation, use their byte value as the
            // key code. They type themselves unless control or platform is held.
            qkey = static_cast<unsigned char>(c);
            if (!m.control && !m.platform) text = std::string(1, c);
        }
    }
    // "f5" gives Key_F1 + 5 − 1, which is Key_F5.
    if (qkey == 0 && rest.size() > 1 && rest[0] == 'f')
        qkey = Qt::Key_F1 + std::atoi(std::string(rest.substr(1)).c_str()) - 1;
    send_qt_key(qkey, static_cast<unsigned>(qt_modifiers(m).toInt()), text);
}

void Harness::type(std::string_view text) {
    QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (qsizetype i = 0; i < q.size(); ++i) {
        // A surrogate pair is taken as one character, and i skips its second unit.
        QString ch = q.mid(i, q.at(i).isHighSurrogate() && i + 1 < q.size() ? 2 : 1);
        i += ch.size() - 1;
        if (ch == "\n") {
            key("enter");
            continue;
        }
        // The key code is the upper-case code point, and shift is held only for characters that
        // change when lower-cased: "A" sends 'A' with shift, "a" sends 'A' without.
        char32_t cp = ch.toUcs4().value(0);
        int qkey = static_cast<int>(QString::fromUcs4(&cp, 1).toUpper().toUcs4().value(0));
        bool upper = ch != ch.toLower();
        send_qt_key(qkey, upper ? static_cast<unsigned>(Qt::ShiftModifier) : 0u, ch.toStdString());
    }
}

void Harness::compose(std::string_view preedit, std::optional<int> cursor,
                      std::optional<std::pair<int, int>> selection) {
    if (!impl_->qwindow()) return;
    QString text = QString::fromUtf8(preedit.data(), static_cast<qsizetype>(preedit.size()));
    QList<QInputMethodEvent::Attribute> attributes;
    // The caret defaults to the end of the pre-edit text. Positions are UTF-16 units of that text.
    attributes.append(
        {QInputMethodEvent::Cursor, cursor.value_or(static_cast<int>(text.size())), 1, QVariant()});
    // The selection is given as (start, end) and passed on as a start and a length.
    if (selection)
        attributes.append({QInputMethodEvent::Selection, selection->first,
                           selection->second - selection->first, QVariant()});
    QInputMethodEvent ev(text, attributes);
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

void Harness::commit(std::string_view text, int replace_from, int replace_length) {
    if (!impl_->qwindow()) return;
    QInputMethodEvent ev;
    // Commits the text, replacing replace_length units starting replace_from units from the
    // cursor.
    ev.setCommitString(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       replace_from, replace_length);
    QCoreApplication::sendEvent(impl_->qwindow(), &ev);
    run_until_parked();
}

Harness::ImState Harness::input_method_state() {
    ImState s;
    if (!impl_->qwindow()) return s;
    // Asks the focused input handler for its state through the same query an input method makes.
    QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImCursorPosition |
                             Qt::ImAnchorPosition | Qt::ImSurroundingText | Qt::ImCurrentSelection);
    QCoreApplication::sendEvent(impl_->qwindow(), &q);
    s.enabled = q.value(Qt::ImEnabled).toBool();
    QRectF r = q.value(Qt::ImCursorRectangle).toRectF();
    s.cursor_rectangle = {{static_cast<float>(r.x()), static_cast<float>(r.y())},
                          {static_cast<float>(r.width()), static_cast<float>(r.height())}};
    s.cursor_position = q.value(Qt::ImCursorPosition).toInt();
    s.anchor_position = q.value(Qt::ImAnchorPosition).toInt();
    s.surrounding_text = q.value(Qt::ImSurroundingText).toString().toStdString();
    s.current_selection = q.value(Qt::ImCurrentSelection).toString().toStdString();
    return s;
}

void Harness::run_until_parked() {
    auto& exec = impl_->app_impl->executor();
    // Returns only after two quiet rounds in a row, with no task run and no window drawn. The
    // 1000-round cap stops work that keeps rescheduling itself from hanging the test.
    for (int idle = 0, rounds = 0; idle < 2 && rounds < 1000; ++rounds) {
        QCoreApplication::processEvents();
        bool ran = exec.run_ready();
        bool drew = false;
        for (auto& w : impl_->app_impl->windows) {
            if (w->state().dirty()) {
                w->state().draw();
                drew = true;
            }
        }
        idle = (ran || drew) ? 0 : idle + 1;
    }
}

void Harness::advance(std::chrono::milliseconds d) {
    // Settles first so work already due runs at the old time, then moves the executor's clock. The
    // final settle lets timers that became due resume, and redraws what they changed.
    run_until_parked();
    impl_->app_impl->executor().advance(d);
    run_until_parked();
}

bool Harness::quit_requested() const {
    return impl_->app_impl->quit_requested;
}

}  // namespace ui::testing

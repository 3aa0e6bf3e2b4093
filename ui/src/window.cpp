#include "ui/src/window.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/paint.hpp"
#include "ui/src/detail/text_paint.hpp"
#include "ui/src/detail/text_system_impl.hpp"
#include "ui/src/detail/window_state.hpp"
#include "ui/src/element.hpp"
#include "ui/src/input_handler.hpp"
#include "ui/src/path.hpp"

namespace ui {

bool FocusHandle::is_focused(const Window& window) const {
    return id_ && window.state().focused == *this;
}

Window::Window(std::unique_ptr<detail::WindowState> state) : state_(std::move(state)) {}
Window::~Window() = default;

Size Window::viewport_size() const {
    return state_->viewport;
}
float Window::scale_factor() const {
    return state_->scale();
}
Bounds Window::bounds() const {
    return {state_->origin, state_->viewport};
}
const TitlebarOptions& Window::titlebar() const {
    return state_->titlebar;
}

WindowHandle Window::handle() const {
    for (auto& w : state_->app().windows) {
        if (w.get() == this) return WindowHandle(w);
    }
    return {};
}

void Window::refresh() {
    state_->refresh();
}

void Window::activate() {
    if (auto* w = state_->platform_window()) {
        w->raise();
        w->requestActivate();
    }
}

void Window::focus(const FocusHandle& handle) {
    if (state_->focused == handle) return;
    state_->focused = handle;
    refresh();
}

void Window::blur() {
    if (!state_->focused) return;
    state_->focused = {};
    refresh();
}

std::optional<FocusHandle> Window::focused() const {
    if (!state_->focused) return std::nullopt;
    return state_->focused;
}

TextSystem& Window::text_system() const {
    return state_->app().text_system();
}
Point Window::mouse_position() const {
    return state_->mouse.value_or(Point{-1, -1});
}
Modifiers Window::modifiers() const {
    return state_->modifiers;
}
void Window::stop_propagation() {
    state_->propagation_stopped = true;
}
void Window::prevent_default() {
    state_->default_prevented = true;
}
bool Window::default_prevented() const {
    return state_->default_prevented;
}

void Window::set_paint_key(std::uint64_t key) {
    state_->set_paint_key(key);
}

void Window::set_paint_regions(std::vector<PaintRegion> regions) {
    state_->set_paint_regions(std::move(regions));
}

Bounds Window::painted_area() const {
    return state_->painted_area();
}

void Window::handle_input(const FocusHandle& focus, std::unique_ptr<InputHandler> handler) {
    state_->set_next_input_handler(focus, std::move(handler));
}

Bounds Window::snap_to_pixels(Bounds bounds) const {
    return detail::snap_to_pixels(bounds, scale_factor());
}

void Window::paint_quad(const Quad& quad) {
    if (QPainter* p = state_->painter()) detail::paint_quad(*p, quad);
}

void Window::paint_path(const Path& path, Hsla color) {
    if (QPainter* p = state_->painter()) detail::paint_path(*p, path, color);
}

void Window::paint_svg(Bounds bounds, std::string_view path, Hsla color) {
    QPainter* p = state_->painter();
    if (!p || bounds.is_empty()) return;
    // Rendered at the size it takes on the device, and put there pixel for pixel: an icon
    // scaled after rendering, or placed between pixels, would be blurred.
    const detail::DevicePixels device(*p);
    const QRect pixels = detail::device_rect(bounds, device.ratio());
    if (pixels.isEmpty()) return;
    if (const QImage* img =
            state_->app().tinted_svg(path, pixels.width(), pixels.height(), to_rgba8(color)))
        p->drawImage(pixels.topLeft(), *img);
}

void Window::paint_image(Bounds bounds, std::string_view source, Corners corner_radii,
                         ObjectFit fit) {
    QPainter* p = state_->painter();
    if (!p) return;
    if (const QImage* img = state_->app().image(source))
        detail::paint_image(*p, *img, bounds, corner_radii, fit);
}

void Window::paint_glyph(const Font& font, char32_t code_point, float font_size, Point baseline,
                         Hsla color) {
    const PlacedGlyph glyph{font, code_point, font_size, baseline, color};
    paint_glyphs(std::span<const PlacedGlyph>(&glyph, 1));
}

namespace {

// Paints a glyph of a face: by its index at its size, or as its character shaped alone.
void paint_face_glyph(detail::GlyphBatch& batch, detail::TextSystemImpl& text,
                      const PlacedFaceGlyph& placed) {
    const Rgba c = placed.color.to_rgba();
    const QColor color = QColor::fromRgbF(c.r, c.g, c.b, c.a);
    detail::GlyphFaces& faces = text.faces();
    if (!faces.request(placed.glyph.face)) {
        // Where shaping the character alone puts its glyph: on the baseline.
        if (const QRawFont* font = faces.at_size(placed.glyph.face, placed.font_size))
            batch.add(*font, placed.glyph.glyph, QPointF(placed.baseline.x, placed.baseline.y),
                      color);
        return;
    }
    const detail::TextSystemImpl::Glyph& glyph =
        text.glyph(placed.glyph.face, placed.glyph.glyph, placed.font_size);
    for (const detail::GlyphSegment& seg : glyph.segments) {
        const QPointF at(placed.baseline.x + seg.glyph_x, placed.baseline.y - seg.qt_ascent);
        for (const QGlyphRun& run : seg.glyphs) batch.add(run, at, color);
    }
}

}  // namespace

void Window::paint_glyphs(std::span<const PlacedGlyph> glyphs) {
    QPainter* painter = state_->painter();
    if (!painter) return;
    detail::GlyphBatch batch(*painter);
    detail::TextSystemImpl& text = text_system().impl();
    for (const PlacedGlyph& placed : glyphs) {
        const FaceGlyph glyph{text.faces().add(placed.font), placed.code_point};
        paint_face_glyph(batch, text, {glyph, placed.font_size, placed.baseline, placed.color});
    }
}

void Window::paint_glyphs(std::span<const PlacedFaceGlyph> glyphs) {
    QPainter* painter = state_->painter();
    if (!painter) return;
    detail::GlyphBatch batch(*painter);
    detail::TextSystemImpl& text = text_system().impl();
    for (const PlacedFaceGlyph& placed : glyphs) paint_face_glyph(batch, text, placed);
}

void Window::with_content_mask(Bounds mask, const std::function<void()>& f) {
    QPainter* p = state_->painter();
    if (!p) {
        f();
        return;
    }
    p->save();
    p->setClipRect(detail::to_qrect(mask), Qt::IntersectClip);
    f();
    p->restore();
}

std::expected<WindowHandle, WindowError> App::open_window(
    const WindowOptions& options, const std::function<AnyView(Window&, App&)>& build_root) {
    Bounds b = options.bounds.value_or(Bounds{{0, 0}, {1024, 768}});
    if (!std::isfinite(b.size.width) || !std::isfinite(b.size.height) || b.size.width < 1 ||
        b.size.height < 1 || b.size.width > 32767 || b.size.height > 32767 ||
        !std::isfinite(b.origin.x) || !std::isfinite(b.origin.y))
        return std::unexpected(WindowError{"invalid window size"});
    if (!QGuiApplication::primaryScreen()) return std::unexpected(WindowError{"no display"});
    auto state = std::make_unique<detail::WindowState>(*impl_, options);
    auto window = std::make_shared<Window>(std::move(state));
    window->state().attach(window.get());
    window->state().create_platform_window(options.show, options.focus);
    impl_->windows.push_back(window);
    {
        UpdateScope scope(*this);
        App app(impl_);
        window->state().root_view = build_root(*window, app);
    }
    window->state().draw();
    return WindowHandle(window);
}

// ---------------------------------------------------------------- Qt bridge

namespace detail {

namespace {

std::optional<MouseButton> button_from_qt(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

Point point_of(const QPointF& p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

}  // namespace

bool QtWindow::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (auto b = button_from_qt(me->button()))
                state_.on_mouse_down(*b, point_of(me->position()),
                                     modifiers_from_qt(me->modifiers().toInt()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (auto b = button_from_qt(me->button()))
                state_.on_mouse_up(*b, point_of(me->position()),
                                   modifiers_from_qt(me->modifiers().toInt()));
            return true;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            std::uint8_t held = 0;
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                if (me->buttons() & b) held |= button_bit(*button_from_qt(b));
            }
            state_.on_mouse_move(point_of(me->position()),
                                 modifiers_from_qt(me->modifiers().toInt()), held);
            return true;
        }
        case QEvent::Leave:
            state_.on_mouse_leave();
            return true;
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            ScrollDelta delta =
                !we->pixelDelta().isNull()
                    ? ScrollDelta::pixels(point_of(QPointF(we->pixelDelta())))
                    : ScrollDelta::lines({static_cast<float>(we->angleDelta().x()) / 120.f,
                                          static_cast<float>(we->angleDelta().y()) / 120.f});
            state_.on_scroll(point_of(we->position()), delta,
                             modifiers_from_qt(we->modifiers().toInt()));
            return true;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (auto k = keystroke_from_qt(ke->key(), ke->modifiers().toInt(), ke->text()))
                state_.on_key_down(KeyDownEvent{*k, ke->isAutoRepeat()});
            return true;
        }
        case QEvent::InputMethod:
            state_.on_input_method(*static_cast<QInputMethodEvent*>(e));
            return true;
        case QEvent::InputMethodQuery:
            state_.on_input_method_query(*static_cast<QInputMethodQueryEvent*>(e));
            return true;
        case QEvent::Resize: {
            auto* re = static_cast<QResizeEvent*>(e);
            state_.on_resize(re->size().width(), re->size().height());
            break;
        }
        case QEvent::Close:
            state_.on_close();
            break;
        case QEvent::ScreenChangeInternal:
            state_.on_scale_change();
            break;
        case QEvent::UpdateRequest:
            present(state_.buffer());
            return true;
        default:
            break;
    }
    return QWindow::event(e);
}

QtWindow::QtWindow(WindowState& state) : state_(state) {
    setSurfaceType(QSurface::RasterSurface);
    store_ = std::make_unique<QBackingStore>(this);
    connect(this, &QWindow::screenChanged, this, [this](QScreen* screen) {
        watch_screen(screen);
        state_.on_scale_change();
    });
    watch_screen(screen());
}

void QtWindow::watch_screen(QScreen* screen) {
    for (QMetaObject::Connection& c : screen_density_) disconnect(c);
    if (!screen) return;
    const auto changed = [this] { state_.on_scale_change(); };
    screen_density_[0] = connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
    screen_density_[1] = connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed);
}

QtWindow::~QtWindow() = default;

namespace {

// The frame's ratio went through a float on its way from the window.
bool same_ratio(qreal a, qreal b) {
    return std::abs(a - b) < 1e-4;
}

}  // namespace

QImage* QtWindow::store_image_like(const QImage& frame) const {
    auto* shown = dynamic_cast<QImage*>(store_->paintDevice());
    if (shown && shown->size() == frame.size() &&
        same_ratio(shown->devicePixelRatio(), frame.devicePixelRatio()) &&
        shown->bytesPerLine() >= frame.width() * 4 &&
        (shown->format() == QImage::Format_RGB32 ||
         shown->format() == QImage::Format_ARGB32_Premultiplied))
        return shown;
    return nullptr;
}

namespace {

// The whole window points that cover the device pixels `pixels`, `ratio` of them to a point.
QRegion points_covering(const QRegion& pixels, qreal ratio) {
    QRegion points;
    for (const QRect& r : pixels) {
        const auto left = static_cast<int>(std::floor(r.left() / ratio));
        const auto top = static_cast<int>(std::floor(r.top() / ratio));
        const auto right = static_cast<int>(std::ceil((r.right() + 1) / ratio));
        const auto bottom = static_cast<int>(std::ceil((r.bottom() + 1) / ratio));
        points += QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    return points;
}

// Opaque premultiplied pixels have the bytes of RGB32 ones: the rows of a rectangle copy as bytes.
void copy_rect(const QImage& frame, QImage& shown, const QRect& pixels) {
    const QRect r = pixels & frame.rect() & shown.rect();
    if (r.isEmpty()) return;
    const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
    const std::size_t from = static_cast<std::size_t>(r.left()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(shown.scanLine(y) + from, frame.constScanLine(y) + from, bytes);
}

}  // namespace

void QtWindow::present(const QImage& frame, const std::optional<QRegion>& changed) {
    if (!isExposed() || frame.isNull()) return;
    const QRect area(QPoint(0, 0), size());
    if (store_->size() != area.size()) {
        store_->resize(area.size());
        store_current_ = false;
    }
    presented_frame_ = state_.frames_drawn();
    // A frame of another ratio than the store's (the window moved to another screen, and this
    // one was drawn before it knew) is shown whole, scaled, until its successor comes.
    if (changed && store_current_ && same_ratio(frame.devicePixelRatio(), devicePixelRatio())) {
        if (!changed->isEmpty()) present_changed(frame, *changed, area);
        return;
    }
    store_->beginPaint(area);
    if (!store_current_) take_store_pages();
    if (QImage* shown = store_image_like(frame)) {
        copy_rect(frame, *shown, frame.rect());
    } else if (QPaintDevice* device = store_->paintDevice()) {
        // The frame is opaque: drawing it over the old content replaces it, and Qt blends that
        // faster than it copies with the source mode.
        QPainter p(device);
        p.drawImage(QPointF(0, 0), frame);
    }
    store_->endPaint();
    store_->flush(area);
    store_current_ = true;
}

bool QtWindow::shows_last_frame() const {
    return store_current_ && presented_frame_ == state_.frames_drawn() &&
           store_->size() == size() &&
           same_ratio(state_.buffer().devicePixelRatio(), devicePixelRatio());
}

void QtWindow::take_store_pages() {
#if defined(MADV_POPULATE_WRITE)
    // The store of a new size is memory the system has not given yet, and copying the frame in
    // takes each of its pages on a fault of its own: a thousand of them for a 1280 × 800 frame,
    // which cost more than the copy. Asked for at once they cost a fraction of that; a system
    // that does not know the request gives them as before.
    auto* image = dynamic_cast<QImage*>(store_->paintDevice());
    if (!image || image->isNull()) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image->bits()) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(image->bits()) +
                     static_cast<std::uintptr_t>(image->sizeInBytes());
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

void QtWindow::present_changed(const QImage& frame, const QRegion& changed, const QRect& area) {
    const QRegion points = points_covering(changed, frame.devicePixelRatio()) & area;
    store_->beginPaint(points);
    // Only once the paint has begun is the store's device the image it goes to: for a scaled
    // window Qt wraps the store's pixels in a new image at each beginning and deletes the one
    // before, so an image taken earlier is freed memory.
    if (QImage* shown = store_image_like(frame)) {
        for (const QRect& r : changed) copy_rect(frame, *shown, r);
    } else if (QPaintDevice* device = store_->paintDevice()) {
        QPainter p(device);
        p.setClipRegion(points);
        p.drawImage(QPointF(0, 0), frame);
    }
    store_->endPaint();
    store_->flush(points);
}

void QtWindow::exposeEvent(QExposeEvent*) {
    // Shown again, or uncovered: the last frame is still right unless a redraw is pending; one
    // drawn at another ratio is shown until the frame at the new one comes.
    state_.on_scale_change();
    if (!isExposed()) return;
    // A store that holds the last frame is only shown again: copying the frame into it would
    // first wait for the display server to finish showing the frame before.
    if (shows_last_frame()) {
        store_->flush(QRect(QPoint(0, 0), size()));
        return;
    }
    present(state_.buffer());
}

}  // namespace detail

}  // namespace ui

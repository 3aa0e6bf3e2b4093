#pragma once
// A window's internals: the Qt window, the current frame, focus, hover and
// scroll state across frames, the text-input handler and event dispatch. Frames are
// built, laid out and painted in window_state.cpp, events dispatched in window_events.cpp.

#include <QBackingStore>
#include <QImage>
#include <QRegion>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/src/detail/fingerprint.hpp"
#include "ui/src/element.hpp"
#include "ui/src/events.hpp"
#include "ui/src/input_handler.hpp"
#include "ui/src/window.hpp"

class QPainter;
class QScreen;
class QInputMethodEvent;
class QInputMethodQueryEvent;
class QKeyEvent;

namespace ui::detail {

class AppImpl;
class WindowState;

// The platform window: forwards Qt's events and shows frames. It keeps its own backing
// store so that a frame reaches the screen as soon as it is drawn, rather than on Qt's
// update timer some milliseconds later, when it could collide with the next task.
class QtWindow final : public QWindow {
  public:
    explicit QtWindow(WindowState& state);
    ~QtWindow() override;

    // Copies the frame to the backing store and flushes it; nothing while the window is hidden.
    // Where the store still holds the previous frame, only `changed` (the frame's device pixels)
    // is copied and flushed; without it, everything.
    void present(const QImage& frame, const std::optional<QRegion>& changed = std::nullopt);
    // Whether the frame drawn last is on the screen.
    [[nodiscard]] bool shows_last_frame() const;

  protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;

  private:
    // The store's own image, when it is one the frame's rows can be copied into; only valid
    // between the store's beginPaint and endPaint.
    [[nodiscard]] QImage* store_image_like(const QImage& frame) const;
    void present_changed(const QImage& frame, const QRegion& changed, const QRect& area);
    // Has the system give the pages of the store's image at once.
    void take_store_pages();
    // Follows the density of the screen the window is on.
    void watch_screen(QScreen* screen);

    WindowState& state_;
    std::unique_ptr<QBackingStore> store_;
    QMetaObject::Connection screen_density_[2];
    bool store_current_ = false;  // the store's image is the last frame presented
    int presented_frame_ = 0;     // the number of that frame (WindowState::frames_drawn)
};

struct Frame {
    AnyElement root;
    std::vector<ElementData*> order;     // paint order; anchored layers last
    std::vector<ElementData*> anchored;  // anchored elements, in tree order
    std::deque<TextStyle> styles;
};

// The element's box inside its borders, which clips its children and in which they scroll.
[[nodiscard]] Bounds padding_box(const ElementData& n);
[[nodiscard]] bool is_scroll_container(const Style& s);

// Key names and flags of a Qt key press; nullopt for presses of modifier keys alone.
std::optional<Keystroke> keystroke_from_qt(int key, unsigned qt_modifiers, const QString& text);
Modifiers modifiers_from_qt(unsigned qt_modifiers);

class WindowState {
  public:
    WindowState(AppImpl& app, const WindowOptions& options);
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    void attach(Window* window) { window_ = window; }
    void create_platform_window(bool show, bool focus);
    [[nodiscard]] QtWindow* platform_window() const { return qwindow_.get(); }
    [[nodiscard]] AppImpl& app() const { return app_; }
    [[nodiscard]] Window& window() const { return *window_; }

    // --- geometry
    Size viewport;
    Point origin;
    std::optional<Size> min_size;
    TitlebarOptions titlebar;
    [[nodiscard]] float scale() const;

    // --- frames
    std::optional<AnyView> root_view;
    void refresh();
    [[nodiscard]] bool dirty() const { return dirty_; }
    void draw();
    [[nodiscard]] const QImage& buffer() const { return buffer_; }
    [[nodiscard]] const Frame* frame() const { return frame_.get(); }
    [[nodiscard]] int frames_drawn() const { return frames_drawn_; }
    void note_access(EntityId id) { accessed_next_.insert(id); }
    [[nodiscard]] bool accessed(EntityId id) const { return accessed_.contains(id); }
    [[nodiscard]] QPainter* painter() const { return painter_; }
    // During a canvas's prepaint: see Window::set_paint_key.
    void set_paint_key(std::uint64_t key);
    // During a canvas's prepaint: see Window::set_paint_regions.
    void set_paint_regions(std::vector<PaintRegion> regions);
    // During paint: see Window::painted_area.
    [[nodiscard]] Bounds painted_area() const { return painted_within({{0, 0}, viewport}); }
    // Frames paint only what changed since the previous one (on by default). Tests may have
    // every such frame compared with one painted whole, counting the frames that differ.
    void set_partial_frames(bool on) { partial_frames_ = on; }
    void check_partial_frames(bool on) { check_partial_frames_ = on; }
    [[nodiscard]] int partial_frame_mismatches() const { return partial_frame_mismatches_; }
    [[nodiscard]] int partial_frames_checked() const { return partial_frames_checked_; }

    // --- focus and input
    FocusHandle focused;
    void set_next_input_handler(const FocusHandle& focus, std::unique_ptr<InputHandler> handler);
    [[nodiscard]] InputHandler* input_handler() const { return input_handler_.get(); }

    // --- dispatch state
    std::optional<Point> mouse;
    Modifiers modifiers;
    bool propagation_stopped = false;
    bool default_prevented = false;

    // --- events from the platform (window coordinates)
    void on_mouse_down(MouseButton button, Point position, Modifiers mods);
    void on_mouse_up(MouseButton button, Point position, Modifiers mods);
    // `buttons`: the buttons held, as button_bit values.
    void on_mouse_move(Point position, Modifiers mods, std::uint8_t buttons);
    void on_mouse_leave();
    void on_scroll(Point position, ScrollDelta delta, Modifiers mods);
    void on_key_down(const KeyDownEvent& event);
    void on_input_method(const QInputMethodEvent& event);
    void on_input_method_query(QInputMethodQueryEvent& event);
    void on_resize(int width, int height);
    // The window's device pixels per point may have changed (another screen, or the screen's).
    void on_scale_change();
    void on_close();

    // --- hit testing on the current frame
    [[nodiscard]] ElementData* hit_test(Point p) const;
    [[nodiscard]] std::vector<ElementData*> hit_chain(Point p) const;

  private:
    // Where an element is built: its parent, the text style it inherits, its key, whether it is
    // in an anchored layer, and the element at its place in the previous frame.
    struct BuildContext {
        ElementData* parent = nullptr;
        const TextStyle* text_style = nullptr;
        std::uint64_t text_style_fingerprint = 0;
        std::uint64_t key = 0;
        bool deferred = false;
        const ElementData* previous = nullptr;
    };
    void build(AnyElement& slot, const BuildContext& context);
    void build_children(ElementData& n, const BuildContext& context, Fingerprint& fingerprint);
    static void adopt_previous_measures(ElementData& n, const ElementData* previous);
    void place(ElementData& n, Point parent_origin, Bounds clip);
    void place_anchored(ElementData& n, Point flow_position);
    // The phases of a frame, in order.
    std::unique_ptr<Frame> build_frame();  // gives the previous frame, kept until presented
    void layout_frame();
    void carry_hover_over();
    void prepaint_frame(App& cx);
    // What must be painted again since `old`, in device pixels; nullopt for the whole window.
    std::optional<QRegion> damaged_since(const Frame* old);
    // The frame's size in device pixels at `s` device pixels per point.
    [[nodiscard]] QSize device_size(float s) const;
    void paint_frame(const std::optional<QRegion>& damage);
    [[nodiscard]] bool covers_window(const ElementData& root) const;
    void check_against_whole_frame();
    void present_frame(const std::optional<QRegion>& damage, bool had_handler);
    // The part of `clip` the frame paints.
    [[nodiscard]] Bounds painted_within(const Bounds& clip) const;
    void paint_tree(ElementData& n, const Hsla* text_color_override);
    void paint_node(ElementData& n, const Style& style, const Hsla* text_color_override);
    void update_hover(bool dispatch);
    void update_cursor();
    // The element of the current frame that tracks the focused handle, if one does.
    [[nodiscard]] ElementData* focused_element() const;
    // Keys go from the focused element up to the root; to the root alone when no element
    // of the frame has the focus.
    [[nodiscard]] std::vector<ElementData*> focus_chain() const;
    [[nodiscard]] int count_click(MouseButton button, Point position);
    void begin_dispatch();
    // Offers a key to the capture listeners of `chain` (focused element first), outermost first;
    // whether one of them stopped its propagation.
    bool capture_key(const std::vector<ElementData*>& chain, const KeyDownEvent& event, App& cx);
    // Offers `event` to the handlers in `list` of each element of `chain`, innermost first,
    // until one stops propagation or `after_element`, run after an element's handlers, says
    // that the element used the event.
    template <class Event, class Entry, class AfterElement>
    void dispatch_along(const std::vector<ElementData*>& chain, std::vector<Entry> Handlers::*list,
                        const Event& event, App& cx, AfterElement after_element);
    // Scrolls `n` by `d` when it is a scroll container with room to move; whether it moved.
    bool scroll_by(ElementData& n, Point d);

    AppImpl& app_;
    Window* window_ = nullptr;
    std::unique_ptr<QtWindow> qwindow_;
    std::unique_ptr<Frame> frame_;
    std::vector<ElementData*> deferred_order_;  // anchored layers while a frame is built
    QImage buffer_;
    QPainter* painter_ = nullptr;
    const QRegion* damage_ = nullptr;     // while a frame paints part of the window (pixels)
    ElementData* prepainting_ = nullptr;  // the canvas whose prepaint runs
    bool whole_next_ = true;              // the buffer does not hold the previous frame
    bool partial_frames_ = true;
    bool check_partial_frames_ = false;
    int partial_frame_mismatches_ = 0;
    int partial_frames_checked_ = 0;
    bool dirty_ = true;
    int frames_drawn_ = 0;
    std::uint64_t fonts_measured_ = 0;  // the font epoch of the current frame's layout
    std::unordered_set<EntityId> accessed_, accessed_next_;

    std::unique_ptr<InputHandler> input_handler_, next_input_handler_;
    FocusHandle input_focus_, next_input_focus_;

    std::unordered_map<std::uint64_t, bool> hover_states_;     // elements with hover listeners
    std::unordered_set<std::uint64_t> hover_styled_;           // hovered elements with hover styles
    std::unordered_map<std::uint64_t, Point> scroll_offsets_;  // containers without a handle
    struct PendingClick {
        std::uint64_t key;
        MouseDownEvent down;
    };
    std::optional<PendingClick> pending_click_[3];
    struct LastPress {
        std::chrono::steady_clock::time_point at;
        Point position;
        MouseButton button = MouseButton::Left;
        int count = 0;
    };
    std::optional<LastPress> last_press_;
    CursorStyle cursor_ = CursorStyle::Arrow;
};

}  // namespace ui::detail

#pragma once
// A headless test harness: a fresh application on a manual clock, one window
// on Qt's offscreen platform, frames rendered into images, and input sent
// through the same Qt events a real window receives.
//
//   ui::testing::Harness h;
//   auto view = h.open<MyView>({400, 300}, [](ui::Context<MyView>& cx) { return MyView(cx); });
//   h.click("e1");
//   h.key("cmd-k");
//   h.advance(std::chrono::milliseconds(900));
//   ui::testing::Frame frame = h.render();

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/app.hpp"
#include "ui/src/color.hpp"
#include "ui/src/element.hpp"
#include "ui/src/events.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/window.hpp"

namespace ui::testing {

// A rendered frame, in the window's device pixels: as many to a point as its scale factor
// (QT_SCALE_FACTOR, or the density of its screen).
class Frame {
  public:
    Frame() = default;
    Frame(int width, int height, std::vector<std::uint32_t> argb);
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // 0xAARRGGBB, not premultiplied.
    [[nodiscard]] std::uint32_t pixel(int x, int y) const;
    [[nodiscard]] Rgba rgba(int x, int y) const;
    [[nodiscard]] bool save_png(const std::string& path) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> argb_;
};

struct Found {
    Bounds bounds;
    std::string id;
    std::string name;
    bool hovered = false;
    std::string text;    // the texts of the element and its descendants, in tree order
    std::string source;  // an SVG's or an image's asset path or source
    TextStyle text_style;
};

class Harness {
  public:
    explicit Harness(std::shared_ptr<const AssetSource> assets = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    [[nodiscard]] App& app();

    // Opens the window with a root view built by `build(Context<T>&)`.
    template <class T, class F>
    Entity<T> open(Size size, F&& build) {
        std::optional<Entity<T>> root;
        open_window(size, [&](Window&, App& cx) -> AnyView {
            root = cx.new_entity<T>(std::forward<F>(build));
            return *root;
        });
        return *root;
    }
    void open_window(Size size, const std::function<AnyView(Window&, App&)>& build_root,
                     TitlebarOptions titlebar = {});
    [[nodiscard]] Window& window();
    // Resizes the window as the user would (whole pixels) and draws the next frame.
    void resize(int width, int height);

    // Draws a frame now when one was requested (or always, with force).
    void draw(bool force = false);
    // Fails the running test when a frame painted only where it changed differed from the same
    // frame painted whole (drawing and rendering check it by themselves).
    void expect_partial_frames_whole();
    // How many frames painted only where they changed have been checked so.
    [[nodiscard]] int partial_frames_checked() const;
    // Draws a fresh frame and returns it.
    [[nodiscard]] Frame render();
    [[nodiscard]] int frames_drawn() const;

    // Elements of the current frame by id or name, in paint order.
    [[nodiscard]] std::vector<Found> find_all(std::string_view id_or_name) const;
    [[nodiscard]] std::optional<Found> find(std::string_view id_or_name, std::size_t nth = 0) const;
    [[nodiscard]] Bounds bounds(std::string_view id_or_name, std::size_t nth = 0) const;
    // Every text element of the current frame that shows, at least in part, in paint order;
    // with `within`, only those inside the first element of that id or name.
    [[nodiscard]] std::vector<Found> texts(std::string_view within = {}) const;

    // --- pointer (window coordinates); moves carry the buttons pressed and not yet released
    void mouse_move(Point p, Modifiers m = {});
    void mouse_down(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
    void mouse_up(Point p, MouseButton b = MouseButton::Left, Modifiers m = {});
    void click_at(Point p, Modifiers m = {}, MouseButton b = MouseButton::Left);
    // Moves to the centre of the element first.
    void click(std::string_view id_or_name, std::size_t nth = 0, Modifiers m = {});
    void hover(std::string_view id_or_name, std::size_t nth = 0);
    void scroll(Point p, ScrollDelta delta, Modifiers m = {});
    void leave_window();

    // --- keyboard
    // "a", "shift-a", "cmd-k", "ctrl-s", "alt-shift-tab", "enter", "escape", "backspace"...
    // ("cmd" and "platform" mean the Meta key.)
    void key(std::string_view keystroke);
    // One key press per character, each typing that character.
    void type(std::string_view text);
    // A raw Qt key press: Qt key code, Qt modifier bits and the event's text.
    void send_qt_key(int qt_key, unsigned qt_modifiers, std::string_view text,
                     bool auto_repeat = false);

    // --- input method (UTF-16 positions, relative to the composition text)
    void compose(std::string_view preedit, std::optional<int> cursor = std::nullopt,
                 std::optional<std::pair<int, int>> selection = std::nullopt);
    void commit(std::string_view text, int replace_from = 0, int replace_length = 0);
    // What an input method would read: Qt's ImEnabled, ImCursorRectangle, ImCursorPosition,
    // ImAnchorPosition, ImSurroundingText, ImCurrentSelection.
    struct ImState {
        bool enabled = false;
        Bounds cursor_rectangle;
        int cursor_position = 0;
        int anchor_position = 0;
        std::string surrounding_text;
        std::string current_selection;
    };
    [[nodiscard]] ImState input_method_state();

    // --- executor
    // Runs everything that is ready now, then draws requested frames.
    void run_until_parked();
    // Moves the executor's clock forward, running timers in order.
    void advance(std::chrono::milliseconds d);
    [[nodiscard]] bool quit_requested() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui::testing

#pragma once
// A window: its viewport, focus, the text-input handler, event propagation
// controls and the painting operations that canvas callbacks use.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/src/app.hpp"
#include "ui/src/color.hpp"
#include "ui/src/detail/fingerprint.hpp"
#include "ui/src/events.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/style.hpp"

namespace ui {

// A digest to make paint keys of (Canvas::paint_key, Window::set_paint_key).
using PaintKey = detail::Fingerprint;

class InputHandler;
class Path;
class TextSystem;
struct Font;
namespace detail {
class WindowState;
struct FocusId {
    std::uint64_t value;
};
}  // namespace detail

// A character of a font at a size, its baseline starting at `baseline` (Window::paint_glyphs).
struct PlacedGlyph {
    Font font;
    char32_t code_point = 0;
    float font_size = 0;
    Point baseline;
    Hsla color;
};

// A glyph of a face at a size, its baseline starting at `baseline` (Window::paint_glyphs).
struct PlacedFaceGlyph {
    FaceGlyph glyph;
    float font_size = 0;
    Point baseline;
    Hsla color;
};

struct TitlebarOptions {
    std::optional<std::string> title;
    // Recorded only: content under a transparent titlebar and the position of
    // the window buttons have no effect on Linux.
    bool appears_transparent = false;
    std::optional<Point> traffic_light_position;
};

struct WindowOptions {
    // Origin and size in logical pixels; absent: 1024 × 768 at the origin.
    std::optional<Bounds> bounds;
    // The smallest content size the user can resize the window to; a larger one is asked of
    // the window manager, which keeps to it.
    std::optional<Size> min_size;
    std::optional<TitlebarOptions> titlebar;
    bool show = true;
    bool focus = true;
};

// Identifies a focusable element. Copies share one identity.
class FocusHandle {
  public:
    FocusHandle() = default;
    explicit FocusHandle(std::shared_ptr<const detail::FocusId> id) : id_(std::move(id)) {}
    [[nodiscard]] bool is_focused(const Window& window) const;
    [[nodiscard]] std::uint64_t id() const { return id_ ? id_->value : 0; }
    explicit operator bool() const { return static_cast<bool>(id_); }
    friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id() == b.id(); }

  private:
    std::shared_ptr<const detail::FocusId> id_;
};

// A filled box with optional rounded corners and border.
struct Quad {
    Bounds bounds;
    Corners corner_radii;
    Hsla background = transparent_black();
    Edges<float> border_widths;
    Hsla border_color = transparent_black();
};

[[nodiscard]] inline Quad fill(Bounds bounds, Hsla color) {
    return {bounds, {}, color, {}, {}};
}

class Window {
  public:
    explicit Window(std::unique_ptr<detail::WindowState> state);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The content size in logical pixels, exactly as requested until the user resizes.
    [[nodiscard]] Size viewport_size() const;
    // Device pixels per logical pixel (point), as the window's screen has them.
    [[nodiscard]] float scale_factor() const;
    // `bounds` with its edges on device-pixel edges, a thin one (a caret, a rule) keeping a whole
    // number of pixels, at least one: for a box that should look crisp rather than blended.
    [[nodiscard]] Bounds snap_to_pixels(Bounds bounds) const;
    // Origin on the screen and content size.
    [[nodiscard]] Bounds bounds() const;
    [[nodiscard]] const TitlebarOptions& titlebar() const;
    [[nodiscard]] WindowHandle handle() const;

    // Asks for a redraw on the next loop turn (several requests give one frame).
    void refresh();
    void activate();

    // --- focus
    void focus(const FocusHandle& handle);
    void blur();
    [[nodiscard]] std::optional<FocusHandle> focused() const;

    [[nodiscard]] TextSystem& text_system() const;
    [[nodiscard]] Point mouse_position() const;
    [[nodiscard]] Modifiers modifiers() const;

    // --- during event dispatch
    // Ends the event's travel to further elements.
    void stop_propagation();
    // Marks the event handled: a key's text then does not reach the text-input handler.
    void prevent_default();
    [[nodiscard]] bool default_prevented() const;

    // --- during a canvas's prepaint
    // The canvas paints the same pixels as in the previous frame while `key`, its bounds and its
    // clip are the same (as Canvas::paint_key, for a canvas that knows its look only now).
    void set_paint_key(std::uint64_t key);
    // The canvas paints in regions, each only inside its box (the lines of a text): the paint key
    // then stands for the rest of its look, and while the key, the bounds and the clip are the
    // same, only the regions whose box or key changed, and those that came or went, are painted
    // again. Glyphs may overhang a region's box as they may the canvas's.
    void set_paint_regions(std::vector<PaintRegion> regions);

    // --- during paint
    // Makes `handler` the window's text-input handler for this frame while
    // `focus` holds the keyboard focus.
    void handle_input(const FocusHandle& focus, std::unique_ptr<InputHandler> handler);
    // The part of the window this frame paints: all of it, or the box around what changed.
    // Painting elsewhere shows nothing, and may be skipped.
    [[nodiscard]] Bounds painted_area() const;
    void paint_quad(const Quad& quad);
    void paint_path(const Path& path, Hsla color);
    // An SVG from the asset source drawn as a mask in one colour, rendered at the device pixels
    // of `bounds` (its edges moved to the nearest ones).
    void paint_svg(Bounds bounds, std::string_view path, Hsla color);
    // An image from the asset source; nothing for other sources.
    void paint_image(Bounds bounds, std::string_view source, Corners corner_radii, ObjectFit fit);
    // One character of a font at a size, its baseline starting at `baseline`.
    void paint_glyph(const Font& font, char32_t code_point, float font_size, Point baseline,
                     Hsla color);
    // Characters painted in their order as paint_glyph paints each; those that follow one
    // another in one face and colour are drawn together.
    void paint_glyphs(std::span<const PlacedGlyph> glyphs);
    // Glyphs of faces (TextSystem::add_face) painted in their order, as paint_glyphs paints
    // characters, with no shaping for the glyphs of faces read from bytes.
    void paint_glyphs(std::span<const PlacedFaceGlyph> glyphs);
    // Paints only inside `mask` while `f` runs.
    void with_content_mask(Bounds mask, const std::function<void()>& f);

    [[nodiscard]] detail::WindowState& state() const { return *state_; }

  private:
    std::unique_ptr<detail::WindowState> state_;
};

class WindowHandle {
  public:
    WindowHandle() = default;
    explicit WindowHandle(std::weak_ptr<Window> w) : window_(std::move(w)) {}
    // Runs `f(Window&, App&)` when the window is still open; returns whether it ran.
    template <class F>
    bool update(const App& cx, F&& f) const {
        auto w = window_.lock();
        if (!w) return false;
        UpdateScope scope(cx);
        App app(cx.impl());
        std::invoke(std::forward<F>(f), *w, app);
        return true;
    }
    [[nodiscard]] bool is_open() const { return !window_.expired(); }

  private:
    std::weak_ptr<Window> window_;
};

}  // namespace ui

#pragma once
// The platform text-input protocol (typed text, input-method composition).
// Positions are UTF-16 code units, as input methods count them. A view
// implements the operations on its state and registers itself each frame
// from its paint step while it has the focus:
//
//   window.handle_input(focus, ui::element_input_handler(entity, bounds));
//
// The view's state type provides these member functions (bounds is the
// element bounds given at registration):
//   std::optional<Utf16Selection> selected_text_range(Window&, Context<T>&)
//   std::optional<Utf16Range> marked_text_range(Window&, Context<T>&)
//   std::optional<std::string> text_for_range(Utf16Range, std::optional<Utf16Range>& adjusted,
//                                             Window&, Context<T>&)
//   void replace_text_in_range(std::optional<Utf16Range>, std::string_view, Window&, Context<T>&)
//   void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view,
//                                       std::optional<Utf16Range> selection, Window&, Context<T>&)
//   void unmark_text(Window&, Context<T>&)
//   std::optional<Bounds> bounds_for_range(Utf16Range, Bounds element_bounds, Window&, Context<T>&)
//   std::optional<std::size_t> character_index_for_point(Point, Window&, Context<T>&)

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/src/app.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/window.hpp"

namespace ui {

struct Utf16Range {
    std::size_t start = 0, end = 0;
    friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

struct Utf16Selection {
    Utf16Range range;
    bool reversed = false;  // the caret is at the range's start
    friend bool operator==(const Utf16Selection&, const Utf16Selection&) = default;
};

// Conversions between UTF-8 byte offsets and UTF-16 offsets of one text.
// A UTF-16 offset beyond the text, or inside a surrogate pair, gives the
// byte offset after that character; a byte offset inside a character counts
// the units of the characters that start before it.
std::size_t utf16_length(std::string_view text);
std::size_t utf16_to_utf8_offset(std::string_view text, std::size_t units);
std::size_t utf8_to_utf16_offset(std::string_view text, std::size_t byte);

class InputHandler {
  public:
    virtual ~InputHandler() = default;
    virtual std::optional<Utf16Selection> selected_text_range(Window&, App&) = 0;
    virtual std::optional<Utf16Range> marked_text_range(Window&, App&) = 0;
    virtual std::optional<std::string> text_for_range(Utf16Range range,
                                                      std::optional<Utf16Range>& adjusted, Window&,
                                                      App&) = 0;
    virtual void replace_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                       Window&, App&) = 0;
    virtual void replace_and_mark_text_in_range(std::optional<Utf16Range> range,
                                                std::string_view text,
                                                std::optional<Utf16Range> selection, Window&,
                                                App&) = 0;
    virtual void unmark_text(Window&, App&) = 0;
    virtual std::optional<Bounds> bounds_for_range(Utf16Range range, Window&, App&) = 0;
    virtual std::optional<std::size_t> character_index_for_point(Point point, Window&, App&) = 0;
    // Holding a key is left to the platform's press-and-hold behaviour.
    virtual bool apple_press_and_hold_enabled() { return true; }
};

template <class T>
class ElementInputHandler final : public InputHandler {
  public:
    ElementInputHandler(Entity<T> view, Bounds element_bounds)
        : view_(std::move(view)), bounds_(element_bounds) {}

    std::optional<Utf16Selection> selected_text_range(Window& w, App& cx) override {
        return view_.update(cx, [&](T& t, Context<T>& c) { return t.selected_text_range(w, c); });
    }
    std::optional<Utf16Range> marked_text_range(Window& w, App& cx) override {
        return view_.update(cx, [&](T& t, Context<T>& c) { return t.marked_text_range(w, c); });
    }
    std::optional<std::string> text_for_range(Utf16Range r, std::optional<Utf16Range>& adjusted,
                                              Window& w, App& cx) override {
        return view_.update(
            cx, [&](T& t, Context<T>& c) { return t.text_for_range(r, adjusted, w, c); });
    }
    void replace_text_in_range(std::optional<Utf16Range> r, std::string_view text, Window& w,
                               App& cx) override {
        view_.update(cx, [&](T& t, Context<T>& c) { t.replace_text_in_range(r, text, w, c); });
    }
    void replace_and_mark_text_in_range(std::optional<Utf16Range> r, std::string_view text,
                                        std::optional<Utf16Range> sel, Window& w,
                                        App& cx) override {
        view_.update(
            cx, [&](T& t, Context<T>& c) { t.replace_and_mark_text_in_range(r, text, sel, w, c); });
    }
    void unmark_text(Window& w, App& cx) override {
        view_.update(cx, [&](T& t, Context<T>& c) { t.unmark_text(w, c); });
    }
    std::optional<Bounds> bounds_for_range(Utf16Range r, Window& w, App& cx) override {
        return view_.update(
            cx, [&](T& t, Context<T>& c) { return t.bounds_for_range(r, bounds_, w, c); });
    }
    std::optional<std::size_t> character_index_for_point(Point p, Window& w, App& cx) override {
        return view_.update(
            cx, [&](T& t, Context<T>& c) { return t.character_index_for_point(p, w, c); });
    }

  private:
    Entity<T> view_;
    Bounds bounds_;
};

template <class T>
[[nodiscard]] std::unique_ptr<InputHandler> element_input_handler(Entity<T> view,
                                                                  Bounds element_bounds) {
    return std::make_unique<ElementInputHandler<T>>(std::move(view), element_bounds);
}

}  // namespace ui

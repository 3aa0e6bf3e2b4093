#pragma once
// The element tree a view renders every frame, and its builders:
//
//   div().flex().flex_col().gap(8).p(12).bg(theme.background)
//       .child(text("Hello"))
//       .child(div().id("e1").cursor_pointer().on_click(cx.listener(...)))
//
// Builders work on temporaries (chained calls) and on named variables alike.
// Layout is flexbox-like: Display::Block stacks children vertically at full
// width; flex() lays them out along a row (default) or a column.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/src/app.hpp"
#include "ui/src/detail/node_state.hpp"
#include "ui/src/events.hpp"
#include "ui/src/scroll.hpp"
#include "ui/src/style.hpp"
#include "ui/src/text_system.hpp"
#include "ui/src/window.hpp"

namespace ui {

class AnyElement;
class StyleRef;

namespace detail {

enum class ElementKind : unsigned char { Div, Text, StyledText, Svg, Img, Canvas, Anchored, View };

template <class E>
using Handler = std::function<void(const E&, Window&, App&)>;

struct Handlers {
    std::vector<Handler<ClickEvent>> click;
    std::vector<std::pair<MouseButton, Handler<MouseDownEvent>>> mouse_down;
    std::vector<std::pair<MouseButton, Handler<MouseUpEvent>>> mouse_up;
    std::vector<Handler<MouseMoveEvent>> mouse_move;
    std::vector<Handler<ScrollWheelEvent>> scroll_wheel;
    std::vector<Handler<KeyDownEvent>> key_down;
    std::vector<Handler<KeyDownEvent>> key_down_capture;
    std::vector<std::function<void(bool, Window&, App&)>> hover;
};

struct AnchoredOptions {
    std::optional<Point> position;  // window coordinates; the element's own place when absent
    Corner anchor = Corner::TopLeft;
    Point offset;
    bool snap_to_window = false;
};

using RenderFn = AnyElement (*)(const std::shared_ptr<EntityCellBase>&, Window&, App&);

struct ElementData;

}  // namespace detail

// Any element, ready to be a child.
class AnyElement {
  public:
    AnyElement() = default;
    explicit AnyElement(std::unique_ptr<detail::ElementData> data);
    AnyElement(std::string text);       // NOLINT: a text element
    AnyElement(std::string_view text);  // NOLINT
    AnyElement(const char* text);       // NOLINT
    template <class D>
    requires requires(D&& d) { std::move(d).into_any(); }
    AnyElement(D&& builder) : AnyElement(std::move(builder).into_any()) {}  // NOLINT
    template <class T>
    requires requires(T& t, Window& w, Context<T>& cx) { t.render(w, cx); }
    AnyElement(const Entity<T>& view);  // NOLINT: a view, rendered when the frame is built
    AnyElement(const AnyView& view);    // NOLINT
    AnyElement(AnyElement&&) noexcept;
    AnyElement& operator=(AnyElement&&) noexcept;
    ~AnyElement();

    [[nodiscard]] detail::ElementData* data() const { return data_.get(); }
    explicit operator bool() const { return static_cast<bool>(data_); }

  private:
    std::unique_ptr<detail::ElementData> data_;
};

// A type-erased view: an entity whose state renders elements.
class AnyView {
  public:
    template <class T>
    requires requires(T& t, Window& w, Context<T>& cx) { t.render(w, cx); }
    AnyView(const Entity<T>& entity)  // NOLINT
        : cell_(entity.cell()), render_(&render_entity<T>) {}

    [[nodiscard]] EntityId entity_id() const { return cell_->id; }
    [[nodiscard]] AnyElement render(Window& window, App& cx) const {
        return render_(cell_, window, cx);
    }

  private:
    template <class T>
    static AnyElement render_entity(const std::shared_ptr<detail::EntityCellBase>& base,
                                    Window& window, App& app) {
        auto cell = std::static_pointer_cast<detail::EntityCell<T>>(base);
        UpdateScope scope(app);
        app.note_access(cell->id);
        Context<T> cx(app, cell);
        return AnyElement(cell->value->render(window, cx));
    }
    std::shared_ptr<detail::EntityCellBase> cell_;
    detail::RenderFn render_;
};

namespace detail {

struct ElementData {
    ElementKind kind = ElementKind::Div;
    Style style;
    std::string id;    // element id, keys interaction and scroll state
    std::string name;  // label for tests and diagnostics
    std::unique_ptr<Handlers> handlers;
    std::function<void(StyleRef)> hover_style;  // paint properties while hovered
    std::vector<AnyElement> children;
    FocusHandle focus;
    std::shared_ptr<ScrollState> scroll;
    std::string text;  // Text and StyledText: the text; Svg and Img: the asset path or source
    std::vector<TextRun> runs;
    std::function<void(Bounds, Window&, App&)> prepaint;
    std::function<void(Bounds, Window&, App&)> paint;
    AnchoredOptions anchored;
    std::optional<AnyView> view;
    NodeState state;

    Handlers& ensure_handlers() {
        if (!handlers) handlers = std::make_unique<Handlers>();
        return *handlers;
    }
};

}  // namespace detail

inline AnyElement::AnyElement(std::unique_ptr<detail::ElementData> data) : data_(std::move(data)) {}
inline AnyElement::AnyElement(AnyElement&&) noexcept = default;
inline AnyElement& AnyElement::operator=(AnyElement&&) noexcept = default;
inline AnyElement::~AnyElement() = default;

inline AnyElement::AnyElement(const AnyView& view)
    : data_(std::make_unique<detail::ElementData>()) {
    data_->kind = detail::ElementKind::View;
    data_->view = view;
}

template <class T>
requires requires(T& t, Window& w, Context<T>& cx) {
    t.render(w, cx);
}
AnyElement::AnyElement(const Entity<T>& view) : AnyElement(AnyView(view)) {}

// Style and interaction methods shared by every builder. Each method exists
// for temporaries (returning D&&) and for variables (returning D&).
#define UI_BUILDER(NAME, PARAMS, ...) \
    D& NAME PARAMS& {                 \
        __VA_ARGS__;                  \
        return self();                \
    }                                 \
    D&& NAME PARAMS&& {               \
        __VA_ARGS__;                  \
        return std::move(self());     \
    }

template <class D>
class Styled {
  public:
    // --- layout
    UI_BUILDER(flex, (), st().display = Display::Flex)
    UI_BUILDER(block, (), st().display = Display::Block)
    UI_BUILDER(hidden, (), st().display = Display::None)
    UI_BUILDER(flex_row, (), st().display = Display::Flex; st().flex_direction = FlexDirection::Row)
    UI_BUILDER(flex_col, (), st().display = Display::Flex;
               st().flex_direction = FlexDirection::Column)
    UI_BUILDER(flex_wrap, (), st().flex_wrap = FlexWrap::Wrap)
    // grow 1, shrink 1, basis 0
    UI_BUILDER(flex_1, (), st().flex_grow = 1; st().flex_shrink = 1; st().flex_basis = Length(0.f))
    UI_BUILDER(flex_none, (), st().flex_grow = 0; st().flex_shrink = 0)
    UI_BUILDER(flex_grow, (float g = 1), st().flex_grow = g)
    UI_BUILDER(flex_shrink, (float s = 1), st().flex_shrink = s)
    UI_BUILDER(flex_shrink_0, (), st().flex_shrink = 0)
    UI_BUILDER(flex_basis, (Length b), st().flex_basis = b)
    UI_BUILDER(gap, (float g), st().gap = Size{g, g})
    UI_BUILDER(gap_x, (float g), st().gap.width = g)
    UI_BUILDER(gap_y, (float g), st().gap.height = g)
    UI_BUILDER(items_start, (), st().align_items = AlignItems::Start)
    UI_BUILDER(items_end, (), st().align_items = AlignItems::End)
    UI_BUILDER(items_center, (), st().align_items = AlignItems::Center)
    UI_BUILDER(items_baseline, (), st().align_items = AlignItems::Baseline)
    UI_BUILDER(items_stretch, (), st().align_items = AlignItems::Stretch)
    UI_BUILDER(align_self, (AlignItems a), st().align_self = a)
    // The baseline this far below the element's top, for rows aligned on baselines.
    UI_BUILDER(baseline, (float from_top), st().baseline = from_top)
    UI_BUILDER(justify_start, (), st().justify_content = JustifyContent::Start)
    UI_BUILDER(justify_end, (), st().justify_content = JustifyContent::End)
    UI_BUILDER(justify_center, (), st().justify_content = JustifyContent::Center)
    UI_BUILDER(justify_between, (), st().justify_content = JustifyContent::SpaceBetween)
    UI_BUILDER(justify_around, (), st().justify_content = JustifyContent::SpaceAround)
    UI_BUILDER(justify_evenly, (), st().justify_content = JustifyContent::SpaceEvenly)

    // --- size
    UI_BUILDER(w, (Length v), st().width = v)
    UI_BUILDER(h, (Length v), st().height = v)
    UI_BUILDER(size, (Length v), st().width = v; st().height = v)
    UI_BUILDER(w_full, (), st().width = ::ui::relative(1))
    UI_BUILDER(h_full, (), st().height = ::ui::relative(1))
    UI_BUILDER(size_full, (), st().width = ::ui::relative(1); st().height = ::ui::relative(1))
    // Without a minimum, a flex item cannot shrink below its content.
    UI_BUILDER(min_w, (Length v), st().min_width = v)
    UI_BUILDER(min_h, (Length v), st().min_height = v)
    UI_BUILDER(max_w, (Length v), st().max_width = v)
    UI_BUILDER(max_h, (Length v), st().max_height = v)

    // --- spacing
    UI_BUILDER(m, (Length v), st().margin = Edges<Length>::all(v))
    UI_BUILDER(mx, (Length v), st().margin.left = v; st().margin.right = v)
    UI_BUILDER(my, (Length v), st().margin.top = v; st().margin.bottom = v)
    UI_BUILDER(mt, (Length v), st().margin.top = v)
    UI_BUILDER(mr, (Length v), st().margin.right = v)
    UI_BUILDER(mb, (Length v), st().margin.bottom = v)
    UI_BUILDER(ml, (Length v), st().margin.left = v)
    UI_BUILDER(p, (Length v), st().padding = Edges<Length>::all(v))
    UI_BUILDER(px, (Length v), st().padding.left = v; st().padding.right = v)
    UI_BUILDER(py, (Length v), st().padding.top = v; st().padding.bottom = v)
    UI_BUILDER(pt, (Length v), st().padding.top = v)
    UI_BUILDER(pr, (Length v), st().padding.right = v)
    UI_BUILDER(pb, (Length v), st().padding.bottom = v)
    UI_BUILDER(pl, (Length v), st().padding.left = v)

    // --- box
    UI_BUILDER(border, (float w), st().border_widths = Edges<float>::all(w))
    UI_BUILDER(border_t, (float w), st().border_widths.top = w)
    UI_BUILDER(border_r, (float w), st().border_widths.right = w)
    UI_BUILDER(border_b, (float w), st().border_widths.bottom = w)
    UI_BUILDER(border_l, (float w), st().border_widths.left = w)
    UI_BUILDER(border_color, (Hsla c), st().border_color = c)
    UI_BUILDER(rounded, (float r), st().corner_radii = Corners::all(r))
    UI_BUILDER(corner_radii, (Corners c), st().corner_radii = c)
    UI_BUILDER(bg, (Hsla c), st().background = c)
    UI_BUILDER(shadow, (std::vector<BoxShadow> s), st().box_shadow = std::move(s))
    UI_BUILDER(object_fit, (ObjectFit f), st().object_fit = f)

    // --- position
    UI_BUILDER(relative, (), st().position = Position::Relative)
    // Placed by its insets inside the parent's padding box, out of the flow.
    UI_BUILDER(absolute, (), st().position = Position::Absolute)
    UI_BUILDER(top, (Length v), st().inset.top = v)
    UI_BUILDER(right, (Length v), st().inset.right = v)
    UI_BUILDER(bottom, (Length v), st().inset.bottom = v)
    UI_BUILDER(left, (Length v), st().inset.left = v)
    UI_BUILDER(inset, (Length v), st().inset = Edges<Length>::all(v))
    UI_BUILDER(inset_0, (), st().inset = Edges<Length>::all(Length(0.f)))

    // --- overflow
    UI_BUILDER(overflow_hidden, (), st().overflow_x = Overflow::Hidden;
               st().overflow_y = Overflow::Hidden)
    UI_BUILDER(overflow_x_hidden, (), st().overflow_x = Overflow::Hidden)
    UI_BUILDER(overflow_y_hidden, (), st().overflow_y = Overflow::Hidden)
    UI_BUILDER(overflow_y_scroll, (), st().overflow_y = Overflow::Scroll)
    UI_BUILDER(overflow_x_scroll, (), st().overflow_x = Overflow::Scroll)

    // --- pointer
    UI_BUILDER(cursor, (CursorStyle c), st().cursor = c)
    UI_BUILDER(cursor_pointer, (), st().cursor = CursorStyle::PointingHand)
    UI_BUILDER(cursor_text, (), st().cursor = CursorStyle::IBeam)
    UI_BUILDER(cursor_default, (), st().cursor = CursorStyle::Arrow)

    // --- text, inherited by descendants
    UI_BUILDER(font_family, (std::string f), st().text.font_family = std::move(f))
    UI_BUILDER(text_size, (float s), st().text.font_size = s)
    UI_BUILDER(font_weight, (float w), st().text.font_weight = w)
    UI_BUILDER(italic, (), st().text.font_style = FontStyle::Italic)
    UI_BUILDER(not_italic, (), st().text.font_style = FontStyle::Normal)
    UI_BUILDER(text_color, (Hsla c), st().text.color = c)
    // Pixels, or relative(f): f × the font size.
    UI_BUILDER(line_height, (Length l), st().text.line_height = l)
    UI_BUILDER(whitespace_nowrap, (), st().text.white_space = WhiteSpace::NoWrap)
    UI_BUILDER(whitespace_normal, (), st().text.white_space = WhiteSpace::Normal)
    UI_BUILDER(text_left, (), st().text.text_align = TextAlign::Left)
    UI_BUILDER(text_center, (), st().text.text_align = TextAlign::Center)
    UI_BUILDER(text_right, (), st().text.text_align = TextAlign::Right)

    // `f(D&&)` returns the builder, as a reference or by value: for conditional styling in a
    // chain. A builder returned by value is a temporary that ends with this call, so it is
    // moved back into this one, whose reference is what the chain goes on with.
    template <class F>
    D&& when(bool condition, F&& f) && {
        if (!condition) return std::move(self());
        using Result = std::invoke_result_t<F, D&&>;
        if constexpr (std::is_reference_v<Result>) {
            auto&& result = std::invoke(std::forward<F>(f), std::move(self()));
            if (&result != &self()) self() = std::move(result);
        } else {
            self() = std::invoke(std::forward<F>(f), std::move(self()));
        }
        return std::move(self());
    }

  protected:
    Style& st() { return static_cast<D*>(this)->style_ref(); }
    D& self() { return static_cast<D&>(*this); }
};

// The style methods over a Style owned elsewhere (hover refinements).
class StyleRef : public Styled<StyleRef> {
  public:
    explicit StyleRef(Style& s) : style_(&s) {}
    Style& style_ref() { return *style_; }

  private:
    Style* style_;
};

template <class D>
class Builder : public Styled<D> {
  public:
    explicit Builder(detail::ElementKind kind) : data_(std::make_unique<detail::ElementData>()) {
        data_->kind = kind;
    }
    Builder(Builder&&) noexcept = default;
    Builder& operator=(Builder&&) noexcept = default;

    AnyElement into_any() && { return AnyElement(std::move(data_)); }
    Style& style_ref() { return data_->style; }
    [[nodiscard]] detail::ElementData& data() { return *data_; }

    // --- identity
    // Keys the element's interaction and scroll state from frame to frame.
    UI_BUILDER(id, (std::string v), data_->id = std::move(v))
    // A label that tests can find the element by.
    UI_BUILDER(name, (std::string v), data_->name = std::move(v))

    // --- events. Pointer events reach the element under the pointer and then
    // its ancestors (innermost first) until one stops propagation; a click goes
    // to the innermost element with a click handler, when press and release
    // both happen on it.
    UI_BUILDER(on_click, (detail::Handler<ClickEvent> f),
               data_->ensure_handlers().click.push_back(std::move(f)))
    UI_BUILDER(on_mouse_down, (MouseButton b, detail::Handler<MouseDownEvent> f),
               data_->ensure_handlers().mouse_down.emplace_back(b, std::move(f)))
    UI_BUILDER(on_mouse_up, (MouseButton b, detail::Handler<MouseUpEvent> f),
               data_->ensure_handlers().mouse_up.emplace_back(b, std::move(f)))
    UI_BUILDER(on_mouse_move, (detail::Handler<MouseMoveEvent> f),
               data_->ensure_handlers().mouse_move.push_back(std::move(f)))
    UI_BUILDER(on_scroll_wheel, (detail::Handler<ScrollWheelEvent> f),
               data_->ensure_handlers().scroll_wheel.push_back(std::move(f)))
    // Keys reach the focused element and its ancestors up to the root.
    UI_BUILDER(on_key_down, (detail::Handler<KeyDownEvent> f),
               data_->ensure_handlers().key_down.push_back(std::move(f)))
    // Keys reach these listeners first, from the root down to the focused element, before any
    // on_key_down listener: a listener that stops propagation here takes the key from all others.
    UI_BUILDER(capture_key_down, (detail::Handler<KeyDownEvent> f),
               data_->ensure_handlers().key_down_capture.push_back(std::move(f)))
    // Called with true when the pointer enters the element, false when it leaves.
    UI_BUILDER(on_hover, (std::function<void(bool, Window&, App&)> f),
               data_->ensure_handlers().hover.push_back(std::move(f)))
    // Paint properties (background, border colour, text colour, cursor) while hovered.
    UI_BUILDER(hover, (std::function<void(StyleRef)> f), data_->hover_style = std::move(f))
    // The element receives keys while `handle` has the window's focus.
    UI_BUILDER(track_focus, (const FocusHandle& handle), data_->focus = handle)
    // Binds a scroll container's position to `handle`.
    UI_BUILDER(track_scroll, (const ScrollHandle& handle), data_->scroll = handle.state())

  protected:
    using Styled<D>::self;
    std::unique_ptr<detail::ElementData> data_;
};

template <class D>
class ParentBuilder : public Builder<D> {
  public:
    using Builder<D>::Builder;

    // Anything an AnyElement can be made of; an empty optional adds nothing.
    template <class E>
    D& child(E&& e) & {
        push(std::forward<E>(e));
        return self();
    }
    template <class E>
    D&& child(E&& e) && {
        push(std::forward<E>(e));
        return std::move(self());
    }
    UI_BUILDER(children, (std::vector<AnyElement> es),
               for (auto& e
                    : es) if (e) this->data_->children.push_back(std::move(e)))

  protected:
    using Builder<D>::self;

  private:
    template <class T>
    struct is_optional : std::false_type {};
    template <class T>
    struct is_optional<std::optional<T>> : std::true_type {};

    template <class E>
    void push(E&& e) {
        if constexpr (is_optional<std::decay_t<E>>::value) {
            if (e) push(std::move(*e));
        } else {
            AnyElement element(std::forward<E>(e));
            if (element) this->data_->children.push_back(std::move(element));
        }
    }
};

class Div : public ParentBuilder<Div> {
  public:
    Div() : ParentBuilder(detail::ElementKind::Div) {}
};

class Text : public Builder<Text> {
  public:
    explicit Text(std::string s) : Builder(detail::ElementKind::Text) {
        data_->text = std::move(s);
    }
};

class StyledText : public Builder<StyledText> {
  public:
    // Runs cover the text by byte length; sizes and line height are inherited.
    StyledText(std::string s, std::vector<TextRun> runs)
        : Builder(detail::ElementKind::StyledText) {
        data_->text = std::move(s);
        data_->runs = std::move(runs);
    }
};

class Svg : public Builder<Svg> {
  public:
    // Drawn as a mask in the inherited text colour (text_color tints it).
    explicit Svg(std::string path) : Builder(detail::ElementKind::Svg) {
        data_->text = std::move(path);
    }
};

class Img : public Builder<Img> {
  public:
    // The source is looked up in the asset source only; web addresses never load.
    explicit Img(std::string source) : Builder(detail::ElementKind::Img) {
        data_->text = std::move(source);
    }
};

class Canvas : public Builder<Canvas> {
    using D = Canvas;

  public:
    Canvas() : Builder(detail::ElementKind::Canvas) {}
    // The canvas paints the same pixels as in the previous frame while `key`, its bounds and its
    // clip are the same: it is then painted again only where something else changed. Without a
    // key a canvas is painted on every frame.
    UI_BUILDER(paint_key, (std::uint64_t key), data_->state.paint_key = key)
};

class Anchored : public ParentBuilder<Anchored> {
    using D = Anchored;

  public:
    Anchored() : ParentBuilder(detail::ElementKind::Anchored) {}
    UI_BUILDER(position, (Point p), data_->anchored.position = p)
    UI_BUILDER(anchor, (Corner c), data_->anchored.anchor = c)
    UI_BUILDER(offset, (Point p), data_->anchored.offset = p)
    // Moves the layer back inside the window when it would cross an edge.
    UI_BUILDER(snap_to_window, (), data_->anchored.snap_to_window = true)
};

#undef UI_BUILDER

[[nodiscard]] inline Div div() {
    return Div();
}
[[nodiscard]] inline Text text(std::string s) {
    return Text(std::move(s));
}
[[nodiscard]] inline StyledText styled_text(std::string s, std::vector<TextRun> runs) {
    return StyledText(std::move(s), std::move(runs));
}
[[nodiscard]] inline Svg svg(std::string path) {
    return Svg(std::move(path));
}
[[nodiscard]] inline Img img(std::string source) {
    return Img(std::move(source));
}
// A layer painted and hit-tested above the rest of the window: its children
// are placed so that their `anchor` corner sits at the position plus offset.
[[nodiscard]] inline Anchored anchored() {
    return Anchored();
}

// A canvas: `prepaint(Bounds, Window&, App&)` runs before any painting of the
// frame and may return a value that `paint(Bounds, Value&, Window&, App&)`
// receives; with a void prepaint, paint is `paint(Bounds, Window&, App&)`.
template <class P, class F>
[[nodiscard]] Canvas canvas(P prepaint, F paint) {
    Canvas c;
    using R = std::invoke_result_t<P&, Bounds, Window&, App&>;
    if constexpr (std::is_void_v<R>) {
        c.data().prepaint = std::move(prepaint);
        c.data().paint = std::move(paint);
    } else {
        auto slot = std::make_shared<std::optional<R>>();
        c.data().prepaint = [slot, prepaint = std::move(prepaint)](Bounds b, Window& w,
                                                                   App& cx) mutable {
            slot->emplace(prepaint(b, w, cx));
        };
        c.data().paint = [slot, paint = std::move(paint)](Bounds b, Window& w, App& cx) mutable {
            if (*slot) paint(b, **slot, w, cx);
        };
    }
    return c;
}

inline AnyElement::AnyElement(std::string s) : AnyElement(Text(std::move(s))) {}
inline AnyElement::AnyElement(std::string_view s) : AnyElement(Text(std::string(s))) {}
inline AnyElement::AnyElement(const char* s) : AnyElement(Text(std::string(s))) {}

}  // namespace ui

#include "ui/src/detail/window_state.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/damage.hpp"
#include "ui/src/detail/font_epoch.hpp"
#include "ui/src/detail/layout.hpp"
#include "ui/src/detail/paint.hpp"
#include "ui/src/detail/text_paint.hpp"
#include "ui/src/detail/text_system_impl.hpp"

namespace ui::detail {

namespace {

constexpr float kScrollLineHeight = 40;
constexpr float kInfiniteExtent = 1e7f;
constexpr std::uint64_t kRootTextFingerprint = 0x3c6ef372fe94f82bULL;

std::uint64_t mix_key(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0x100000001b3ULL;
}

std::uint64_t hash_text(std::string_view s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

bool has_text_refinement(const TextStyleRefinement& r) {
    return r.font_family || r.font_size || r.font_weight || r.font_style || r.color ||
           r.line_height || r.white_space || r.text_align;
}

bool is_scroll_container(const Style& s) {
    return s.overflow_x == Overflow::Scroll || s.overflow_y == Overflow::Scroll;
}

// Whether the element stops the pointer: what it draws, or listens to, does.
bool is_hit_target(const ElementData& n) {
    switch (n.kind) {
        case ElementKind::Text:
        case ElementKind::StyledText:
        case ElementKind::Svg:
        case ElementKind::Img:
        case ElementKind::Canvas:
            return true;
        case ElementKind::Anchored:
            return false;
        default:
            break;
    }
    const Style& s = n.style;
    if (n.handlers || n.hover_style || s.cursor || is_scroll_container(s)) return true;
    if (s.background && !s.background->is_transparent()) return true;
    const auto& b = s.border_widths;
    return !s.border_color.is_transparent() &&
           (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0);
}

Qt::CursorShape to_qt_cursor(CursorStyle c) {
    switch (c) {
        case CursorStyle::PointingHand:
            return Qt::PointingHandCursor;
        case CursorStyle::IBeam:
            return Qt::IBeamCursor;
        default:
            return Qt::ArrowCursor;
    }
}

Bounds padding_box(const ElementData& n) {
    const auto& b = n.style.border_widths;
    Bounds r = n.state.bounds;
    return {{r.origin.x + b.left, r.origin.y + b.top},
            {std::max(0.f, r.size.width - b.left - b.right),
             std::max(0.f, r.size.height - b.top - b.bottom)}};
}

}  // namespace

WindowState::WindowState(AppImpl& app, const WindowOptions& options) : app_(app) {
    Bounds b = options.bounds.value_or(Bounds{{0, 0}, {1024, 768}});
    origin = b.origin;
    viewport = b.size;
    min_size = options.min_size;
    if (options.titlebar) titlebar = *options.titlebar;
}

WindowState::~WindowState() {
    // Handlers of the last frame may own entities; drop them before the window.
    frame_.reset();
    input_handler_.reset();
    next_input_handler_.reset();
    if (qwindow_) qwindow_->destroy();
}

void WindowState::create_platform_window(bool show, bool focus) {
    qwindow_ = std::make_unique<QtWindow>(*this);
    if (titlebar.title) qwindow_->setTitle(QString::fromStdString(*titlebar.title));
    qwindow_->setPosition(static_cast<int>(std::lround(origin.x)),
                          static_cast<int>(std::lround(origin.y)));
    if (min_size) {
        qwindow_->setMinimumSize(QSize(static_cast<int>(std::ceil(min_size->width)),
                                       static_cast<int>(std::ceil(min_size->height))));
    }
    qwindow_->resize(std::max(1, static_cast<int>(std::ceil(viewport.width))),
                     std::max(1, static_cast<int>(std::ceil(viewport.height))));
    if (show) {
        qwindow_->show();
        if (focus) qwindow_->requestActivate();
    }
}

float WindowState::scale() const {
    if (!qwindow_) return 1.f;
    return static_cast<float>(qwindow_->devicePixelRatio());
}

void WindowState::refresh() {
    dirty_ = true;
    app_.schedule_draw();
}

// ---------------------------------------------------------------- frame

namespace {

// The previous frame's child of `old` that has `key`: usually the one at the same index.
const ElementData* previous_child(const ElementData* old, std::size_t index, std::uint64_t key) {
    if (!old) return nullptr;
    const auto& children = old->children;
    if (index < children.size() && children[index].data()->state.key == key)
        return children[index].data();
    for (const AnyElement& c : children) {
        if (c.data()->state.key == key) return c.data();
    }
    return nullptr;
}

}  // namespace

void WindowState::build(AnyElement& slot, const BuildContext& context) {
    std::uint64_t view_id = 0;
    while (slot.data()->kind == ElementKind::View) {
        AnyView view = *slot.data()->view;
        view_id = view.entity_id();
        App cx(&app_);
        AnyElement rendered = view.render(*window_, cx);
        slot = rendered ? std::move(rendered) : AnyElement(div());
    }
    ElementData& n = *slot.data();
    n.state.parent = context.parent;
    n.state.key = context.key;
    n.state.view_id = view_id;
    n.state.in_deferred_layer = context.deferred;
    const TextStyle* inherited = context.text_style;
    std::uint64_t text_fingerprint = context.text_style_fingerprint;
    if (has_text_refinement(n.style.text)) {
        frame_->styles.push_back(*inherited);
        frame_->styles.back().refine(n.style.text);
        inherited = &frame_->styles.back();
        text_fingerprint = text_refinement_fingerprint(text_fingerprint, n.style.text);
    }
    n.state.text_style = inherited;
    n.state.text_style_fingerprint = text_fingerprint;
    n.state.prior = context.previous;
    Fingerprint fingerprint = own_fingerprint(n);
    n.state.own_fingerprint = fingerprint.value();
    n.state.fingerprint = fingerprint.value();
    // A hidden element is neither laid out nor painted, nor are its children built.
    if (n.style.display == Display::None) return;
    frame_->order.push_back(&n);
    build_children(n, context, fingerprint);
    n.state.fingerprint = fingerprint.value();
    adopt_previous_measures(n, context.previous);
}

void WindowState::build_children(ElementData& n, const BuildContext& context,
                                 Fingerprint& fingerprint) {
    const bool deferred = context.deferred;
    bool defer_children = deferred || n.kind == ElementKind::Anchored;
    if (n.kind == ElementKind::Anchored) frame_->anchored.push_back(&n);
    fingerprint.add(static_cast<std::uint64_t>(n.children.size()));
    // Children with an id are keyed by it (and by how many earlier siblings
    // share it), the others by their position.
    std::vector<std::pair<std::string_view, int>> seen;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        AnyElement& child = n.children[i];
        std::uint64_t child_key;
        const std::string& id = child.data()->id;
        if (id.empty()) {
            child_key = mix_key(mix_key(context.key, 0x51), i);
        } else {
            int dup = 0;
            auto it = std::find_if(seen.begin(), seen.end(),
                                   [&](const auto& p) { return p.first == id; });
            if (it == seen.end()) {
                seen.emplace_back(id, 1);
            } else {
                dup = it->second++;
            }
            child_key = mix_key(mix_key(mix_key(context.key, 0x1d), hash_text(id)),
                                static_cast<std::uint64_t>(dup));
        }
        BuildContext inner{
            &n,        n.state.text_style, n.state.text_style_fingerprint,
            child_key, defer_children,     previous_child(context.previous, i, child_key)};
        if (defer_children && !deferred) {
            // Anchored layers are painted after the page: build them into a later pass.
            std::size_t before = frame_->order.size();
            build(child, inner);
            std::vector<ElementData*> layer(
                frame_->order.begin() + static_cast<std::ptrdiff_t>(before), frame_->order.end());
            frame_->order.resize(before);
            deferred_order_.insert(deferred_order_.end(), layer.begin(), layer.end());
        } else {
            build(child, inner);
        }
        fingerprint.add(child.data()->state.fingerprint);
    }
}

// An element like the one at its place in the previous frame measures as that one did: it
// starts with its measurements and its layout.
void WindowState::adopt_previous_measures(ElementData& n, const ElementData* previous) {
    if (!previous || previous->state.fingerprint != n.state.fingerprint) return;
    n.state.previous = previous;
    const NodeState& before = previous->state;
    const std::size_t used = std::min<std::size_t>(before.measure_next, before.measures.size());
    std::copy_n(before.measures.begin(), used, n.state.measures.begin());
    n.state.measure_next = before.measure_next;
}

void WindowState::place(ElementData& n, Point parent_origin, Bounds clip) {
    n.state.bounds = {parent_origin + n.state.offset, n.state.size};
    n.state.clip = clip;
    if (n.style.display == Display::None) return;
    if (n.kind == ElementKind::Anchored) {
        place_anchored(n, n.state.bounds.origin);
        return;
    }
    Bounds child_clip = clip;
    bool clip_x = n.style.overflow_x != Overflow::Visible,
         clip_y = n.style.overflow_y != Overflow::Visible;
    Bounds pb = padding_box(n);
    if (clip_x || clip_y) {
        Bounds limit{
            {clip_x ? pb.origin.x : -kInfiniteExtent, clip_y ? pb.origin.y : -kInfiniteExtent},
            {clip_x ? pb.size.width : 2 * kInfiniteExtent,
             clip_y ? pb.size.height : 2 * kInfiniteExtent}};
        child_clip = clip.intersect(limit);
    }
    Point scroll{};
    if (is_scroll_container(n.style)) {
        Size max{std::max(0.f, n.state.content_size.width - pb.size.width),
                 std::max(0.f, n.state.content_size.height - pb.size.height)};
        if (n.style.overflow_x != Overflow::Scroll) max.width = 0;
        if (n.style.overflow_y != Overflow::Scroll) max.height = 0;
        Point offset = n.scroll ? n.scroll->offset : scroll_offsets_[n.state.key];
        offset.x = std::clamp(offset.x, -max.width, 0.f);
        offset.y = std::clamp(offset.y, -max.height, 0.f);
        if (n.scroll) {
            n.scroll->offset = offset;
            n.scroll->max_offset = max;
            n.scroll->bounds = n.state.bounds;
            n.scroll->content_size = n.state.content_size;
        } else {
            scroll_offsets_[n.state.key] = offset;
        }
        scroll = offset;
    }
    n.state.scroll_offset = scroll;
    Point child_origin = n.state.bounds.origin + scroll;
    for (auto& c : n.children) place(*c.data(), child_origin, child_clip);
}

void WindowState::place_anchored(ElementData& n, Point flow_position) {
    const auto& o = n.anchored;
    Point at = (o.position ? *o.position : flow_position) + o.offset;
    Size s = n.state.content_size;
    Point origin = at;
    if (o.anchor == Corner::TopRight || o.anchor == Corner::BottomRight) origin.x -= s.width;
    if (o.anchor == Corner::BottomLeft || o.anchor == Corner::BottomRight) origin.y -= s.height;
    if (o.snap_to_window) {
        origin.x = std::clamp(origin.x, 0.f, std::max(0.f, viewport.width - s.width));
        origin.y = std::clamp(origin.y, 0.f, std::max(0.f, viewport.height - s.height));
    }
    n.state.bounds = {origin, s};
    Bounds window_clip{{0, 0}, viewport};
    for (auto& c : n.children) place(*c.data(), origin, window_clip);
}

void WindowState::draw() {
    if (!root_view || !window_) return;
    dirty_ = false;
    App cx(&app_);
    app_.begin_update();
    WindowState* previous_drawing = app_.drawing_window;
    app_.drawing_window = this;
    accessed_next_.clear();

    std::unique_ptr<Frame> old = build_frame();
    layout_frame();
    carry_hover_over();
    next_input_handler_.reset();
    next_input_focus_ = {};
    prepaint_frame(cx);
    const std::optional<QRegion> damage = damaged_since(old.get());
    paint_frame(damage);
    if (check_partial_frames_ && damage) check_against_whole_frame();

    bool had_handler = static_cast<bool>(input_handler_);
    input_handler_ = std::move(next_input_handler_);
    input_focus_ = next_input_focus_;
    accessed_ = accessed_next_;
    app_.drawing_window = previous_drawing;
    ++frames_drawn_;
    app_.text().end_frame();
    app_.release_retired_text();
    app_.end_update();
    update_cursor();
    present_frame(damage, had_handler);
    // The previous frame's elements are let go once this frame is on the screen.
    old.reset();
}

std::unique_ptr<Frame> WindowState::build_frame() {
    std::unique_ptr<Frame> old = std::move(frame_);
    frame_ = std::make_unique<Frame>();
    frame_->styles.emplace_back();
    deferred_order_.clear();
    frame_->root = AnyElement(*root_view);
    // Layouts of the previous frame hold while the fonts they were measured in do.
    const std::uint64_t fonts = font_epoch();
    const ElementData* previous_root = old && fonts == fonts_measured_ ? old->root.data() : nullptr;
    fonts_measured_ = fonts;
    build(frame_->root, BuildContext{nullptr, &frame_->styles.front(), kRootTextFingerprint, 0x9e37,
                                     false, previous_root});
    frame_->order.insert(frame_->order.end(), deferred_order_.begin(), deferred_order_.end());
    deferred_order_.clear();
    // Only an element of this frame holds the focus: a handle whose element is not drawn
    // would take keys that nothing on screen receives.
    if (focused && !focused_element()) focused = {};
    // Pixels painted in other fonts say nothing about this frame's.
    if (!previous_root) whole_next_ = true;
    return old;
}

void WindowState::layout_frame() {
    LayoutEngine engine(app_, app_.text());
    engine.layout_root(*frame_->root.data(), viewport);
    place(*frame_->root.data(), {0, 0}, Bounds{{0, 0}, viewport});
    // The previous frame goes once this one is painted: nothing may point into it after that.
    for (ElementData* n : frame_->order) n->state.previous = nullptr;
}

// Interaction state carries over to elements with the same key.
void WindowState::carry_hover_over() {
    std::unordered_map<std::uint64_t, bool> hover_states;
    for (ElementData* n : frame_->order) {
        if (n->handlers && !n->handlers->hover.empty()) {
            auto it = hover_states_.find(n->state.key);
            hover_states[n->state.key] = it != hover_states_.end() && it->second;
        }
    }
    hover_states_ = std::move(hover_states);
    if (mouse) {
        for (ElementData* n : hit_chain(*mouse)) n->state.hovered = true;
    }
    hover_styled_.clear();
    for (ElementData* n : frame_->order) {
        if (n->state.hovered && n->hover_style) hover_styled_.insert(n->state.key);
    }
}

void WindowState::prepaint_frame(App& cx) {
    for (ElementData* n : frame_->order) {
        if (n->kind == ElementKind::Canvas && n->prepaint) {
            prepainting_ = n;
            n->prepaint(n->state.bounds, *window_, cx);
        }
    }
    prepainting_ = nullptr;
}

void WindowState::set_paint_key(std::uint64_t key) {
    if (prepainting_) prepainting_->state.paint_key = key;
}

std::optional<QRegion> WindowState::damaged_since(const Frame* old) {
    const float s = scale();
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(viewport.width * s))),
                       std::max(1, static_cast<int>(std::ceil(viewport.height * s))));
    if (buffer_.size() != pixels || buffer_.devicePixelRatio() != s) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffer_.setDevicePixelRatio(s);
        whole_next_ = true;
    }
    // At a fractional scale an area in points does not cover whole pixels.
    const bool whole = whole_next_ || !old || !partial_frames_ || s != std::round(s);
    whole_next_ = false;
    if (whole) return std::nullopt;
    QRegion area = damaged_area(*frame_->root.data(), [this](const ElementData& n) {
        return static_cast<const void*>(app_.image(n.text));
    });
    area &= QRect(0, 0, static_cast<int>(std::ceil(viewport.width)),
                  static_cast<int>(std::ceil(viewport.height)));
    return area;
}

void WindowState::paint_frame(const std::optional<QRegion>& area) {
    // Where most of the window changed, painting it all costs less than clipping to the parts.
    const QRect box = area ? area->boundingRect() : QRect();
    const bool most = area && static_cast<double>(box.width()) * box.height() >
                                  0.6 * static_cast<double>(viewport.width) * viewport.height;
    damage_ = area && !most ? &*area : nullptr;
    if (!damage_) buffer_.fill(Qt::white);
    QPainter painter(&buffer_);
    painter_ = &painter;
    if (damage_) {
        painter.setClipRegion(*damage_);
        painter.fillRect(box, Qt::white);
    }
    paint_tree(*frame_->root.data(), nullptr);
    for (ElementData* a : frame_->anchored) {
        for (auto& c : a->children) paint_tree(*c.data(), nullptr);
    }
    damage_ = nullptr;
    painter_ = nullptr;
}

void WindowState::check_against_whole_frame() {
    const QImage partial = buffer_.copy();
    paint_frame(std::nullopt);
    if (partial != buffer_) ++partial_frame_mismatches_;
}

void WindowState::present_frame(const std::optional<QRegion>& damage, bool had_handler) {
    if (!qwindow_) return;
    qwindow_->present(buffer_, damage);
    if (QGuiApplication::focusWindow() == qwindow_.get() && (had_handler || input_handler_)) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle |
                                               Qt::ImCursorPosition | Qt::ImAnchorPosition |
                                               Qt::ImSurroundingText);
    }
}

void WindowState::paint_tree(ElementData& n, const Hsla* text_color_override) {
    if (n.style.display == Display::None || n.kind == ElementKind::Anchored) return;
    const Style* style = &n.style;
    // Only a hovered element with hover looks needs a style of its own for this frame.
    std::optional<Style> hovered;
    n.state.painted_hovered = n.state.hovered && n.hover_style;
    if (n.state.painted_hovered) {
        hovered.emplace(n.style);
        n.hover_style(StyleRef(*hovered));
        style = &*hovered;
    }
    Hsla own_override;
    if (n.style.text.color) text_color_override = nullptr;
    if (style != &n.style && style->text.color && style->text.color != n.style.text.color) {
        own_override = *style->text.color;
        text_color_override = &own_override;
    }
    if (!damage_ || !paints_only_when_damaged(n) || damage_->intersects(paint_extent(n)))
        paint_node(n, *style, text_color_override);
    if (n.children.empty()) return;
    bool clip = style->overflow_x != Overflow::Visible || style->overflow_y != Overflow::Visible;
    if (clip) {
        painter_->save();
        painter_->setClipRect(to_qrect(n.state.clip.intersect(padding_box(n))), Qt::IntersectClip);
    }
    for (auto& c : n.children) paint_tree(*c.data(), text_color_override);
    if (clip) painter_->restore();
}

namespace {

// A text element's lines inside its clip, in its runs (a plain text's one run in `color`).
void paint_text_element(QPainter& p, const ElementData& n, Hsla color) {
    TextRun single;
    std::span<const TextRun> runs = n.runs;
    if (n.kind == ElementKind::Text) {
        single.len = n.text.size();
        single.color = color;
        runs = std::span<const TextRun>(&single, 1);
    }
    const TextStyle& ts = *n.state.text_style;
    paint_text_lines(p, *n.state.text, n.state.bounds, n.state.clip, ts.line_height_px(),
                     ts.text_align, runs);
}

}  // namespace

Bounds WindowState::painted_part(const Bounds& clip) const {
    if (!damage_) return clip;
    const QRect box = damage_->boundingRect();
    return clip.intersect({{static_cast<float>(box.left()), static_cast<float>(box.top())},
                           {static_cast<float>(box.width()), static_cast<float>(box.height())}});
}

void WindowState::paint_node(ElementData& n, const Style& style, const Hsla* text_color_override) {
    QPainter& p = *painter_;
    const Bounds& b = n.state.bounds;
    for (const auto& shadow : style.box_shadow) paint_shadow(p, b, style.corner_radii, shadow);
    if ((style.background && !style.background->is_transparent()) ||
        !style.border_color.is_transparent()) {
        paint_quad(p, Quad{b, style.corner_radii, style.background.value_or(transparent_black()),
                           style.border_widths, style.border_color});
    }
    bool clip_content =
        (style.overflow_x != Overflow::Visible || style.overflow_y != Overflow::Visible) &&
        n.kind != ElementKind::Div;
    if (clip_content) {
        p.save();
        p.setClipRect(to_qrect(n.state.clip.intersect(b)), Qt::IntersectClip);
    }
    App cx(&app_);
    const TextStyle& ts = *n.state.text_style;
    Hsla color = text_color_override ? *text_color_override : ts.color;
    switch (n.kind) {
        case ElementKind::Text:
        case ElementKind::StyledText:
            if (n.state.text) paint_text_element(p, n, color);
            break;
        case ElementKind::Svg:
            window_->paint_svg(b, n.text, color);
            break;
        case ElementKind::Img:
            if (const QImage* image = app_.image(n.text))
                paint_image(p, *image, b, style.corner_radii, style.object_fit);
            break;
        case ElementKind::Canvas:
            if (n.paint) {
                p.save();
                n.paint(b, *window_, cx);
                p.restore();
            }
            break;
        default:
            break;
    }
    if (clip_content) p.restore();
}

void WindowState::set_next_input_handler(const FocusHandle& focus,
                                         std::unique_ptr<InputHandler> handler) {
    if (!painter_ && !prepainting_) return;
    if (!focus || !(focus == focused)) return;
    next_input_handler_ = std::move(handler);
    next_input_focus_ = focus;
}

// ---------------------------------------------------------------- hit testing

ElementData* WindowState::hit_test(Point p) const {
    if (!frame_) return nullptr;
    for (auto it = frame_->order.rbegin(); it != frame_->order.rend(); ++it) {
        ElementData* n = *it;
        if (!n->state.bounds.contains(p) || !n->state.clip.contains(p)) continue;
        if (is_hit_target(*n)) return n;
    }
    return nullptr;
}

std::vector<ElementData*> WindowState::hit_chain(Point p) const {
    std::vector<ElementData*> chain;
    for (ElementData* n = hit_test(p); n; n = n->state.parent) chain.push_back(n);
    return chain;
}

ElementData* WindowState::focused_element() const {
    if (!frame_ || !focused) return nullptr;
    for (ElementData* n : frame_->order) {
        if (n->focus && n->focus == focused) return n;
    }
    return nullptr;
}

std::vector<ElementData*> WindowState::focus_chain() const {
    std::vector<ElementData*> chain;
    if (!frame_) return chain;
    ElementData* target = focused_element();
    if (!target) {
        chain.push_back(frame_->root.data());
        return chain;
    }
    for (ElementData* n = target; n; n = n->state.parent) chain.push_back(n);
    return chain;
}

// ---------------------------------------------------------------- dispatch

void WindowState::begin_dispatch() {
    propagation_stopped = false;
    default_prevented = false;
}

int WindowState::count_click(MouseButton button, Point position) {
    auto now = app_.executor().now();
    auto interval =
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    float distance = static_cast<float>(QGuiApplication::styleHints()->mouseDoubleClickDistance());
    if (distance <= 0) distance = 4;
    int count = 1;
    if (last_press_ && last_press_->button == button && now - last_press_->at <= interval &&
        std::abs(position.x - last_press_->position.x) <= distance &&
        std::abs(position.y - last_press_->position.y) <= distance) {
        count = last_press_->count + 1;
    }
    last_press_ = LastPress{now, position, button, count};
    return count;
}

namespace {

// The element a click goes to: the innermost one under the pointer with a click handler.
ElementData* click_target(const std::vector<ElementData*>& chain) {
    for (ElementData* n : chain) {
        if (n->handlers && !n->handlers->click.empty()) return n;
    }
    return nullptr;
}

// Runs one entry of a handler list; an entry bound to a button hears only that button's events.
template <class Event, class Entry>
void offer(const Entry& entry, const Event& event, Window& window, App& cx) {
    if constexpr (requires { entry.first; }) {
        if (entry.first == event.button) entry.second(event, window, cx);
    } else {
        entry(event, window, cx);
    }
}

bool nothing_after(ElementData&) {
    return false;
}

}  // namespace

template <class Event, class Entry, class AfterElement>
void WindowState::dispatch_along(const std::vector<ElementData*>& chain,
                                 std::vector<Entry> Handlers::*list, const Event& event, App& cx,
                                 AfterElement after_element) {
    begin_dispatch();
    for (ElementData* n : chain) {
        if (n->handlers) {
            for (const Entry& entry : (*n->handlers).*list) {
                offer(entry, event, *window_, cx);
                if (propagation_stopped) return;
            }
        }
        if (after_element(*n)) return;
    }
}

void WindowState::on_mouse_down(MouseButton button, Point position, Modifiers mods) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse = position;
    modifiers = mods;
    MouseDownEvent ev{button, position, mods, count_click(button, position)};
    auto chain = hit_chain(position);
    dispatch_along(chain, &Handlers::mouse_down, ev, cx, nothing_after);
    auto& pending = pending_click_[static_cast<int>(button)];
    pending.reset();
    if (ElementData* target = click_target(chain)) pending = PendingClick{target->state.key, ev};
}

void WindowState::on_mouse_up(MouseButton button, Point position, Modifiers mods) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse = position;
    modifiers = mods;
    int count = last_press_ ? last_press_->count : 1;
    MouseUpEvent ev{button, position, mods, count};
    auto chain = hit_chain(position);
    dispatch_along(chain, &Handlers::mouse_up, ev, cx, nothing_after);
    auto pending = pending_click_[static_cast<int>(button)];
    pending_click_[static_cast<int>(button)].reset();
    if (!pending) return;
    ElementData* target = click_target(chain);
    if (target == nullptr || target->state.key != pending->key) return;
    ClickEvent click{pending->down, ev};
    begin_dispatch();
    // A handler may not outlive its own frame, but the frame stays until the next draw, which
    // happens after this dispatch.
    for (auto& f : target->handlers->click) f(click, *window_, cx);
}

void WindowState::on_mouse_move(Point position, Modifiers mods, std::uint8_t buttons) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse = position;
    modifiers = mods;
    std::optional<MouseButton> pressed;
    for (MouseButton b : {MouseButton::Middle, MouseButton::Right, MouseButton::Left}) {
        if (buttons & button_bit(b)) pressed = b;
    }
    MouseMoveEvent ev{position, pressed, mods, buttons};
    dispatch_along(hit_chain(position), &Handlers::mouse_move, ev, cx, nothing_after);
    update_hover(true);
    update_cursor();
}

void WindowState::on_mouse_leave() {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse.reset();
    update_hover(true);
}

void WindowState::update_hover(bool dispatch) {
    std::vector<ElementData*> chain;
    if (mouse) chain = hit_chain(*mouse);
    std::unordered_set<std::uint64_t> in_chain;
    for (ElementData* n : chain) in_chain.insert(n->state.key);
    std::vector<std::pair<ElementData*, bool>> changes;
    std::unordered_set<std::uint64_t> styled;
    for (ElementData* n : frame_->order) {
        bool now = in_chain.contains(n->state.key);
        n->state.hovered = now;
        if (now && n->hover_style) styled.insert(n->state.key);
        if (!n->handlers || n->handlers->hover.empty()) continue;
        bool& was = hover_states_[n->state.key];
        if (was != now) {
            was = now;
            changes.emplace_back(n, now);
        }
    }
    if (styled != hover_styled_) {
        hover_styled_ = std::move(styled);
        refresh();
    }
    if (!dispatch) return;
    App cx(&app_);
    // Leaving comes before entering.
    std::stable_partition(changes.begin(), changes.end(), [](const auto& c) { return !c.second; });
    for (auto& [n, entered] : changes) {
        for (auto& f : n->handlers->hover) f(entered, *window_, cx);
    }
}

void WindowState::update_cursor() {
    CursorStyle wanted = CursorStyle::Arrow;
    if (mouse && frame_) {
        for (ElementData* n : hit_chain(*mouse)) {
            std::optional<CursorStyle> c = n->style.cursor;
            if (n->state.hovered && n->hover_style) {
                Style s = n->style;
                n->hover_style(StyleRef(s));
                if (s.cursor) c = s.cursor;
            }
            if (c) {
                wanted = *c;
                break;
            }
        }
    }
    if (wanted == cursor_) return;
    cursor_ = wanted;
    if (qwindow_) qwindow_->setCursor(QCursor(to_qt_cursor(wanted)));
}

void WindowState::on_scroll(Point position, ScrollDelta delta, Modifiers mods) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse = position;
    modifiers = mods;
    ScrollWheelEvent ev{position, delta, mods};
    // What no handler stops scrolls the innermost container that can still move. With Shift a
    // wheel that turns only one way scrolls sideways, as in a browser.
    Point d = delta.pixel_delta(kScrollLineHeight);
    if (mods.shift && d.x == 0) std::swap(d.x, d.y);
    dispatch_along(hit_chain(position), &Handlers::scroll_wheel, ev, cx,
                   [&](ElementData& n) { return scroll_by(n, d); });
}

bool WindowState::scroll_by(ElementData& n, Point d) {
    if (!is_scroll_container(n.style)) return false;
    Point offset = n.scroll ? n.scroll->offset : scroll_offsets_[n.state.key];
    Size max = n.scroll ? n.scroll->max_offset : Size{};
    if (!n.scroll) {
        Bounds pb = padding_box(n);
        max = {std::max(0.f, n.state.content_size.width - pb.size.width),
               std::max(0.f, n.state.content_size.height - pb.size.height)};
    }
    Point next = offset;
    if (n.style.overflow_y == Overflow::Scroll)
        next.y = std::clamp(offset.y + d.y, -max.height, 0.f);
    if (n.style.overflow_x == Overflow::Scroll)
        next.x = std::clamp(offset.x + d.x, -max.width, 0.f);
    if (next == offset) return false;
    if (n.scroll) {
        n.scroll->offset = next;
    } else {
        scroll_offsets_[n.state.key] = next;
    }
    refresh();
    return true;
}

void WindowState::on_key_down(const KeyDownEvent& event) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    modifiers = event.keystroke.modifiers;
    const std::vector<ElementData*> chain = focus_chain();
    // A key taken in the capture phase reaches no other listener and types nothing.
    if (capture_key(chain, event, cx)) return;
    const bool prevented = default_prevented;
    dispatch_along(chain, &Handlers::key_down, event, cx, nothing_after);
    default_prevented = default_prevented || prevented;
    // Text of a key that no handler took goes to the text-input handler.
    const Modifiers& m = event.keystroke.modifiers;
    if (!default_prevented && event.keystroke.key_char && !m.control && !m.alt && !m.platform &&
        input_handler_ && input_focus_ == focused) {
        input_handler_->replace_text_in_range(std::nullopt, *event.keystroke.key_char, *window_,
                                              cx);
    }
}

bool WindowState::capture_key(const std::vector<ElementData*>& chain, const KeyDownEvent& event,
                              App& cx) {
    begin_dispatch();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->handlers) continue;
        for (const auto& f : (*it)->handlers->key_down_capture) {
            f(event, *window_, cx);
            if (propagation_stopped) return true;
        }
    }
    return false;
}

void WindowState::on_input_method(const QInputMethodEvent& event) {
    if (!input_handler_ || !(input_focus_ == focused)) return;
    App cx(&app_);
    UpdateScope scope(cx);
    InputHandler& h = *input_handler_;
    std::string commit = event.commitString().toStdString();
    std::string preedit = event.preeditString().toStdString();
    auto marked = h.marked_text_range(*window_, cx);
    if (!event.commitString().isEmpty()) {
        std::optional<Utf16Range> range;
        if (event.replacementLength() != 0 || event.replacementStart() != 0) {
            // Qt counts the replacement from the caret (the composition's start while composing).
            std::size_t base = 0;
            if (marked) {
                base = marked->start;
            } else if (auto sel = h.selected_text_range(*window_, cx)) {
                base = sel->reversed ? sel->range.start : sel->range.end;
            }
            long start = static_cast<long>(base) + event.replacementStart();
            if (start < 0) start = 0;
            range = Utf16Range{static_cast<std::size_t>(start),
                               static_cast<std::size_t>(start + event.replacementLength())};
            if (marked) range->end = std::max(range->end, marked->end);
        }
        h.replace_text_in_range(range, commit, *window_, cx);
        marked.reset();
    }
    if (!event.preeditString().isEmpty()) {
        std::optional<Utf16Range> selection;
        for (const auto& a : event.attributes()) {
            if (a.type == QInputMethodEvent::Cursor) {
                std::size_t c = static_cast<std::size_t>(std::max(0, a.start));
                selection = Utf16Range{c, c};
            } else if (a.type == QInputMethodEvent::Selection && a.length != 0) {
                int s = std::min(a.start, a.start + a.length),
                    e = std::max(a.start, a.start + a.length);
                selection = Utf16Range{static_cast<std::size_t>(std::max(0, s)),
                                       static_cast<std::size_t>(std::max(0, e))};
            }
        }
        h.replace_and_mark_text_in_range(std::nullopt, preedit, selection, *window_, cx);
    } else if (event.commitString().isEmpty() && marked) {
        // An empty event ends the composition without text.
        h.replace_and_mark_text_in_range(std::nullopt, "", std::nullopt, *window_, cx);
    }
}

void WindowState::on_input_method_query(QInputMethodQueryEvent& event) {
    App cx(&app_);
    UpdateScope scope(cx);
    InputHandler* h = input_handler_ && input_focus_ == focused ? input_handler_.get() : nullptr;
    Qt::InputMethodQueries queries = event.queries();
    auto selection = h ? h->selected_text_range(*window_, cx) : std::nullopt;
    Utf16Range sel = selection ? selection->range : Utf16Range{};
    std::size_t cursor = selection && selection->reversed ? sel.start : sel.end;
    std::size_t anchor = selection && selection->reversed ? sel.end : sel.start;
    // Surrounding text: a window of the text around the selection.
    std::size_t around_start = sel.start > 512 ? sel.start - 512 : 0;
    std::optional<Utf16Range> adjusted;
    std::string around;
    if (h && (queries & (Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                         Qt::ImTextBeforeCursor | Qt::ImTextAfterCursor))) {
        around =
            h->text_for_range({around_start, sel.end + 512}, adjusted, *window_, cx).value_or("");
        if (adjusted) around_start = adjusted->start;
    }
    QString qaround = QString::fromStdString(around);
    for (unsigned bit = 1; bit <= static_cast<unsigned>(Qt::ImInputItemClipRectangle); bit <<= 1) {
        auto q = static_cast<Qt::InputMethodQuery>(bit);
        if (!(queries & q)) continue;
        switch (q) {
            case Qt::ImEnabled:
                event.setValue(q, h != nullptr);
                break;
            case Qt::ImHints:
                event.setValue(q, static_cast<int>(Qt::ImhMultiLine));
                break;
            case Qt::ImCursorRectangle: {
                Bounds r{};
                if (h) {
                    if (auto b = h->bounds_for_range(Utf16Range{cursor, cursor}, *window_, cx))
                        r = *b;
                }
                event.setValue(q, QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
                break;
            }
            case Qt::ImSurroundingText:
                event.setValue(q, qaround);
                break;
            case Qt::ImCursorPosition:
                event.setValue(q, static_cast<int>(cursor - std::min(cursor, around_start)));
                break;
            case Qt::ImAnchorPosition:
                event.setValue(q, static_cast<int>(anchor - std::min(anchor, around_start)));
                break;
            case Qt::ImAbsolutePosition:
                event.setValue(q, static_cast<int>(cursor));
                break;
            case Qt::ImCurrentSelection: {
                std::string text;
                if (h && sel.end > sel.start) {
                    std::optional<Utf16Range> a;
                    text = h->text_for_range(sel, a, *window_, cx).value_or("");
                }
                event.setValue(q, QString::fromStdString(text));
                break;
            }
            case Qt::ImTextBeforeCursor:
                event.setValue(
                    q,
                    qaround.left(static_cast<qsizetype>(cursor - std::min(cursor, around_start))));
                break;
            case Qt::ImTextAfterCursor:
                event.setValue(
                    q,
                    qaround.mid(static_cast<qsizetype>(cursor - std::min(cursor, around_start))));
                break;
            default:
                break;
        }
    }
    event.accept();
}

void WindowState::on_resize(int width, int height) {
    // Keep the fractional size asked for while the platform's whole-pixel size matches it.
    int w = static_cast<int>(std::ceil(viewport.width)),
        h = static_cast<int>(std::ceil(viewport.height));
    if (width == w && height == h) return;
    viewport = {static_cast<float>(width), static_cast<float>(height)};
    refresh();
}

void WindowState::on_close() {
    // The window is inside its own event handler: let go of it afterwards.
    AppImpl* app = &app_;
    Window* w = window_;
    app_.executor().post([app, w] { app->close_window(w); });
}

}  // namespace ui::detail

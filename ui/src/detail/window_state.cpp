/*
 * Turns a window's root view into a frame and puts it on screen. Each draw runs the same phases in
 * order. The view is built into an element tree with keys, inherited text styles and fingerprints,
 * and elements that match the previous frame take over its measurements. The tree is then laid
 * out, and placed into bounds, clips and scroll offsets. Hover state is carried over by key,
 * canvases prepaint, and the damage against the previous frame is worked out. The tree is painted
 * into `buffer_`, whole or clipped to that damage, and handed to the Qt window. The old frame is
 * kept alive until the new one is presented.
 */
#include "ui/src/detail/window_state.hpp"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/damage.hpp"
#include "ui/src/detail/font_epoch.hpp"
#include "ui/src/detail/layout.hpp"
#include "ui/src/detail/paint.hpp"
#include "ui/src/detail/scroll_anchor.hpp"
#include "ui/src/detail/text_paint.hpp"
#include "ui/src/detail/text_system_impl.hpp"

namespace ui::detail {

namespace {

// Half the span given to an axis that does not clip: a non-clipping axis runs from -1e7 to +1e7
// points, so intersecting with it leaves that axis of the parent clip as it was.
constexpr float kInfiniteExtent = 1e7f;
// Text-style fingerprint at the root. An element with no text refinement passes its parent's
// fingerprint down unchanged.
constexpr std::uint64_t kRootTextFingerprint = 0x3c6ef372fe94f82bULL;

// Folds `v` into `h`; the result depends on argument order. Child keys come from nesting calls
// over the parent key, a tag and an index or id hash.
std::uint64_t mix_key(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0x100000001b3ULL;
}

// Hashes an id byte by byte, so a child with an id keeps its key wherever it moves among its
// siblings.
std::uint64_t hash_text(std::string_view s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// True when the element sets any text property; only then does build give it a TextStyle of its
// own.
bool has_text_refinement(const TextStyleRefinement& r) {
    return r.font_family || r.font_size || r.font_weight || r.font_style || r.color ||
           r.line_height || r.white_space || r.text_align;
}

}  // namespace

// One scrolling axis is enough; place then zeroes the scroll range of the other axis.
bool is_scroll_container(const Style& s) {
    return s.overflow_x == Overflow::Scroll || s.overflow_y == Overflow::Scroll;
}

// Shrinks the bounds by the border widths and clamps sizes at zero. A 100-wide box with 10-point
// side borders gives 80; with 60-point borders it gives 0, not -20.
Bounds padding_box(const ElementData& n) {
    const auto& b = n.style.border_widths;
    Bounds r = n.state.bounds;
    return {{r.origin.x + b.left, r.origin.y + b.top},
            {std::max(0.f, r.size.width - b.left - b.right),
             std::max(0.f, r.size.height - b.top - b.bottom)}};
}

// Without given bounds the window is 1024x768 at (0, 0), in points. No Qt window exists until
// create_platform_window.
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

// Position is rounded to the nearest pixel. Sizes are rounded up and kept at least 1, so a
// 0.4-point-wide viewport still gives a 1-pixel window.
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

// Before the Qt window exists the scale is 1, so device_size still works.
float WindowState::scale() const {
    if (!qwindow_) return 1.f;
    return static_cast<float>(qwindow_->devicePixelRatio());
}

// Only marks the window dirty and asks the app for a draw; nothing is built here.
void WindowState::refresh() {
    dirty_ = true;
    app_.schedule_draw();
}

// ---------------------------------------------------------------- frame

namespace {

// Sums the areas of the region's rectangles, which a QRegion keeps from overlapping, for
// paint_frame's 60% test.
double covered_area(const QRegion& region) {
    double area = 0;
    for (const QRect& r : region) area += static_cast<double>(r.width()) * r.height();
    return area;
}

// The previous frame's child of `old` that has `key`: usually the one at the same index.
const ElementData* previous_child(const ElementData* old, std::size_t index, std::uint64_t key) {
    // No previous frame means no match. The child at the same index is tried first, then every
    // child, so a keyed child that moved still finds its predecessor.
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

// Expands views until a non-view element remains; a view that renders nothing becomes an empty
// div. `view_id` ends as the id of the last view expanded.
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
    // The refined style is appended to `frame_->styles`. A deque keeps earlier elements in place
    // on push_back, so the pointers held by children stay valid.
    if (has_text_refinement(n.style.text)) {
        frame_->styles.push_back(*inherited);
        frame_->styles.back().refine(n.style.text);
        inherited = &frame_->styles.back();
        text_fingerprint = text_refinement_fingerprint(text_fingerprint, n.style.text);
    }
    n.state.text_style = inherited;
    n.state.text_style_fingerprint = text_fingerprint;
    n.state.prior = context.previous;
    // The fingerprint first covers the element alone. It is stored here so that a hidden element,
    // which returns below, still has one.
    Fingerprint fingerprint = own_fingerprint(n);
    n.state.own_fingerprint = fingerprint.value();
    n.state.fingerprint = fingerprint.value();
    // A hidden element is neither laid out nor painted, nor are its children built.
    if (n.style.display == Display::None) return;
    // Pushed before its children, so `order` is pre-order: parents paint under their children.
    frame_->order.push_back(&n);
    build_children(n, context, fingerprint);
    n.state.fingerprint = fingerprint.value();
    // Runs after the children are folded in, so only an element whose whole subtree matches takes
    // over the old measurements.
    adopt_previous_measures(n, context.previous);
}

void WindowState::build_children(ElementData& n, const BuildContext& context,
                                 Fingerprint& fingerprint) {
    const bool deferred = context.deferred;
    // Anchored elements and everything inside them are deferred, but only the outermost anchored
    // element moves its subtree out of page order.
    bool defer_children = deferred || n.kind == ElementKind::Anchored;
    if (n.kind == ElementKind::Anchored) frame_->anchored.push_back(&n);
    // The child count goes in before the children's fingerprints, so adding or removing a child
    // changes the parent's fingerprint.
    fingerprint.add(static_cast<std::uint64_t>(n.children.size()));
    // Children with an id are keyed by it (and by how many earlier siblings
    // share it), the others by their position.
    std::vector<std::pair<std::string_view, int>> seen;
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        AnyElement& child = n.children[i];
        std::uint64_t child_key;
        const std::string& id = child.data()->id;
        if (id.empty()) {
            // Positional key from the parent key, a tag that differs from the id branch's, and the
            // index; the third child without an id uses index 2.
            child_key = mix_key(mix_key(context.key, 0x51), i);
        } else {
            // Ids "a", "b", "a" get duplicate counts 0, 0 and 1, so the two "a" children get
            // different keys.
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
        // Children inherit `n`'s own text style and fingerprint, which already include any
        // refinement made above.
        BuildContext inner{
            &n,        n.state.text_style, n.state.text_style_fingerprint,
            child_key, defer_children,     previous_child(context.previous, i, child_key)};
        // Everything the child's build pushes onto `order` is cut off and moved to
        // `deferred_order_`, which build_frame appends after the whole page. The anchored element
        // itself stays in page order; only its subtree moves.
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
        // The child's fingerprint here already covers its own children.
        fingerprint.add(child.data()->state.fingerprint);
    }
}

// An element like the one at its place in the previous frame measures as that one did: it
// starts with its measurements and its layout.
void WindowState::adopt_previous_measures(ElementData& n, const ElementData* previous) {
    // Takes over only on equal fingerprints. `previous` stays set for layout, and layout_frame
    // clears it afterwards. Copies the first measure_next entries, at most the size of the
    // previous array.
    if (!previous || previous->state.fingerprint != n.state.fingerprint) return;
    n.state.previous = previous;
    const NodeState& before = previous->state;
    const std::size_t used = std::min<std::size_t>(before.measure_next, before.measures.size());
    std::copy_n(before.measures.begin(), used, n.state.measures.begin());
    n.state.measure_next = before.measure_next;
}

void WindowState::place(ElementData& n, Point parent_origin, Bounds clip) {
    // Absolute bounds are the parent's origin plus the offset layout gave. Hidden elements get
    // bounds too, but nothing below.
    n.state.bounds = {parent_origin + n.state.offset, n.state.size};
    n.state.clip = clip;
    if (n.style.display == Display::None) return;
    if (n.kind == ElementKind::Anchored) {
        place_anchored(n, n.state.bounds.origin);
        return;
    }
    // Only the clipping axes narrow the clip. With overflow_x clipping and y visible, the limit
    // spans the padding box horizontally and ±1e7 vertically.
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
    // Scroll offsets are zero or negative, from -max to 0. Content 500 high in a 200-high padding
    // box gives max 300, so an offset of -350 becomes -300.
    if (is_scroll_container(n.style)) {
        Size max{std::max(0.f, n.state.content_size.width - pb.size.width),
                 std::max(0.f, n.state.content_size.height - pb.size.height)};
        if (n.style.overflow_x != Overflow::Scroll) max.width = 0;
        if (n.style.overflow_y != Overflow::Scroll) max.height = 0;
        // Containers with a scroll handle keep their offset in it. The others keep it in
        // `scroll_offsets_` by key, where operator[] starts a new container at zero.
        Point offset = n.scroll ? n.scroll->offset : scroll_offsets_[n.state.key];
        // Anchoring adjusts the offset before the clamp, so the result stays in range.
        if (n.scroll && n.scroll->anchoring) keep_anchor_in_view(n, *n.scroll, offset);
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
    // Children are placed from the origin moved by the scroll offset, so a scroll of -300 lifts
    // them 300 points.
    Point child_origin = n.state.bounds.origin + scroll;
    for (auto& c : n.children) place(*c.data(), child_origin, child_clip);
    // Runs after the children have their bounds for this frame.
    if (n.scroll && n.scroll->anchoring) choose_anchor(n, *n.scroll);
}

void WindowState::place_anchored(ElementData& n, Point flow_position) {
    const auto& o = n.anchored;
    // An explicit position wins over the flow position. For a right or bottom anchor the origin
    // moves left or up by the size: at (300, 200), 100x50 anchored BottomRight, the origin is
    // (200, 150).
    Point at = (o.position ? *o.position : flow_position) + o.offset;
    Size s = n.state.content_size;
    Point origin = at;
    if (o.anchor == Corner::TopRight || o.anchor == Corner::BottomRight) origin.x -= s.width;
    if (o.anchor == Corner::BottomLeft || o.anchor == Corner::BottomRight) origin.y -= s.height;
    if (o.snap_to_window) {
        // Keeps the element inside the window. One larger than the window is pinned at 0 on that
        // axis.
        origin.x = std::clamp(origin.x, 0.f, std::max(0.f, viewport.width - s.width));
        origin.y = std::clamp(origin.y, 0.f, std::max(0.f, viewport.height - s.height));
    }
    n.state.bounds = {origin, s};
    Bounds window_clip{{0, 0}, viewport};
    // Anchored children clip to the whole window, not to their ancestors' clip.
    for (auto& c : n.children) place(*c.data(), origin, window_clip);
}

void WindowState::draw() {
    // Without a root view or a Window nothing is drawn and `dirty_` stays set.
    if (!root_view || !window_) return;
    dirty_ = false;
    App cx(&app_);
    app_.begin_update();
    WindowState* previous_drawing = app_.drawing_window;
    app_.drawing_window = this;
    // Entities used during this draw collect here and replace `accessed_` once the frame is done.
    accessed_next_.clear();

    std::unique_ptr<Frame> old = build_frame();
    layout_frame();
    carry_hover_over();
    // Cleared before prepaint because set_next_input_handler accepts a handler only during
    // prepaint or paint.
    next_input_handler_.reset();
    next_input_focus_ = {};
    prepaint_frame(cx);
    const std::optional<QRegion> damage = damaged_since(old.get());
    paint_frame(damage);
    // The check repaints the whole frame over the partial one, so the buffer ends with the
    // whole-painted pixels.
    if (check_partial_frames_ && damage) check_against_whole_frame();

    // Remembered so the input method is also updated on the frame that drops the handler.
    bool had_handler = static_cast<bool>(input_handler_);
    input_handler_ = std::move(next_input_handler_);
    input_focus_ = next_input_focus_;
    accessed_ = accessed_next_;
    // Restores the window drawing before, if any.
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
    // Old layouts are reused only while the font epoch is unchanged. Otherwise nothing is adopted
    // and, below, the whole window repaints.
    const ElementData* previous_root = old && fonts == fonts_measured_ ? old->root.data() : nullptr;
    fonts_measured_ = fonts;
    // The root has no parent, the base text style, and starts outside any anchored layer.
    build(frame_->root, BuildContext{nullptr, &frame_->styles.front(), kRootTextFingerprint, 0x9e37,
                                     false, previous_root});
    // Anchored layers go last, so they paint over the page.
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
    // Layout fills sizes and offsets; place then turns them into absolute bounds, starting with
    // the whole viewport as the clip.
    place(*frame_->root.data(), {0, 0}, Bounds{{0, 0}, viewport});
    // The previous frame goes once this one is painted: nothing may point into it after that.
    for (ElementData* n : frame_->order) n->state.previous = nullptr;
}

// Interaction state carries over to elements with the same key.
void WindowState::carry_hover_over() {
    // Only elements of this frame with hover listeners keep an entry; keys that left the frame are
    // dropped, and new elements start unhovered.
    std::unordered_map<std::uint64_t, bool> hover_states;
    for (ElementData* n : frame_->order) {
        if (n->handlers && !n->handlers->hover.empty()) {
            auto it = hover_states_.find(n->state.key);
            hover_states[n->state.key] = it != hover_states_.end() && it->second;
        }
    }
    hover_states_ = std::move(hover_states);
    if (mouse) {
        // Hovered flags come from the hit chain at the last mouse position, on the frame just
        // placed.
        for (ElementData* n : hit_chain(*mouse)) n->state.hovered = true;
    }
    hover_styled_.clear();
    for (ElementData* n : frame_->order) {
        // Keys of hovered elements painted with a hover style this frame.
        if (n->state.hovered && n->hover_style) hover_styled_.insert(n->state.key);
    }
}

// Canvases prepaint in paint order. `prepainting_` points set_paint_key and set_paint_regions at
// the running canvas and is cleared afterwards.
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
    // Outside a prepaint the call is ignored.
    if (prepainting_) prepainting_->state.paint_key = key;
}

void WindowState::set_paint_regions(std::vector<PaintRegion> regions) {
    if (prepainting_) prepainting_->state.paint_regions = std::move(regions);
}

std::optional<QRegion> WindowState::damaged_since(const Frame* old) {
    const float s = scale();
    const QSize pixels = device_size(s);
    // A change of size or device ratio makes a new, empty buffer, which forces a whole repaint.
    if (buffer_.size() != pixels || buffer_.devicePixelRatio() != s) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffer_.setDevicePixelRatio(s);
        whole_next_ = true;
    }
    // Whole when the buffer lacks the previous frame, there is no old frame, or partial frames are
    // off; nullopt stands for the whole window.
    const bool whole = whole_next_ || !old || !partial_frames_;
    whole_next_ = false;
    if (whole) return std::nullopt;
    // damaged_area gets a function that gives each element's image as an address, so the image
    // loaded for an element takes part.
    QRegion area = damaged_area(*frame_->root.data(), s, [this](const ElementData& n) {
        return static_cast<const void*>(app_.image(n.text));
    });
    // Damage outside the buffer is dropped.
    area &= buffer_.rect();
    return area;
}

QSize WindowState::device_size(float s) const {
    // Rounded up and at least 1: an 801x600 viewport at scale 1.5 gives 1202x900.
    return {std::max(1, static_cast<int>(std::ceil(viewport.width * s))),
            std::max(1, static_cast<int>(std::ceil(viewport.height * s)))};
}

bool WindowState::covers_window(const ElementData& root) const {
    const Style& style = root.style;
    // Where its box is painted: on whole device pixels, which must reach every one of the frame.
    const QRect painted = device_rect(root.state.bounds, buffer_.devicePixelRatio());
    // Covers only when opaque, square-cornered, not painted in a hover style, and its device
    // rectangle holds the whole buffer.
    return style.background && style.background->a >= 1 && style.corner_radii.is_zero() &&
           !(root.state.hovered && root.hover_style) && painted.contains(buffer_.rect());
}

void WindowState::paint_frame(const std::optional<QRegion>& area) {
    // Where most of the window changed, painting it all costs less than clipping to the areas that
    // changed. Areas far apart (a line of the editor, one of the preview and the status bar) are
    // painted each on its own, however far their bounding box reaches.
    const QRect box = area ? area->boundingRect() : QRect();
    // In a 1000x800 buffer, damage over 480000 pixels counts as most, and the frame paints whole.
    const bool most =
        area && covered_area(*area) > 0.6 * static_cast<double>(buffer_.width()) * buffer_.height();
    damage_ = area && !most ? &*area : nullptr;
    // A root that paints an opaque background over the whole window leaves nothing to clear.
    const bool covered = covers_window(*frame_->root.data());
    // A whole frame is cleared to white unless the root covers it; a partial one clears the
    // damage's bounding box within the clip.
    if (!damage_ && !covered) buffer_.fill(Qt::white);
    QPainter painter(&buffer_);
    painter_ = &painter;
    if (damage_) {
        // The damage is in device pixels: it clips and is cleared in them.
        const DevicePixels device(painter);
        painter.setClipRegion(*damage_);
        if (!covered) painter.fillRect(box, Qt::white);
    }
    // paint_tree skips anchored elements, so their children are painted here, after the page, in
    // tree order.
    paint_tree(*frame_->root.data(), nullptr);
    for (ElementData* a : frame_->anchored) {
        for (auto& c : a->children) paint_tree(*c.data(), nullptr);
    }
    damage_ = nullptr;
    painter_ = nullptr;
}

void WindowState::check_against_whole_frame() {
    // Keeps the partial result, repaints everything, and counts a mismatch when any pixel differs.
    const QImage partial = buffer_.copy();
    paint_frame(std::nullopt);
    ++partial_frames_checked_;
    if (partial != buffer_) ++partial_frame_mismatches_;
}

void WindowState::present_frame(const std::optional<QRegion>& damage, bool had_handler) {
    if (!qwindow_) return;
    qwindow_->present(buffer_, damage);
    // The input method is asked again only while this window has the focus and a handler existed
    // before or exists now.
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
    // Recorded so later frames can see whether a hover style was painted.
    n.state.painted_hovered = n.state.hovered && n.hover_style;
    if (n.state.painted_hovered) {
        hovered.emplace(n.style);
        n.hover_style(StyleRef(*hovered));
        style = &*hovered;
    }
    Hsla own_override;
    // An element's own text colour ends any override from above. A hover style that changes the
    // colour sets an override for the whole subtree, so hovering a button recolours its text
    // children.
    if (n.style.text.color) text_color_override = nullptr;
    if (style != &n.style && style->text.color && style->text.color != n.style.text.color) {
        own_override = *style->text.color;
        text_color_override = &own_override;
    }
    // During a partial frame an element may be skipped outside the damage, but its children are
    // still visited.
    if (!damage_ || !paints_only_when_damaged(n) || damage_->intersects(paint_extent(n, scale())))
        paint_node(n, *style, text_color_override);
    if (n.children.empty()) return;
    bool clip = style->overflow_x != Overflow::Visible || style->overflow_y != Overflow::Visible;
    if (clip) {
        painter_->save();
        // Children are clipped to the element's clip within its padding box; save and restore
        // scope that clip to this subtree.
        painter_->setClipRect(to_qrect(n.state.clip.intersect(padding_box(n))), Qt::IntersectClip);
    }
    for (auto& c : n.children) paint_tree(*c.data(), text_color_override);
    if (clip) painter_->restore();
}

namespace {

// A text element's lines inside its clip, in its runs (a plain text's one run in `color`).
void paint_text_element(QPainter& p, const ElementData& n, Hsla color) {
    // A plain text element paints as one run over all its text in `color`; styled text uses its
    // own runs.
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

Bounds WindowState::painted_within(const Bounds& clip) const {
    // Without damage the frame paints all of `clip`. Otherwise the damage box goes from device
    // pixels to points: 300 pixels at scale 2 is 150 points.
    if (!damage_) return clip;
    const QRect box = damage_->boundingRect();
    const float s = scale();
    return clip.intersect(
        {{static_cast<float>(box.left()) / s, static_cast<float>(box.top()) / s},
         {static_cast<float>(box.width()) / s, static_cast<float>(box.height()) / s}});
}

void WindowState::paint_node(ElementData& n, const Style& style, const Hsla* text_color_override) {
    QPainter& p = *painter_;
    const Bounds& b = n.state.bounds;
    // Shadows go first, under the box.
    for (const auto& shadow : style.box_shadow) paint_shadow(p, b, style.corner_radii, shadow);
    if ((style.background && !style.background->is_transparent()) ||
        !style.border_color.is_transparent()) {
        // An element's box and borders are on whole device pixels, as a browser puts them: a
        // border between pixels would be blended into two pale lines.
        const Quad box{b, style.corner_radii, style.background.value_or(transparent_black()),
                       style.border_widths, style.border_color};
        paint_quad(p, snap_to_pixels(box, device_ratio(p)));
    }
    // Divs clip only their children, in paint_tree; other kinds also clip their own content to
    // their bounds.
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
                // Save and restore keep painter changes made by the canvas from reaching later
                // elements.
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
    // Accepted only during prepaint or paint, and only for the focused handle; a later call in the
    // same frame replaces an earlier one.
    if (!painter_ && !prepainting_) return;
    if (!focus || !(focus == focused)) return;
    next_input_handler_ = std::move(handler);
    next_input_focus_ = focus;
}

}  // namespace ui::detail

// The window's events: hit testing on the current frame, pointer, wheel and key events along
// the chain of elements they concern, hover and the cursor, and the input method.

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "ui/src/detail/app_impl.hpp"
#include "ui/src/detail/window_state.hpp"

namespace ui::detail {

namespace {

// Handed to pixel_delta() as the height of one scrolled line, for wheels that report lines rather
// than pixels.
constexpr float kScrollLineHeight = 40;

// Whether the element stops the pointer: what it draws, or listens to, does.
bool is_hit_target(const ElementData& n) {
    // Elements that draw content always stop the pointer and anchored ones never do; any other
    // kind lets it through to what lies beneath unless one of the checks below holds.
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
    // Listening, hover styling, a cursor or scrolling make an element a target even when it draws
    // nothing.
    if (n.handlers || n.hover_style || s.cursor || is_scroll_container(s)) return true;
    if (s.background && !s.background->is_transparent()) return true;
    const auto& b = s.border_widths;
    // A border counts only when its colour shows and at least one side has width.
    return !s.border_color.is_transparent() &&
           (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0);
}

Qt::CursorShape to_qt_cursor(CursorStyle c) {
    // Any cursor style without a match here shows the arrow.
    switch (c) {
        case CursorStyle::PointingHand:
            return Qt::PointingHandCursor;
        case CursorStyle::IBeam:
            return Qt::IBeamCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

ElementData* WindowState::hit_test(Point p) const {
    // Walks the paint order from last to first, so the topmost element wins; a point must lie
    // inside both the bounds and the clip, and an element that is not a hit target lets the search
    // go on below it.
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
    // Innermost element first, then every ancestor up to the root, hit target or not; empty when
    // nothing is hit.
    for (ElementData* n = hit_test(p); n; n = n->state.parent) chain.push_back(n);
    return chain;
}

ElementData* WindowState::focused_element() const {
    if (!frame_ || !focused) return nullptr;
    // A linear search of the frame for the element owning the focus handle; null when that element
    // is not in the current frame.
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
        // With nothing focused, key events go to the root alone.
        chain.push_back(frame_->root.data());
        return chain;
    }
    for (ElementData* n = target; n; n = n->state.parent) chain.push_back(n);
    return chain;
}

void WindowState::begin_dispatch() {
    // Reset before every dispatch, so a stop or prevention from an earlier event never carries
    // over.
    propagation_stopped = false;
    default_prevented = false;
}

// Counts repeated presses of the same button within the platform's double-click interval and
// distance; a distance of zero or less is taken as 4. With a 400 ms interval, presses at (10,10)
// and, 200 ms later, at (12,11) give counts 1 and 2, while a different button or a 5-pixel move
// starts again at 1. Every press is recorded as the new last press.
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
    // The chain runs innermost first, so the deepest element with click handlers wins, even if it
    // is an ancestor of the hit element.
    for (ElementData* n : chain) {
        if (n->handlers && !n->handlers->click.empty()) return n;
    }
    return nullptr;
}

// Runs one entry of a handler list; an entry bound to a button hears only that button's events.
template <class Event, class Entry>
void offer(const Entry& entry, const Event& event, Window& window, App& cx) {
    // Entries stored as a button-and-handler pair hear only their button; plain callables hear
    // every event. The choice is made at compile time.
    if constexpr (requires { entry.first; }) {
        if (entry.first == event.button) entry.second(event, window, cx);
    } else {
        entry(event, window, cx);
    }
}

// Hook for dispatch_along() that never ends the dispatch after an element.
bool nothing_after(ElementData&) {
    return false;
}

}  // namespace

// Visits the chain innermost first and runs every entry of the chosen handler list; a handler that
// stops propagation ends the dispatch at once, even inside one element's list. After each element,
// whether or not it has handlers, after_element() may end the dispatch by returning true.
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
    // The count is taken before dispatch so mouse_down handlers see double and triple presses.
    MouseDownEvent ev{button, position, mods, count_click(button, position)};
    auto chain = hit_chain(position);
    dispatch_along(chain, &Handlers::mouse_down, ev, cx, nothing_after);
    // The pending click is dropped first, so a press over no click target cancels an older one; it
    // is recorded whether or not a mouse_down handler stopped propagation.
    auto& pending = pending_click_[static_cast<int>(button)];
    pending.reset();
    // Matched by key, because the element objects belong to a frame and mouse up may come after a
    // new one.
    if (ElementData* target = click_target(chain)) pending = PendingClick{target->state.key, ev};
}

void WindowState::on_mouse_up(MouseButton button, Point position, Modifiers mods) {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    mouse = position;
    modifiers = mods;
    // The release reports the count of the last press, or 1 if there was none.
    int count = last_press_ ? last_press_->count : 1;
    MouseUpEvent ev{button, position, mods, count};
    auto chain = hit_chain(position);
    dispatch_along(chain, &Handlers::mouse_up, ev, cx, nothing_after);
    // Taken and cleared at once, so one press yields at most one click.
    auto pending = pending_click_[static_cast<int>(button)];
    pending_click_[static_cast<int>(button)].reset();
    if (!pending) return;
    ElementData* target = click_target(chain);
    // A press on one element and a release over another give no click, so dragging off a button
    // cancels it.
    if (target == nullptr || target->state.key != pending->key) return;
    ClickEvent click{pending->down, ev};
    // Only the target's own click handlers run, all of them: nothing here checks a stop, and
    // ancestors get none.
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
    // The last set bit in this order wins, so with left and right both held the event reports
    // Left.
    for (MouseButton b : {MouseButton::Middle, MouseButton::Right, MouseButton::Left}) {
        if (buttons & button_bit(b)) pressed = b;
    }
    MouseMoveEvent ev{position, pressed, mods, buttons};
    dispatch_along(hit_chain(position), &Handlers::mouse_move, ev, cx, nothing_after);
    // Hover and cursor follow every move, after the move handlers have run.
    update_hover(true);
    update_cursor();
}

void WindowState::on_mouse_leave() {
    if (!frame_) return;
    App cx(&app_);
    UpdateScope scope(cx);
    // With no pointer the hit chain is empty, so every hovered element leaves.
    mouse.reset();
    update_hover(true);
}

// Sets the hovered flag of every element in the frame, ancestors of the hit element included, by
// key. Only elements with hover handlers have their last state kept in hover_states_, and only
// changes are reported. With dispatch false the new states are still recorded, so those changes
// are never reported later.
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
    // The frame is drawn again only when the set of hovered elements with a hover style changes.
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
    // Walks the hit chain innermost first, and the first element that names a cursor decides; when
    // none does, the arrow stays.
    CursorStyle wanted = CursorStyle::Arrow;
    if (mouse && frame_) {
        for (ElementData* n : hit_chain(*mouse)) {
            std::optional<CursorStyle> c = n->style.cursor;
            if (n->state.hovered && n->hover_style) {
                // The hover style is applied to a copy, so the element's own style is left as it
                // is.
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
    // The platform cursor is set only when the wanted style changes.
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
    // Shift with a vertical-only delta of (0, -40) scrolls by (-40, 0).
    if (mods.shift && d.x == 0) std::swap(d.x, d.y);
    dispatch_along(hit_chain(position), &Handlers::scroll_wheel, ev, cx,
                   [&](ElementData& n) { return scroll_by(n, d); });
}

// Offsets are zero or negative and clamped between minus the scrollable range and zero. With
// content 1000 high in a 300-high padding box the range is 700, so an offset of -650 moved by -100
// stops at -700. A container that cannot move returns false, and the wheel goes on to the next
// container outward. Offsets live in the element's own scroll state when it has one, else in
// scroll_offsets_ by key.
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
    // Saved because dispatch_along() resets default_prevented before the bubbling pass; a
    // prevention during capture still counts.
    const bool prevented = default_prevented;
    dispatch_along(chain, &Handlers::key_down, event, cx, nothing_after);
    default_prevented = default_prevented || prevented;
    // Text of a key that no handler took goes to the text-input handler.
    const Modifiers& m = event.keystroke.modifiers;
    // Typing needs a key character, no Control, Alt or platform modifier, and an input handler
    // registered for the current focus; no range is given to the handler.
    if (!default_prevented && event.keystroke.key_char && !m.control && !m.alt && !m.platform &&
        input_handler_ && input_focus_ == focused) {
        input_handler_->replace_text_in_range(std::nullopt, *event.keystroke.key_char, *window_,
                                              cx);
    }
}

bool WindowState::capture_key(const std::vector<ElementData*>& chain, const KeyDownEvent& event,
                              App& cx) {
    begin_dispatch();
    // The chain runs innermost first, so walking it backwards visits the root first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!(*it)->handlers) continue;
        for (const auto& f : (*it)->handlers->key_down_capture) {
            f(event, *window_, cx);
            if (propagation_stopped) return true;
        }
    }
    return false;
}

// Applies the committed text first, then the preedit. The replacement range is counted from the
// composition start when composing, else from the caret. With a caret at 10, replacementStart -2
// and length 2, the commit replaces units 8 to 10; while composing, the range is stretched to
// cover the whole composition.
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
                // The caret is the selection's end, or its start when the selection runs
                // backwards.
                base = sel->reversed ? sel->range.start : sel->range.end;
            }
            long start = static_cast<long>(base) + event.replacementStart();
            if (start < 0) start = 0;
            range = Utf16Range{static_cast<std::size_t>(start),
                               static_cast<std::size_t>(start + event.replacementLength())};
            if (marked) range->end = std::max(range->end, marked->end);
        }
        h.replace_text_in_range(range, commit, *window_, cx);
        // After a commit no composition remains, so the empty-event branch below cannot also end
        // it.
        marked.reset();
    }
    if (!event.preeditString().isEmpty()) {
        std::optional<Utf16Range> selection;
        // The last Cursor or Selection attribute wins; a Selection at 5 with length -3 becomes 2
        // to 5, and negative positions clamp to 0.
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

// Answers only for an input handler registered for the current focus; otherwise it reports input
// as disabled with an empty selection. Cursor and anchor follow the selection's direction.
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
    // The text is fetched only when a query needs it.
    if (h && (queries & (Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                         Qt::ImTextBeforeCursor | Qt::ImTextAfterCursor))) {
        around =
            h->text_for_range({around_start, sel.end + 512}, adjusted, *window_, cx).value_or("");
        if (adjusted) around_start = adjusted->start;
    }
    QString qaround = QString::fromStdString(around);
    // Tests each query bit up to the input-item clip rectangle and answers those that are asked
    // and known here; the rest stay unset.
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
                    // A collapsed range at the caret gives its rectangle; without a handler or
                    // bounds the rectangle is empty.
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
                // Positions are relative to the start of the surrounding text; std::min keeps the
                // subtraction from wrapping.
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
    // Accepted even when nothing was answered.
    event.accept();
}

// A requested width of 800.5 rounds up to 801, so a platform report of 801 by the same height
// keeps 800.5. Any other size is taken as whole pixels and the frame is drawn again.
void WindowState::on_resize(int width, int height) {
    // Keep the fractional size asked for while the platform's whole-pixel size matches it.
    int w = static_cast<int>(std::ceil(viewport.width)),
        h = static_cast<int>(std::ceil(viewport.height));
    if (width == w && height == h) return;
    viewport = {static_cast<float>(width), static_cast<float>(height)};
    refresh();
}

void WindowState::on_scale_change() {
    // The views draw again at the new ratio: their logos are chosen by it and the icons, glyphs
    // and the frame itself are made at it.
    if (buffer_.isNull() || buffer_.devicePixelRatio() != scale()) refresh();
}

void WindowState::on_close() {
    // The window is inside its own event handler: let go of it afterwards.
    AppImpl* app = &app_;
    Window* w = window_;
    app_.executor().post([app, w] { app->close_window(w); });
}

}  // namespace ui::detail

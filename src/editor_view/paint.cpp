/*
 * Paints the editor: prepaint lays the text out for the element's bounds, hands the focused
 * editor's input to the window, shapes the visual lines in view and gives the window a paint key
 * plus one paint region per line; paint then draws selection, glyphs and caret for those shaped
 * lines that reach the area being repainted. A logical line's runs come either from reading the
 * line afresh or from the layout cache's stored colouring of the last long line wrapped, turned
 * into runs once per text version and palette. Shaping clips those runs to one visual line's byte
 * range.
 */
#include "src/editor_view/paint.hpp"

#include <algorithm>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"
#include "src/editor_view/editor_view.hpp"
#include "src/editor_view/runs.hpp"
#include "src/i18n/i18n.hpp"

namespace quillora_desk::editor_view {

using morva_types::utf8::floor_boundary;

// Floors the visual line's start to a UTF-8 boundary, finds the enclosing logical line around it,
// colours that line in the visual line's context and returns its runs with the line's byte range;
// run_starts stays empty, so clipping works from the runs alone.
LineRuns line_runs(std::string_view text, const VLine& vline, const theme::Theme& theme) {
    const std::size_t o = floor_boundary(text, vline.start);
    const std::size_t start = text::line_start(text, o);
    const std::size_t end = text::line_end(text, o);
    const std::vector<markdown::EditorSpan> spans =
        markdown::editor_line_spans(text.substr(start, end - start), vline.context);
    return {start, end, editor_runs(spans, theme), {}};
}

// The returned reference points either into scratch, refilled here, or into the cache's painted
// runs, so it holds only until scratch or the cache changes. The stored colouring is used only if
// it was made for this version, the visual line starts inside its range and that range still fits
// the text.
const LineRuns& line_runs(LayoutCache& layout, std::uint64_t version, std::string_view text,
                          const VLine& vline, const theme::Theme& theme, LineRuns& scratch) {
    const auto& spans = layout.long_line;
    if (!spans || spans->version != version || vline.start < spans->start ||
        vline.start > spans->end || spans->end > text.size()) {
        scratch = line_runs(text, vline, theme);
        return scratch;
    }
    auto& painted = layout.painted_long_line;
    // Rebuilt when the version, the palette or the line's start differs; run_starts is filled
    // because long lines clip by them.
    if (!painted || painted->version != version || painted->dark != theme.is_dark ||
        painted->runs.start != spans->start) {
        LineRuns runs{spans->start, spans->end, editor_runs(spans->spans, theme), {}};
        runs.run_starts = run_starts(runs.runs);
        painted = LayoutCache::PaintedRuns{version, theme.is_dark, std::move(runs)};
    }
    return painted->runs;
}

VLineShape shape_vline(std::string_view text, const VLine& vline, const LineRuns& runs,
                       ui::TextSystem& text_system) {
    const std::size_t start = std::clamp(floor_boundary(text, vline.start), runs.start, runs.end);
    const std::size_t end = std::clamp(floor_boundary(text, vline.end), start, runs.end);
    const std::vector<ui::TextRun> clipped =
        runs.run_starts.empty()
            ? clip_runs(runs.runs, start - runs.start, end - runs.start)
            : clip_runs(runs.runs, runs.run_starts, start - runs.start, end - runs.start);
    // The clamped start is returned with the shape, so an index into the shaped text maps back to
    // the whole text by adding it.
    return {text_system.shape_line(text.substr(start, end - start), vline.size, clipped), start};
}

VLineShape shape_vline(std::string_view text, const VLine& vline, const theme::Theme& theme,
                       ui::TextSystem& text_system) {
    return shape_vline(text, vline, line_runs(text, vline, theme), text_system);
}

// With no theme global, the light theme is used.
theme::Theme current_theme(const ui::App& app) {
    const auto* global = app.try_global<theme::ThemeGlobal>();
    return global ? global->theme : theme::Theme::light();
}

namespace {

// What the editor paints besides its lines: the hint of an empty text, in the interface's
// language, and the palette.
std::uint64_t paint_key(const EditorView& view, const theme::Theme& theme, const ui::App& app) {
    // Covers only what the line regions do not: the placeholder appears or goes when the text
    // becomes empty or not, and its wording follows the locale.
    ui::PaintKey key;
    key.add(static_cast<std::uint64_t>(theme.is_dark));
    key.add(static_cast<std::uint64_t>(view.text().empty()));
    if (const auto* locale = app.try_global<i18n::LocaleGlobal>())
        key.add(static_cast<std::uint64_t>(locale->locale));
    return key.value();
}

// Each line in view is a region of its own, a band across the editor: a keystroke paints again
// the lines it changed, and the caret's move the two lines it leaves and enters. A line's look
// is its text in its runs (which the rest of its logical line colours), its size, and the part
// of the selection and the caret on it.
std::vector<ui::PaintRegion> paint_regions(const EditorView& view, ui::Bounds bounds,
                                           const VLinesInView& in_view) {
    const LayoutCache& layout = *view.layout;
    std::vector<ui::PaintRegion> regions;
    regions.reserve(in_view.shapes.size());
    // Each key holds everything a line's pixels depend on, so an unchanged line keeps its cached
    // paint.
    for (std::size_t k = 0; k < in_view.shapes.size(); ++k) {
        const VLine vline = layout.vlines[in_view.first + k];
        const VLineShape& shape = in_view.shapes[k];
        const std::size_t end = shape.start + shape.shaped.len();
        ui::PaintKey key;
        key.add(shape.shaped.text()).add(shape.shaped.runs()).add(vline.size, vline.height);
        const std::size_t a = std::max(view.selection_start(), shape.start);
        const std::size_t b = std::min(view.selection_end(), end);
        if (a < b) {
            key.add(static_cast<std::uint64_t>(a - shape.start));
            key.add(static_cast<std::uint64_t>(b - shape.start));
        }
        // The all-ones value marks a line without the caret, distinct from a caret at its offset
        // 0.
        key.add(shape.start <= view.cursor && view.cursor <= end ? view.cursor - shape.start
                                                                 : ~std::uint64_t{0});
        // Content y moved down by the top margin and up by the scroll; e.g. origin 0, vline.y 340,
        // scroll 300 gives 72.
        const float top = bounds.origin.y + TOP_MARGIN + vline.y - view.scroll_y;
        regions.push_back(
            {{{bounds.origin.x, top}, {bounds.size.width, vline.height}}, key.value()});
    }
    return regions;
}

}  // namespace

namespace {

// The visual lines in view, shaped; their runs are made once per logical line.
VLinesInView shape_in_view(const EditorView& view, float height, const theme::Theme& theme,
                           ui::TextSystem& text_system) {
    LayoutCache& layout = *view.layout;
    const std::string& text = view.text();
    // Only the visual lines overlapping the visible content range are shaped.
    const auto [first, last] = layout.vlines_between(view.scroll_y, view.scroll_y + height);
    VLinesInView in_view{first, {}};
    in_view.shapes.reserve(last - first);
    LineRuns scratch;
    const LineRuns* runs = nullptr;
    std::optional<std::size_t> runs_line;
    // Consecutive visual lines of one logical line share its runs, which are fetched again only
    // when the logical line changes; runs_line starts empty so the first line always fetches.
    for (std::size_t i = first; i < last; ++i) {
        const VLine vline = layout.vlines[i];
        if (runs_line != vline.line) {
            runs = &line_runs(layout, view.version, text, vline, theme, scratch);
            runs_line = vline.line;
        }
        in_view.shapes.push_back(shape_vline(text, vline, *runs, text_system));
    }
    return in_view;
}

}  // namespace

VLinesInView prepaint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, ui::Window& window,
                      ui::App& app) {
    const theme::Theme theme = current_theme(app);
    // Laid out inside the entity's update because lay_out changes the view; the stored bounds are
    // what the mouse handlers map points with.
    editor.update(app, [&](EditorView& view, ui::Context<EditorView>&) {
        *view.last_bounds = bounds;
        view.lay_out(bounds, window.text_system(), theme);
    });
    const EditorView& view = editor.read(app);
    // The input handler is registered only while the editor has focus.
    if (view.focus_handle.is_focused(window)) {
        window.handle_input(view.focus_handle, ui::element_input_handler(editor, bounds));
    }
    // Shaped on every frame, painted or not, so that the shapes in view stay cached while the
    // window paints only other areas of itself.
    VLinesInView in_view = shape_in_view(view, bounds.size.height, theme, window.text_system());
    window.set_paint_key(paint_key(view, theme, app));
    window.set_paint_regions(paint_regions(view, bounds, in_view));
    return in_view;
}

namespace {

void paint_vline(const EditorView& view, const VLine& vline, const VLineShape& shape, float x0,
                 float top, const theme::Theme& theme, ui::Window& window) {
    const ui::ShapedLine& shaped = shape.shaped;
    // Maps an offset into the whole text to an x within the shaped line.
    const auto gx = [&](std::size_t offset) { return shaped.x_for_index(offset - shape.start); };
    const std::size_t vline_end = shape.start + shaped.len();

    const std::size_t a = std::max(view.selection_start(), shape.start);
    const std::size_t b = std::min(view.selection_end(), vline_end);
    // The selection and the caret lie on whole device pixels: blended over two, a caret looks
    // blurred and twice as wide.
    if (a < b) {
        // The highlight is inset 2 points from the line's top and bottom, the caret below by 3.
        const ui::Bounds selected{{x0 + gx(a), top + 2}, {gx(b) - gx(a), vline.height - 4}};
        window.paint_quad(ui::fill(window.snap_to_pixels(selected), theme.selection));
    }
    // Glyphs go over the selection and under the caret, so the order of these three paints
    // matters.
    shaped.paint({x0, top}, vline.height, window);
    // The end is inclusive, so a caret after the line's last character still shows.
    if (shape.start <= view.cursor && view.cursor <= vline_end) {
        const ui::Bounds caret{{x0 + gx(view.cursor), top + 3}, {CARET_WIDTH, vline.height - 6}};
        window.paint_quad(ui::fill(window.snap_to_pixels(caret), theme.caret));
    }
}

// The hint an empty document shows where its first line would be, muted, in the interface's
// language; the caret is painted over it.
void paint_placeholder(const VLine& vline, float x0, float top, const theme::Theme& theme,
                       ui::Window& window, const ui::App& app) {
    const auto* locale = app.try_global<i18n::LocaleGlobal>();
    // Locale 0 is asked for when no locale global is set.
    const std::string_view hint = i18n::t(locale ? locale->locale : 0, "editor.placeholder");
    ui::TextRun run;
    run.len = hint.size();
    run.font.family = std::string(EDITOR_FONT);
    run.color = theme.muted_foreground;
    // A single run spans the whole hint, in the editor font and the muted colour.
    window.text_system().shape_line(hint, vline.size, run).paint({x0, top}, vline.height, window);
}

}  // namespace

void paint(const ui::Entity<EditorView>& editor, ui::Bounds bounds, const VLinesInView& in_view,
           ui::Window& window, ui::App& app) {
    const EditorView& view = editor.read(app);
    const theme::Theme theme = current_theme(app);
    // The text origin comes from the same geometry the layout used, so painted x lines up with
    // hit-testing.
    const float x0 = geometry(bounds).x0;
    const LayoutCache& layout = *view.layout;
    const ui::Bounds painted = window.painted_area();
    for (std::size_t k = 0; k < in_view.shapes.size(); ++k) {
        // The shapes were made in prepaint in visual-line order from in_view.first, so index k
        // pairs each shape with its visual line.
        const VLine vline = layout.vlines[in_view.first + k];
        const float top = bounds.origin.y + TOP_MARGIN + vline.y - view.scroll_y;
        // Glyphs overhang their line by far less than its height.
        const ui::Bounds reach{{bounds.left() - vline.height, top - vline.height},
                               {bounds.size.width + 2 * vline.height, 3 * vline.height}};
        // Lines whose band misses the area the window repaints this frame are skipped; their
        // shapes stay cached from prepaint.
        if (reach.intersect(painted).is_empty()) continue;
        // An empty text has one visual line, and the hint is drawn on it before the caret.
        if (view.text().empty()) paint_placeholder(vline, x0, top, theme, window, app);
        paint_vline(view, vline, in_view.shapes[k], x0, top, theme, window);
    }
}

// Builds a focusable element filling its parent whose key, mouse and wheel listeners forward to
// the view's handlers, with a canvas child that runs prepaint and paint.
ui::AnyElement EditorView::render(ui::Window&, ui::Context<EditorView>& cx) {
    // The canvas closures hold the entity, not the view, so each frame reads the view as it is
    // then.
    const ui::Entity<EditorView> self = cx.entity();
    return ui::div()
        .id("editor")
        .name("editor")
        .track_focus(focus_handle)
        .size_full()
        .overflow_hidden()
        .on_key_down(
            cx.listener([](EditorView& view, const ui::KeyDownEvent& event, ui::Window& window,
                           ui::Context<EditorView>& ecx) { view.on_key_down(event, window, ecx); }))
        .on_mouse_down(ui::MouseButton::Left,
                       cx.listener([](EditorView& view, const ui::MouseDownEvent& event,
                                      ui::Window& window, ui::Context<EditorView>& ecx) {
                           view.on_mouse_down(event, window, ecx);
                       }))
        .on_mouse_move(cx.listener(
            [](EditorView& view, const ui::MouseMoveEvent& event, ui::Window& window,
               ui::Context<EditorView>& ecx) { view.on_mouse_move(event, window, ecx); }))
        .on_mouse_up(
            ui::MouseButton::Left,
            cx.listener([](EditorView& view, const ui::MouseUpEvent& event, ui::Window& window,
                           ui::Context<EditorView>& ecx) { view.on_mouse_up(event, window, ecx); }))
        .on_scroll_wheel(cx.listener(
            [](EditorView& view, const ui::ScrollWheelEvent& event, ui::Window& window,
               ui::Context<EditorView>& ecx) { view.on_scroll_wheel(event, window, ecx); }))
        .child(ui::canvas([self](ui::Bounds bounds, ui::Window& window,
                                 ui::App& app) { return prepaint(self, bounds, window, app); },
                          [self](ui::Bounds bounds, const VLinesInView& in_view, ui::Window& window,
                                 ui::App& app) { paint(self, bounds, in_view, window, app); })
                   .size_full());
}

}  // namespace quillora_desk::editor_view

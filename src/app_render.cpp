/*
 * Draws the application's root each frame: render records the viewport, writes the time to the
 * first frame once, gives a running benchmark one frame sample, sets the theme as a global and
 * passes key presses to on_key_down before drawing the current route. render_placeholder_page
 * reads the ThemeGlobal that render sets each frame, so it needs that global to have been set
 * earlier. sync_key maps the sync indicator to the translation key of its status text.
 */
#include <fmt/format.h>

#include "src/app.hpp"
#include "src/globals.hpp"
#include "src/i18n.hpp"
#include "src/trace.hpp"

namespace quillora_desk {

static std::string_view sync_key(SyncStatus status) {
    switch (status) {
        case SyncStatus::Synced:
            return "status.synced";
        case SyncStatus::Syncing:
            return "status.syncing";
        case SyncStatus::Error:
            return "status.error";
        case SyncStatus::Offline:
            return "status.offline";
    }
    // A value outside the four cases falls back to the Synced text.
    return "status.synced";
}

ui::AnyElement AppState::render(ui::Window& window, ui::Context<AppState>& cx) {
    viewport = window.viewport_size();
    // first_frame is set only here, so the diagnostic line, with the milliseconds since start, is
    // written once.
    if (!first_frame) {
        first_frame = std::chrono::steady_clock::now();
        const double ms = elapsed_ms(start, std::chrono::steady_clock::now());
        write_diagnostic(fmt::format("first_frame_ms={:.2f} viewport={}x{}\n", ms, viewport.width,
                                     viewport.height));
    }
    // sample_frame ignores the call until the benchmark has started, so frames drawn before that
    // add nothing.
    if (BenchState* bench = cx.try_global<BenchState>()) {
        bench->sample_frame(std::chrono::steady_clock::now());
    }
    // The theme is rebuilt from the dark flag on every render, so a change of the flag shows on
    // the next frame.
    const Theme theme = Theme::for_dark(dark);
    cx.set_global(ThemeGlobal{theme});

    return ui::div()
        .id("root")
        .size_full()
        .bg(theme.background)
        .text_color(theme.foreground)
        .on_key_down(cx.listener([](AppState& state, const ui::KeyDownEvent& event, ui::Window& w,
                                    ui::Context<AppState>& c) { state.on_key_down(event, w, c); }))
        .child(render_route(window, cx));
}

// Until the landing page, the sign-in screen and the editor page exist: the editor with a
// one-line status bar, and a title line for the other screens.
ui::AnyElement AppState::render_placeholder_page(ui::Context<AppState>& cx) {
    const Theme& theme = cx.global<ThemeGlobal>().theme;
    // Landing shows its headline; every other route except the editor shows the sign-in title.
    if (route != Route::Editor) {
        const char* key = route == Route::Landing ? "landing.headline" : "auth.title";
        return ui::div().size_full().flex().items_center().justify_center().child(
            ui::text(std::string(i18n::t(locale, key))));
    }
    std::string status = std::string(i18n::t(locale, sync_key(sync)));
    // The title leads the status only while the index still points into the list; a document
    // titled "Notes" gives "Notes  ·  " followed by the translated sync text.
    if (active && *active < docs.size()) status = docs[*active].title + "  ·  " + status;
    return ui::div()
        .size_full()
        .flex()
        .flex_col()
        .child(ui::div().flex_1().min_h(ui::Length(0.f)).child(editor))
        .child(ui::div()
                   .id("status")
                   .h(ui::Length(28.f))
                   .px(ui::Length(12.f))
                   .flex()
                   .items_center()
                   .border_t(1)
                   .border_color(theme.border)
                   .text_size(12)
                   .text_color(theme.muted_foreground)
                   .child(ui::text(status)));
}

}  // namespace quillora_desk

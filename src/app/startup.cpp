/*
 * Prepares the application up to its first frame. It reads the settings and sets the theme and
 * locale globals, and sets a bench global when asked. It registers the embedded fonts and computes
 * the window's size and centred position. It then opens the window, whose callback builds the
 * AppState entity, sets its start time, screenshot switch and route, and focuses a field before
 * returning the state as the root view. Each trace call marks a stage against the same start
 * instant, so the stages' times can be compared.
 */
#include "src/app/startup.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "src/app/app_state.hpp"
#include "src/base/bench_state.hpp"
#include "src/base/env.hpp"
#include "src/base/trace.hpp"
#include "src/docs/settings.hpp"
#include "src/i18n/i18n.hpp"
#include "src/resources/fonts.hpp"
#include "src/theme/theme.hpp"

namespace quillora_desk::app {

// Every embedded font goes to the text system in one call; a failure is only written as a
// diagnostic, and start-up goes on with the fonts the system already has.
static void register_fonts(ui::App& cx) {
    std::vector<std::span<const std::uint8_t>> buffers;
    for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
        buffers.push_back(font.bytes);
    }
    if (auto added = cx.text_system().add_static_fonts(buffers); !added) {
        write_diagnostic(fmt::format("add_fonts error: {}\n", added.error()));
    }
}

// Writes how many font families start with "KaTeX" out of all that are known, then one name per
// line. It runs after registration, so the count includes the embedded fonts.
static void list_math_families(ui::App& cx) {
    const std::vector<std::string> names = cx.text_system().all_font_names();
    std::vector<std::string_view> katex;
    for (const std::string& name : names) {
        if (name.starts_with("KaTeX")) katex.push_back(name);
    }
    std::string out = fmt::format("families KaTeX: {} of {}\n", katex.size(), names.size());
    for (std::string_view name : katex) out += fmt::format("  {}\n", name);
    write_diagnostic(out);
}

// Centres the window on the primary display: a display at (0, 0) sized 1440 by 900 and a 600 by
// 480 window give (420, 210). Without a known display, the window goes at (0, 0).
static ui::Point window_origin(const ui::App& cx, ui::Size size) {
    const auto display = cx.primary_display_bounds();
    if (!display) return {0, 0};
    return {display->origin.x + display->size.width / 2 - size.width / 2,
            display->origin.y + display->size.height / 2 - size.height / 2};
}

void start_up(ui::App& cx, Instant start) {
    trace("application_ready", start);

    // The settings come first because the theme and locale globals, and later the AppState, are
    // built from them; QUILLORA_DARK's presence is passed in for the dark choice.
    const docs::Settings settings =
        docs::read_settings(env::value("HOME"), env::present("QUILLORA_DARK"));
    cx.set_global(theme::ThemeGlobal{theme::Theme::for_dark(settings.dark)});
    cx.set_global(i18n::LocaleGlobal{settings.locale});

    // The bench global is set only when QUILLORA_BENCH names a kind that bench_kind_from
    // recognises.
    if (const auto kind = bench_kind_from(env::value("QUILLORA_BENCH"))) {
        cx.set_global(BenchState(*kind));
    }

    register_fonts(cx);
    trace("fonts", start);
    if (env::present("QUILLORA_FONTS")) list_math_families(cx);
    trace("fonts_registered", start);

    const env::WindowSwitches switches = env::read_window_switches(env::process_lookup());
    // Each side is clamped on its own: a requested 400 by 700 opens at 600 by 700.
    const ui::Size size{std::max(switches.width, MIN_WINDOW_SIZE.width),
                        std::max(switches.height, MIN_WINDOW_SIZE.height)};
    ui::TitlebarOptions titlebar;
    titlebar.title = "Quillora";
    titlebar.appears_transparent = true;
    // The title-bar buttons move only when the switch is given, with element 0 as x and element 1
    // as y.
    if (switches.buttons)
        titlebar.traffic_light_position = ui::Point{(*switches.buttons)[0], (*switches.buttons)[1]};
    ui::WindowOptions options;
    options.bounds = ui::Bounds{window_origin(cx, size), size};
    options.min_size = MIN_WINDOW_SIZE;
    options.titlebar = titlebar;

    const auto opened =
        cx.open_window(options, [&](ui::Window& window, ui::App& wcx) -> ui::AnyView {
            trace("window_opened", start);
            const Route route = route_from(env::value("QUILLORA_ROUTE"));
            auto state = wcx.new_entity<AppState>([&](ui::Context<AppState>& scx) {
                return AppState(scx, settings.dark, settings.locale);
            });
            state.update(wcx, [&](AppState& s, ui::Context<AppState>&) {
                s.start = start;
                s.shared.shots = switches.shots;
                s.route = route;
                // The Auth route focuses the email field; Landing and Editor both focus the
                // editor.
                window.focus(route == Route::Auth
                                 ? s.auth.email.focus
                                 : s.shared.workspace.editor.read(wcx).focus_handle);
            });
            return state;
        });
    // Without a window there is nothing to show, so the reason is written and the process exits
    // with status 1 before activation.
    if (!opened) {
        write_diagnostic(fmt::format("open window: {}\n", opened.error().message));
        std::exit(1);
    }

    cx.activate(true);
    trace("activated", start);
}

}  // namespace quillora_desk::app

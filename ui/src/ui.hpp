#pragma once
// The whole public interface of the UI layer.
//
// Start-up:
//   ui::Application application(std::make_shared<Assets>());   // SVGs and images come from here
//   application.run([](ui::App& cx) {
//     (void)cx.text_system().add_fonts(font_spans);              // one call, error result
//     ui::WindowOptions options{ui::Bounds{origin, {1280, 800}}, ui::TitlebarOptions{"Quillora",
//     true, {}}}; auto window = cx.open_window(options, [](ui::Window& w, ui::App& cx) ->
//     ui::AnyView {
//       auto root = cx.new_entity<Root>([](ui::Context<Root>& cx) { return Root(cx); });
//       w.focus(root.read(cx).focus);                            // the first frame follows
//       return root;
//     });
//     cx.activate(true);
//   });
//
// A view is an entity whose state has `ui::AnyElement render(ui::Window&, ui::Context<T>&)`;
// an Entity<T> is itself a child element. Handlers change state and call
// cx.notify() for a redraw (coalesced to one frame per loop turn):
//   div().id("e1").on_click(cx.listener([](Root& self, const ui::ClickEvent&, ui::Window&,
//                                          ui::Context<Root>& cx) { ...; cx.notify(); }))
// Keys: .on_key_down(f) hears a key after the focused element's own listeners, on its way up to
// the root; .capture_key_down(f) hears it first, on the way down, and a listener there that stops
// its propagation takes it from every other one (window-wide shortcuts).
// Hover callbacks: .on_hover([](bool entered, ui::Window&, ui::App&) {...}); give such
// elements .name("tb-bold") so tests can find them by that name.
//
// Events between entities: cx.emit(E{...}) in an update; cx.subscribe<E>(other, f) in
// the subscriber's context; delivered after the emitting update ends.
// Globals: cx.set_global(G{...}), cx.global<G>(), cx.update_global<G>(f), cx.observe_global<G>(f).
// Timers: cx.spawn([weak](ui::App cx) -> ui::Task { co_await cx.timer(900ms); weak.update(cx, ...);
// }).detach();
//
// Canvases paint with the window during the paint step:
//   ui::canvas(prepaint, [](ui::Bounds b, ui::Window& w, ui::App&) {
//     w.paint_quad(ui::fill(b, color));
//     w.text_system().shape_line(text, 15, runs).paint(b.origin, 25.5f, w);
//     auto path = ui::PathBuilder::fill(); ...; if (auto p = path.build()) w.paint_path(*p, color);
//   })
// A view that takes typed text and input-method composition registers itself
// from its paint step while focused (see input_handler.hpp). A key's text that
// no key handler marked with window.prevent_default() goes to that handler.

#include "ui/src/app.hpp"
#include "ui/src/assets.hpp"
#include "ui/src/color.hpp"
#include "ui/src/element.hpp"
#include "ui/src/events.hpp"
#include "ui/src/geometry.hpp"
#include "ui/src/input_handler.hpp"
#include "ui/src/path.hpp"
#include "ui/src/scroll.hpp"
#include "ui/src/style.hpp"
#include "ui/src/task.hpp"
#include "ui/src/text_system.hpp"
#include "ui/src/window.hpp"

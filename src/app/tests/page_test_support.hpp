// Helpers for tests that draw the editor page or the preview: the program's own fonts, and a
// window showing the whole application state over a fresh HOME.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "src/app/app_state.hpp"
#include "src/docs/tests/temp_home.hpp"
#include "src/i18n/i18n.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/tests/register_fonts.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::testing {

using app::AppState;
using editor_view::EditorView;

// Lets the state's running write end on the save thread and its poll take the outcome, as the
// running program does.
inline void await_write(ui::testing::Harness& harness, const AppState& state) {
    const app::Workspace& workspace = state.shared.workspace;
    for (int i = 0; i < 10'000 && workspace.write_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        harness.advance(app::Workspace::WRITE_POLL);
    }
    ASSERT_FALSE(workspace.write_running());
}

// The application's root view in a 1280 × 800 window on the sample documents, the editor
// focused as at start-up.
class PageTest : public TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        for (const char* name : {"QUILLORA_FIXTURE", "QUILLORA_SHOTS", "QUILLORA_BENCH",
                                 "QUILLORA_BENCH_NOPREVIEW", "QUILLORA_LOGO_RAW"}) {
            ::unsetenv(name);
        }
    }

    void TearDown() override {
        // The state may write a waiting change on its way out: before HOME is removed.
        state_ = {};
        harness_.reset();
        TempHome::TearDown();
    }

    void open(bool fonts = false) {
        harness_ = std::make_unique<ui::testing::Harness>(std::make_shared<resources::Assets>());
        if (fonts) register_embedded_fonts(harness_->app());
        harness_->app().set_global(theme::ThemeGlobal{theme::Theme::light()});
        harness_->app().set_global(i18n::LocaleGlobal{0});
        state_ = harness_->open<AppState>(
            {1280, 800}, [](ui::Context<AppState>& cx) { return AppState(cx, false, 0); });
        harness_->window().focus(state().shared.workspace.editor.read(app()).focus_handle);
        harness_->draw(true);
    }

    ui::testing::Harness& h() { return *harness_; }
    ui::App& app() { return harness_->app(); }
    const AppState& state() { return state_.read(app()); }
    const app::SharedState& shared() { return state().shared; }
    const app::Workspace& workspace() { return state().shared.workspace; }
    const EditorView& editor() { return workspace().editor.read(app()); }

    template <class F>
    void with_state(F&& f) {
        state_.update(app(), [&](AppState& s, ui::Context<AppState>& cx) { f(s, cx); });
        harness_->run_until_parked();
    }
    template <class F>
    void with_editor(F&& f) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.editor.update(
                cx, [&](EditorView& view, ui::Context<EditorView>& ecx) { f(view, ecx); });
        });
    }
    // Waits until every change so far is in the file, as closing the window does.
    void finish_writes() {
        with_state([](AppState& s, ui::Context<AppState>& cx) {
            s.shared.workspace.finish_writes();
            cx.notify();
        });
    }
    // Replaces the editor's text as loading a document does, with a selection.
    void load(std::string text, std::size_t anchor, std::size_t cursor) {
        with_editor([&](EditorView& view, ui::Context<EditorView>&) {
            view.set_text(std::move(text));
            view.anchor = anchor;
            view.cursor = cursor;
        });
        h().draw(true);
    }

    std::unique_ptr<ui::testing::Harness> harness_;
    ui::Entity<AppState> state_;
};

}  // namespace quillora_desk::testing

// A window that shows the preview of one Markdown text, the way the editor page embeds it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/markdown/blocks.hpp"
#include "src/preview/preview.hpp"
#include "src/resources/assets.hpp"
#include "src/resources/tests/register_fonts.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::preview::preview_testing {

// One image click as the image callback reports it: the image's URL and its alternative text.
struct Clicked {
    std::string url, alt;
};

struct PreviewHost {
    std::string source;
    std::optional<float> visible_height;
    // Shared so that clicks recorded by the render callback land in the same vector the test later
    // reads through the entity, even though the callback holds only a copy of this pointer.
    std::shared_ptr<std::vector<Clicked>> clicks = std::make_shared<std::vector<Clicked>>();
    ui::ScrollHandle scroll{};
    theme::Theme theme = theme::Theme::light();
    // Whether the frames show one list of blocks, parsed once, as the editor page's frames do
    // until the text changes; otherwise each frame parses the source anew, as another document.
    bool keeps_its_blocks = false;
    // Set on the first render when keeps_its_blocks is true, then reused by every later frame, so
    // each frame sees the same parsed source and id.
    std::shared_ptr<const markdown::ParsedSource> parsed{};

    ui::AnyElement render(ui::Window& window, ui::Context<PreviewHost>&) {
        // The callback captures a copy of the shared pointer rather than this, so it does not
        // depend on the host's address.
        auto clicks_seen = clicks;
        auto on_image = std::make_shared<const std::function<void(
            const std::string&, const std::string&, ui::Window&, ui::App&)>>(
            [clicks_seen](const std::string& url, const std::string& alt, ui::Window&, ui::App&) {
                clicks_seen->push_back({url, alt});
            });
        markdown::SharedBlocks blocks;
        std::optional<markdown::BlockEdit> edit;
        if (keeps_its_blocks) {
            if (!parsed)
                parsed =
                    std::make_shared<const markdown::ParsedSource>(markdown::parse_source(source));
            // Aliasing constructor: points at parsed->blocks while owning the whole ParsedSource,
            // so the blocks stay alive as long as any holder of them.
            blocks = markdown::SharedBlocks(parsed, &parsed->blocks);
            // An edit built from the parsed source's id and its block count; the re-parsing path
            // passes no edit at all.
            edit = markdown::BlockEdit{0, parsed->id, 0, 0, parsed->blocks.size()};
        } else {
            blocks = std::make_shared<const markdown::Blocks>(markdown::parse_blocks(source));
        }
        return ui::div()
            .size_full()
            .bg(theme.background)
            .child(render_blocks(std::move(blocks), theme, window.text_system(), on_image, scroll,
                                 visible_height, edit));
    }
};

class PreviewRender : public ::testing::Test {
  protected:
    // Replaces any earlier harness, so a test that calls open twice drops the previous window and
    // host and queries only the new one.
    ui::Entity<PreviewHost> open(std::string source, std::optional<float> visible_height = {},
                                 ui::Size window = {800, 2000},
                                 theme::Theme theme = theme::Theme::light()) {
        harness_ = std::make_unique<ui::testing::Harness>(std::make_shared<resources::Assets>());
        // Fonts are registered before the window opens, so the first frame's text is measured with
        // the embedded faces.
        quillora_desk::testing::register_embedded_fonts(harness_->app());
        auto host = harness_->open<PreviewHost>(window, [&](ui::Context<PreviewHost>&) {
            PreviewHost host{std::move(source), visible_height};
            host.theme = theme;
            return host;
        });
        // Draws a first frame, so bounds and finds work as soon as open returns.
        harness_->draw(true);
        return host;
    }
    ui::testing::Harness& h() { return *harness_; }
    std::unique_ptr<ui::testing::Harness> harness_;
};

}  // namespace quillora_desk::preview::preview_testing

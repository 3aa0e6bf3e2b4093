// The blocks of the editor's text that the preview draws: parsed again only when the editor's
// edit version changed, and then around the edit only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "src/base/release_worker.hpp"
#include "src/editor_view/editor_view.hpp"
#include "src/markdown/blocks.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

class PreviewBlocks {
  public:
    // The blocks of the editor's text.
    markdown::SharedBlocks current(const ui::Entity<editor_view::EditorView>& editor,
                                   const ui::App& cx);
    // How the latest blocks came from those before them (the preview carries its estimates
    // over); a fresh parse counts as all new.
    [[nodiscard]] markdown::BlockEdit edit() const;

    // The blocks and the edit version they were parsed at.
    std::optional<std::pair<std::uint64_t, markdown::SharedBlocks>> cache;

  private:
    // The parse behind the cache, for parsing the next version around its edit only.
    std::shared_ptr<markdown::ParsedSource> parsed_;
    // Lets go of the parses that edits replaced.
    std::shared_ptr<ReleaseWorker> release_worker_ = std::make_shared<ReleaseWorker>();
};

}  // namespace quillora_desk::app

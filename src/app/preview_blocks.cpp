#include "src/app/preview_blocks.hpp"

namespace quillora_desk::app {

using editor_view::EditorView;

markdown::SharedBlocks PreviewBlocks::current(const ui::Entity<EditorView>& editor,
                                              const ui::App& cx) {
    const EditorView& view = editor.read(cx);
    if (cache && cache->first == view.version) return cache->second;
    // An edit changes a few blocks: the parse of the text before it supplies the others. Held
    // by nobody else, that parse gives its blocks over instead of sharing them.
    const std::optional<text::TextChange> change =
        parsed_ && cache ? view.change_since(cache->first) : std::nullopt;
    cache.reset();
    std::shared_ptr<markdown::ParsedSource> parsed;
    if (change && parsed_.use_count() == 1) {
        parsed = std::make_shared<markdown::ParsedSource>(
            markdown::reparse_source(std::move(*parsed_), *change, view.text()));
    } else if (change) {
        parsed = std::make_shared<markdown::ParsedSource>(
            markdown::reparse_source(std::as_const(*parsed_), *change, view.text()));
    } else {
        parsed = std::make_shared<markdown::ParsedSource>(markdown::parse_source(view.text()));
    }
    if (parsed_) {
        // What the edit replaced is let go once this frame is painted, on another thread: a
        // long document's parse that was shared holds tens of thousands of blocks.
        ui::App(cx.impl()).defer(
            [retired = std::shared_ptr<const void>(std::move(parsed_)),
             worker = release_worker_](ui::App&) mutable { worker->release(std::move(retired)); });
    }
    parsed_ = parsed;
    cache.emplace(view.version, markdown::SharedBlocks(parsed, &parsed->blocks));
    return cache->second;
}

markdown::BlockEdit PreviewBlocks::edit() const {
    if (!parsed_) return {};
    return parsed_->edit.value_or(
        markdown::BlockEdit{0, parsed_->id, 0, 0, parsed_->blocks.size()});
}

}  // namespace quillora_desk::app

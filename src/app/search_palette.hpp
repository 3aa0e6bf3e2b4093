// The search palette: a query field over the ranked documents, each with its title, the time of
// its last change and a snippet around the first match.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/search_index.hpp"
#include "src/app/state_types.hpp"
#include "src/docs/doc.hpp"
#include "ui/src/ui.hpp"

namespace quillora_desk::app {

struct ViewContext;

struct SearchPaletteState {
    explicit SearchPaletteState(ui::App& cx);

    TextField field;
    // The highlighted row, which Enter opens.
    std::size_t selected = 0;
    // Lower-cased titles and contents, kept while a document is unchanged.
    SearchIndex index;
    // The list: which of its rows are in sight.
    ui::ScrollHandle scroll;

    // The palette as it opens: an empty query, the first row highlighted, the list at its top.
    void reset();
    // The query, lower-cased.
    [[nodiscard]] std::string query() const;
    // The documents matching a lower-cased query, best first.
    std::vector<std::size_t> results(const std::vector<docs::Doc>& docs, std::string_view query);
};

// Every result is in the list, but only the rows near the part of it in sight are built.
ui::AnyElement render_search_palette(SearchPaletteState& search,
                                     const std::optional<ui::FocusHandle>& focused,
                                     const ViewContext& view);

}  // namespace quillora_desk::app

/*
 * Draws the document switcher as a palette overlay. A header holds the translated title and the
 * switcher's key hint. Below it is a scrolling list with one row for each of the first
 * SWITCHER_ROWS documents of the workspace, in list order. The row whose index equals
 * switcher.selected is drawn highlighted, and clicking any row hands that row's index to
 * AppState::open_result. Both parts sit in a palette panel over a backdrop, placed for the current
 * viewport.
 */
#include "src/app/switcher.hpp"

#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/overlay_frames.hpp"
#include "src/app/view_context.hpp"
#include "src/base/element_ids.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/key_hints.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

ui::AnyElement render_switcher(const SwitcherState& switcher, const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    const std::vector<docs::Doc>& docs = view.shared.workspace.docs;
    ui::Div list =
        frames::palette_list("switcher-scroll", frames::palette_list_height(view.shared.viewport));
    // Rows stop at the smaller of SWITCHER_ROWS and the document count: three documents give three
    // rows, twenty-five give ten, and none gives an empty list.
    for (std::size_t k = 0; k < std::min(SWITCHER_ROWS, docs.size()); ++k) {
        const docs::Doc& doc = docs[k];
        // Each listener captures its own k by value, so a click opens the document at that list
        // position; row index and document index agree because the rows start at document 0.
        list.child(
            frames::palette_row(theme, k == switcher.selected)
                .id(element_ids::switcher_row)
                .on_click(
                    view.cx.listener([k](AppState& s, const ui::ClickEvent&, ui::Window& w,
                                         ui::Context<AppState>& c) { s.open_result(k, w, c); }))
                .child(widgets::icon("file-text", 16, theme.muted_foreground))
                .child(frames::title_and_time(ui::div().flex_1().min_w(ui::Length(0.f)), doc.title,
                                              format_time(doc.updated_at), theme)));
    }
    ui::Div header =
        frames::palette_header(theme)
            .child(ui::div()
                       .text_size(14)
                       .text_color(theme.muted_foreground)
                       .whitespace_nowrap()
                       .child(ui::text(view.t("switcher.title"))))
            .child(ui::div().flex_1())
            .child(widgets::kbd(std::string(widgets::key_hint(widgets::KeyHint::Switcher)), theme));
    // No handler on the backdrop: the switcher closes by Escape or a row.
    return frames::palette_frame(frames::backdrop(view.shared.dark).child(ui::div().size_full()),
                                 frames::palette_panel(theme, false)
                                     .name("switcher")
                                     .font_family(std::string(widgets::UI_FONT))
                                     .text_color(theme.foreground)
                                     .child(std::move(header))
                                     .child(std::move(list)),
                                 view.shared.viewport);
}

}  // namespace quillora_desk::app

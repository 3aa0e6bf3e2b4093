// The faces the preview asks for by family are among the embedded fonts.
#include "src/resources/fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "src/preview/typography.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::preview {
namespace {

// Loads every embedded font into a fresh harness's text system, then checks that each family the
// preview names (body, code and three heading faces) resolves to a name the system lists.
TEST(Fonts, EveryTextFamilyThePreviewAsksForIsRegistered) {
    ui::testing::Harness h;
    auto& ts = h.app().text_system();
    std::vector<std::span<const std::uint8_t>> fonts;
    for (const resources::EmbeddedFont& font : resources::embedded_fonts()) {
        fonts.push_back(font.bytes);
    }
    // The fonts must load, or the lookups below would check nothing.
    ASSERT_TRUE(ts.add_fonts(fonts).has_value());
    const std::vector<std::string> known = ts.all_font_names();
    for (std::string_view family :
         {BODY_FONT, CODE_FONT, std::string_view("Source Serif 4 H1"),
          std::string_view("Source Serif 4 H2"), std::string_view("Source Serif 4 H3")}) {
        const std::string resolved = ts.resolve_family(family);
        // On failure, the message shows the family and what it resolved to.
        EXPECT_NE(std::find(known.begin(), known.end(), resolved), known.end())
            << family << " -> " << resolved;
    }
}

}  // namespace
}  // namespace quillora_desk::preview

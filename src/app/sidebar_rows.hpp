// Which rows of the sidebar's document list are built for a frame: those in view and a margin
// around them. Spacers stand in for the others, so that the list keeps its height and every row
// its place.
#pragma once

#include <cstddef>

namespace quillora_desk::app {

struct DocumentRows {
    std::size_t first = 0;  // the rows first..last are built
    std::size_t last = 0;
    float above = 0;  // spacer heights; 0 when there is no spacer
    float below = 0;
};

// For `count` rows, the list scrolled down by `offset` and `visible` high.
DocumentRows document_rows(std::size_t count, float offset, float visible);

}  // namespace quillora_desk::app

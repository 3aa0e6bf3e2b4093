// One document of the store.
#pragma once

#include <cstdint>
#include <string>

#include "src/docs/doc_text.hpp"

namespace quillora_desk::docs {

struct Doc {
    std::string id;
    std::string title;
    DocText content;
    std::uint64_t created_at = 0;  // milliseconds since the Unix epoch
    std::uint64_t updated_at = 0;

    bool operator==(const Doc&) const = default;
};

}  // namespace quillora_desk::docs

#include "src/docs/doc_store.hpp"

#include <system_error>

#include "src/base/file_io.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/samples.hpp"

namespace quillora_desk::docs {

namespace fs = std::filesystem;

fs::path DocStore::path_for_home(const std::optional<std::string>& home) {
    if (!home) return "docs.json";
    return fs::path(*home) / ".quillora-desk" / "docs.json";
}

static bool nothing_at(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

std::vector<Doc> DocStore::load(const std::optional<std::string>& fixture) {
    guard_ = Guard::None;
    if (auto text = read_whole_file(path_)) {
        if (auto parsed = parse_docs(*text); parsed && !parsed->docs.empty()) {
            if (parsed->repaired) guard_ = Guard::MoveAsideFirst;
            return std::move(parsed->docs);
        }
    }
    if (!nothing_at(path_)) guard_ = Guard::MoveAsideFirst;
    return sample_docs(first_sample_content(fixture));
}

bool DocStore::save(const std::vector<Doc>& docs) {
    if (guard_ == Guard::Blocked) return false;
    if (guard_ == Guard::MoveAsideFirst) {
        if (!nothing_at(path_)) {
            backup_ = move_aside(path_, backup_stamp());
            if (!backup_) {
                guard_ = Guard::Blocked;
                return false;
            }
        }
        guard_ = Guard::None;
    }
    ensure_parent_folder(path_);
    if (!write_file_atomically(path_, serialize_docs(docs))) return false;
    ++writes_;
    return true;
}

}  // namespace quillora_desk::docs

#include "src/docs/doc_store.hpp"

#include <algorithm>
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

// Nothing at the end of the path's links: no file, or a link that points nowhere yet (the first
// save then creates its target).
static bool nothing_at(const fs::path& path) {
    const std::optional<fs::path> target = resolve_links(path);
    if (!target) return false;
    std::error_code error;
    return fs::symlink_status(*target, error).type() == fs::file_type::not_found;
}

std::vector<Doc> DocStore::load(const std::optional<std::string>& fixture) {
    guard_ = Guard::None;
    backup_.reset();
    remove_stale_temporaries(path_);
    loaded_size_ = 0;
    if (auto text = read_whole_file(path_)) {
        loaded_size_ = text->size();
        if (auto parsed = parse_docs(*text); parsed && !parsed->docs.empty()) {
            if (parsed->repaired) guard_ = Guard::MoveAsideFirst;
            return std::move(parsed->docs);
        }
    }
    // The samples stand in for the user's documents from now on: the file goes aside at once, so
    // that the window can say where it went before anything is typed.
    if (!nothing_at(path_)) keep_aside();
    return sample_docs(first_sample_content(fixture));
}

void DocStore::keep_aside() {
    backup_ = move_aside(path_, backup_stamp());
    guard_ = backup_ ? Guard::None : Guard::Blocked;
}

bool DocStore::save(const std::vector<Doc>& docs) {
    std::optional<PreparedSave> prepared = prepare_save(docs);
    if (!prepared) return false;
    prepared->write();
    return finish_save(std::move(*prepared));
}

std::optional<PreparedSave> DocStore::prepare_save(const std::vector<Doc>& docs) {
    if (guard_ == Guard::Blocked) return std::nullopt;
    if (guard_ == Guard::MoveAsideFirst) {
        if (nothing_at(path_)) {
            guard_ = Guard::None;
        } else {
            keep_aside();
            if (guard_ == Guard::Blocked) return std::nullopt;
        }
    }
    ensure_parent_folder(path_);
    PreparedSave save;
    save.path_ = path_;
    save.docs_.reserve(docs.size());
    save.serialized_.reserve(docs.size());
    // Documents are created at the front and deleted one at a time, so an unchanged document
    // is at its index of the last save or one further on; `next` follows the last one found.
    constexpr std::size_t LOOK_AHEAD = 2;
    std::size_t next = 0;
    for (const Doc& doc : docs) {
        const std::size_t end = std::min(next + LOOK_AHEAD, serialized_from_.size());
        std::size_t found = end;
        for (std::size_t i = next; i < end; ++i) {
            if (serialized_from_[i] == doc) {
                found = i;
                break;
            }
        }
        if (found < end) {
            save.docs_.push_back(std::move(serialized_from_[found]));
            save.serialized_.push_back(std::move(serialized_[found]));
            next = found + 1;
        } else {
            save.changed_.push_back(save.docs_.size());
            save.docs_.push_back(doc);
            save.serialized_.emplace_back();
        }
    }
    serialized_from_.clear();
    serialized_.clear();
    return save;
}

void PreparedSave::write() {
    for (const std::size_t i : changed_) serialized_[i] = serialize_doc(docs_[i]);
    changed_.clear();
    const std::vector<std::string_view> parts = join_docs(serialized_);
    written_ = write_file_atomically(path_, parts);
    size_ = 0;
    for (std::string_view part : parts) size_ += part.size();
}

bool DocStore::finish_save(PreparedSave save) {
    // What was serialised serves the next save, written or not.
    serialized_from_ = std::move(save.docs_);
    serialized_ = std::move(save.serialized_);
    if (!save.changed_.empty()) {
        // Never written, so some texts are missing: the next save serialises everything.
        serialized_from_.clear();
        serialized_.clear();
    }
    if (!save.written_) return false;
    last_write_size_ = save.size_;
    ++writes_;
    return true;
}

}  // namespace quillora_desk::docs

#include "src/docs/doc_store.hpp"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "morva-types/src/format.hpp"
#include "src/base/file_io.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/samples.hpp"

namespace quillora_desk::docs {

namespace fs = std::filesystem;

fs::path DocStore::path_for_home(const std::optional<std::string>& home) {
    if (!home) return "docs.json";
    return fs::path(*home) / ".quillora-desk" / "docs.json";
}

std::vector<RecoveryFolder> DocStore::recovery_folders_for(
    const std::optional<std::string>& xdg_state_home, const std::optional<std::string>& home) {
    std::vector<RecoveryFolder> folders;
    // A relative XDG_STATE_HOME is to be ignored, as the XDG base directories say.
    if (xdg_state_home && fs::path(*xdg_state_home).is_absolute()) {
        folders.push_back({fs::path(*xdg_state_home) / "quillora-desk", false});
    }
    if (home && !home->empty()) {
        folders.push_back({fs::path(*home) / ".local" / "state" / "quillora-desk", false});
    }
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (!error) {
        folders.push_back(
            {temporary / morva_types::text::format("quillora-desk-{}", ::getuid()), true});
    }
    return folders;
}

// Recovery copies are "docs.recovery-<stamp>.json", "-2" and so on added to the stamp when
// that name is taken.
static constexpr std::string_view RECOVERY_PREFIX = "docs.recovery-";
static constexpr std::string_view RECOVERY_SUFFIX = ".json";

static fs::path recovery_name(const fs::path& folder, std::uint64_t stamp, int attempt) {
    return folder / (attempt == 1 ? morva_types::text::format("{}{}{}", RECOVERY_PREFIX, stamp,
                                                              RECOVERY_SUFFIX)
                                  : morva_types::text::format("{}{}-{}{}", RECOVERY_PREFIX, stamp,
                                                              attempt, RECOVERY_SUFFIX));
}

// The folder a save of `path` writes into, as the notice names it.
static fs::path folder_written(const fs::path& path) {
    const fs::path target = resolve_links(path).value_or(path);
    std::error_code error;
    const fs::path folder = fs::absolute(target, error).parent_path();
    return error ? target.parent_path() : folder;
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
    guard_ = FileGuard();
    find_earlier_recoveries();
    remove_stale_temporaries(path_);
    serialized_.clear();
    if (auto text = read_whole_file(path_)) {
        if (auto parsed = parse_docs(*text); parsed && !parsed->docs.empty()) {
            if (parsed->repaired) guard_.state = FileGuard::State::MoveAsideFirst;
            return std::move(parsed->docs);
        }
    }
    // The samples stand in for the user's documents from now on: the file goes aside at once, so
    // that the window can say where it went before anything is typed.
    if (!nothing_at(path_)) guard_.keep_aside(path_, backup_stamp());
    return sample_docs(first_sample_content(fixture));
}

void DocStore::find_earlier_recoveries() {
    earlier_recoveries_.clear();
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    for (const RecoveryFolder& folder : recovery_folders_) {
        // What someone else left in a shared folder under this name is no copy of ours.
        if (folder.shared && !is_private_folder(folder.path)) continue;
        std::error_code error;
        for (fs::directory_iterator it(folder.path, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.starts_with(RECOVERY_PREFIX) || !name.ends_with(RECOVERY_SUFFIX)) continue;
            std::error_code ignored;
            if (!it->is_regular_file(ignored)) continue;
            found.emplace_back(it->last_write_time(ignored), it->path());
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (auto& [time, path] : found) earlier_recoveries_.push_back(std::move(path));
}

void FileGuard::keep_aside(const fs::path& path, std::uint64_t stamp) {
    auto moved = move_aside(path, stamp);
    if (moved) {
        backup = std::move(*moved);
        state = State::None;
    } else {
        blocked = moved.error();
        state = State::Blocked;
    }
}

void FileGuard::before_write(const fs::path& path, std::uint64_t stamp) {
    if (state != State::MoveAsideFirst) return;
    if (nothing_at(path)) {
        state = State::None;
    } else {
        keep_aside(path, stamp);
    }
}

bool DocStore::save(const std::vector<Doc>& docs) {
    PreparedSave prepared = prepare_save(docs);
    prepared.write();
    return finish_save(std::move(prepared));
}

bool PreparedSave::Serialized::made_from(const Doc& doc) const {
    return text && content_stamp == doc.content.stamp() && created_at == doc.created_at &&
           updated_at == doc.updated_at && id == doc.id && title == doc.title;
}

PreparedSave DocStore::prepare_save(const std::vector<Doc>& docs) {
    PreparedSave save;
    save.path_ = path_;
    save.guard_ = guard_;
    save.recovery_folders_ = recovery_folders_;
    save.recovery_ = recovery_;
    save.stamp_ = backup_stamp();
    save.docs_.reserve(docs.size());
    // Documents are created at the front and deleted one at a time, so an unchanged document
    // is at its index of the last save or one further on; `next` follows the last one found.
    constexpr std::size_t LOOK_AHEAD = 2;
    std::size_t next = 0;
    for (const Doc& doc : docs) {
        const std::size_t end = std::min(next + LOOK_AHEAD, serialized_.size());
        std::size_t found = end;
        for (std::size_t i = next; i < end; ++i) {
            if (serialized_[i].made_from(doc)) {
                found = i;
                break;
            }
        }
        if (found < end) {
            save.docs_.push_back(std::move(serialized_[found]));
            next = found + 1;
        } else {
            save.changed_.push_back({save.docs_.size(), doc});
            save.docs_.emplace_back();
        }
    }
    // The texts of the documents that changed or went are freed off this thread.
    for (PreparedSave::Serialized& left : serialized_) {
        if (left.text) save.released_.push_back(std::move(left.text));
    }
    serialized_.clear();
    return save;
}

void PreparedSave::serialize_changed() {
    for (Changed& changed : changed_) {
        Doc& doc = changed.doc;
        auto text = std::make_shared<const std::string>(serialize_doc(doc));
        docs_[changed.index] = {std::move(doc.id), std::move(doc.title), doc.content.stamp(),
                                doc.created_at,    doc.updated_at,       std::move(text)};
    }
    // The texts are let go of before the file is written: an edit meanwhile need not copy them.
    changed_.clear();
}

void PreparedSave::write() {
    serialize_changed();
    released_.clear();
    std::vector<std::string_view> texts;
    texts.reserve(docs_.size());
    for (const Serialized& doc : docs_) texts.emplace_back(*doc.text);
    const std::vector<std::string_view> parts = join_docs(texts);
    size_ = 0;
    for (std::string_view part : parts) size_ += part.size();
    guard_.before_write(path_, stamp_);
    std::error_code error = guard_.blocked.value_or(std::error_code());
    if (guard_.state != FileGuard::State::Blocked) {
        ensure_parent_folder(path_);
        const WriteResult written = write_file_atomically(path_, parts);
        written_ = written.has_value();
        if (written_) {
            // The file holds all that this session's recovery copy held, and more.
            if (recovery_) {
                std::error_code ignored;
                fs::remove(*recovery_, ignored);
                recovery_removed_ = true;
            }
            return;
        }
        error = written.error();
    }
    // The documents must not be lost with the file: they are kept where this user can write.
    failure_ = SaveFailure{folder_written(path_), error.message(), keep_recovery_copy(parts)};
}

std::optional<fs::path> PreparedSave::keep_recovery_copy(std::span<const std::string_view> parts) {
    if (recovery_ && write_file_atomically(*recovery_, parts)) return recovery_;
    for (const RecoveryFolder& folder : recovery_folders_) {
        if (!own_folder(folder.path, folder.shared)) continue;
        // A new name each session, so that the copy an earlier session left is never replaced.
        for (int attempt = 1; attempt <= 100; ++attempt) {
            const fs::path path = recovery_name(folder.path, stamp_, attempt);
            const WriteResult written = write_new_file_atomically(path, parts);
            if (written) return recovery_ = path;
            if (written.error() != std::errc::file_exists) break;
        }
    }
    return std::nullopt;
}

bool DocStore::finish_save(PreparedSave save) {
    // What was serialised serves the next save, written or not; a document that never was is
    // serialised by the next.
    serialized_ = std::move(save.docs_);
    guard_ = std::move(save.guard_);
    if (save.recovery_removed_) {
        recovery_.reset();
    } else if (save.recovery_) {
        recovery_ = save.recovery_;
    }
    if (!save.written_) {
        failure_ = std::move(save.failure_);
        return false;
    }
    failure_.reset();
    last_write_size_ = save.size_;
    ++writes_;
    return true;
}

}  // namespace quillora_desk::docs

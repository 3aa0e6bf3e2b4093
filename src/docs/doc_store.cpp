#include "src/docs/doc_store.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include "src/base/file_io.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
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
        folders.push_back({temporary / fmt::format("quillora-desk-{}", ::getuid()), true});
    }
    return folders;
}

// Recovery copies are "docs.recovery-<stamp>.json", "-2" and so on added to the stamp when
// that name is taken.
static constexpr std::string_view RECOVERY_PREFIX = "docs.recovery-";
static constexpr std::string_view RECOVERY_SUFFIX = ".json";

static fs::path recovery_name(const fs::path& folder, std::uint64_t stamp, int attempt) {
    return folder / (attempt == 1 ? fmt::format("{}{}{}", RECOVERY_PREFIX, stamp, RECOVERY_SUFFIX)
                                  : fmt::format("{}{}-{}{}", RECOVERY_PREFIX, stamp, attempt,
                                                RECOVERY_SUFFIX));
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

// What a text read gives, with each document's text in the file where it is the one a save
// writes for it.
struct ReadStore {
    std::vector<Doc> docs;
    std::vector<SavedForm> forms;
    ReadDocs report;
};

static ReadStore read_text(std::optional<std::string> text) {
    ReadStore out;
    if (!text) {
        out.report.damaged = true;
        return out;
    }
    const auto owner = std::make_shared<const std::string>(std::move(*text));
    out.report = read_docs(*owner);
    out.docs = std::move(out.report.docs);
    out.forms.reserve(out.docs.size());
    for (std::string_view form : out.report.written_forms) {
        out.forms.push_back(form.empty() ? SavedForm{} : SavedForm{owner, form});
    }
    return out;
}

// The file a symbolic link leads to, as a path of its own.
static std::optional<fs::path> link_target_of(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return std::nullopt;
    const std::optional<fs::path> target = resolve_links(path);
    if (!target) return fs::read_symlink(path, error);
    const fs::path clean = fs::weakly_canonical(*target, error);
    return error ? *target : clean;
}

// The copy of docs.json that a start moved aside last, if any: "docs.json.broken-..." beside it,
// the latest changed.
static std::optional<fs::path> latest_broken_copy(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string() + ".broken-";
    std::optional<std::pair<fs::file_time_type, fs::path>> latest;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().starts_with(prefix)) continue;
        std::error_code unknown;
        fs::file_time_type changed = fs::last_write_time(it->path(), unknown);
        if (unknown) changed = fs::file_time_type::min();
        if (!latest || std::tie(changed, it->path()) > std::tie(latest->first, latest->second)) {
            latest.emplace(changed, it->path());
        }
    }
    if (!latest) return std::nullopt;
    return latest->second;
}

std::vector<Doc> DocStore::load(const std::optional<std::string>& fixture) {
    guard_ = FileGuard();
    damage_.reset();
    merged_.clear();
    find_earlier_recoveries();
    remove_stale_temporaries(path_);
    Loaded loaded = read_store();
    if (loaded.docs.empty()) {
        loaded.docs = sample_docs(first_sample_content(fixture));
        loaded.forms.assign(loaded.docs.size(), SavedForm{});
    }
    merge_recoveries(loaded);
    // What was read serves the first save as the text of each document it leaves unchanged.
    serialized_.clear();
    serialized_.reserve(loaded.docs.size());
    for (std::size_t i = 0; i < loaded.docs.size(); ++i) {
        serialized_.push_back(
            PreparedSave::Serialized::of(loaded.docs[i], std::move(loaded.forms[i])));
    }
    return std::move(loaded.docs);
}

DocStore::Loaded DocStore::read_store() {
    if (nothing_at(path_)) {
        // No save wrote docs.json since a start moved it aside: that copy is read again, and
        // named again, so that the documents never seem gone.
        const std::optional<fs::path> copy = latest_broken_copy(path_);
        if (!copy) return {};
        ReadStore read = read_text(read_whole_file(*copy));
        damage_ = StoreDamage{*copy, link_target_of(*copy), read.docs.size()};
        return {std::move(read.docs), std::move(read.forms)};
    }
    ReadStore read = read_text(read_whole_file(path_));
    if (!read.report.damaged && !read.docs.empty()) {
        if (read.report.repaired) guard_.state = FileGuard::State::MoveAsideFirst;
        return {std::move(read.docs), std::move(read.forms)};
    }
    // What could be read stands in for the store from now on (or the samples, when nothing
    // could): the file goes aside at once, so that the window can say where it went before
    // anything is typed.
    guard_.keep_aside(path_, backup_stamp());
    if (guard_.backup) {
        damage_ = StoreDamage{*guard_.backup, guard_.link_target, read.docs.size()};
    }
    return {std::move(read.docs), std::move(read.forms)};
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

// Whether a file of a folder may be written now, or, for a folder still to be made, of the
// nearest folder there is.
static bool may_write_in(fs::path folder) {
    std::error_code error;
    while (!fs::exists(folder, error) && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    if (folder.empty()) folder = ".";
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool DocStore::store_writable() const {
    return guard_.state != FileGuard::State::Blocked && may_write_in(folder_written(path_));
}

// Merges the documents of a newer copy of the store into `into`: per id (the n-th of an id with
// the n-th) the one changed last wins, the one held on a tie; the copy's documents of no id
// held come first, in its order, as documents are made at the front.
static void merge_newer(std::vector<Doc>& into, std::vector<SavedForm>& forms,
                        std::vector<Doc> newer, std::vector<SavedForm> newer_forms) {
    std::unordered_map<std::string, std::deque<std::size_t>> held;
    for (std::size_t i = 0; i < into.size(); ++i) held[into[i].id].push_back(i);
    std::vector<Doc> added;
    std::vector<SavedForm> added_forms;
    for (std::size_t i = 0; i < newer.size(); ++i) {
        const auto found = held.find(newer[i].id);
        if (found == held.end() || found->second.empty()) {
            added.push_back(std::move(newer[i]));
            added_forms.push_back(std::move(newer_forms[i]));
            continue;
        }
        const std::size_t at = found->second.front();
        found->second.pop_front();
        if (newer[i].updated_at > into[at].updated_at) {
            into[at] = std::move(newer[i]);
            forms[at] = std::move(newer_forms[i]);
        }
    }
    into.insert(into.begin(), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
    forms.insert(forms.begin(), std::make_move_iterator(added_forms.begin()),
                 std::make_move_iterator(added_forms.end()));
}

void DocStore::merge_recoveries(Loaded& loaded) {
    if (earlier_recoveries_.empty() || !store_writable()) return;
    std::error_code error;
    const fs::file_time_type stored = fs::last_write_time(path_, error);
    const bool stored_exists = !error;
    std::vector<fs::path> left;
    // Oldest first, so that the documents made last end up in front.
    for (auto copy = earlier_recoveries_.rbegin(); copy != earlier_recoveries_.rend(); ++copy) {
        std::error_code unknown;
        const fs::file_time_type changed = fs::last_write_time(*copy, unknown);
        if (unknown || (stored_exists && changed <= stored)) {
            left.insert(left.begin(), *copy);
            continue;
        }
        ReadStore read = read_text(read_whole_file(*copy));
        merge_newer(loaded.docs, loaded.forms, std::move(read.docs), std::move(read.forms));
        // A copy that was not read whole stays, and is named, for what could not be read of it.
        if (read.report.damaged) {
            left.insert(left.begin(), *copy);
        } else {
            merged_.insert(merged_.begin(), *copy);
        }
    }
    earlier_recoveries_ = std::move(left);
}

void FileGuard::keep_aside(const fs::path& path, std::uint64_t stamp) {
    std::optional<fs::path> target = link_target_of(path);
    auto moved = move_aside(path, stamp);
    if (moved) {
        backup = std::move(*moved);
        link_target = std::move(target);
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

PreparedSave::Serialized PreparedSave::Serialized::of(const Doc& doc, SavedForm text) {
    return {doc.id,         doc.title,      doc.content.stamp(),
            doc.created_at, doc.updated_at, std::move(text)};
}

PreparedSave DocStore::prepare_save(const std::vector<Doc>& docs) {
    PreparedSave save;
    save.path_ = path_;
    save.guard_ = guard_;
    save.recovery_folders_ = recovery_folders_;
    save.recovery_ = recovery_;
    save.merged_copies_ = merged_;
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
    save.serialized_count_ = save.changed_.size();
    // The texts of the documents that changed or went are freed off this thread.
    for (PreparedSave::Serialized& left : serialized_) {
        if (left.text) save.released_.push_back(std::move(left.text.owner));
    }
    serialized_.clear();
    return save;
}

void PreparedSave::serialize_changed() {
    // Each text is copied and let go of before any is escaped, which takes many times as long as
    // the copy: an edit of the active document made meanwhile would copy the whole text on the
    // UI thread, where the editor otherwise edits it in place.
    for (Changed& changed : changed_) changed.doc.content = changed.doc.content.own_copy();
    for (Changed& changed : changed_) {
        Doc& doc = changed.doc;
        auto text = std::make_shared<const std::string>(serialize_doc(doc));
        const std::string_view view = *text;
        docs_[changed.index] = {std::move(doc.id), std::move(doc.title), doc.content.stamp(),
                                doc.created_at,    doc.updated_at,       {std::move(text), view}};
    }
    // The texts are let go of before the file is written: an edit meanwhile need not copy them.
    changed_.clear();
}

void PreparedSave::write() {
    serialize_changed();
    released_.clear();
    std::vector<std::string_view> texts;
    texts.reserve(docs_.size());
    for (const Serialized& doc : docs_) texts.emplace_back(doc.text.text);
    const std::vector<std::string_view> file_texts = join_docs(texts);
    size_ = 0;
    for (std::string_view text : file_texts) size_ += text.size();
    guard_.before_write(path_, stamp_);
    std::error_code error = guard_.blocked.value_or(std::error_code());
    if (guard_.state != FileGuard::State::Blocked) {
        ensure_parent_folder(path_);
        const WriteResult written = write_file_atomically(path_, file_texts);
        written_ = written.has_value();
        if (written_) {
            // The file holds all that this session's recovery copy held, and more, and all
            // that loading merged of earlier sessions' copies.
            std::error_code ignored;
            if (recovery_) {
                fs::remove(*recovery_, ignored);
                recovery_removed_ = true;
            }
            for (const fs::path& copy : merged_copies_) fs::remove(copy, ignored);
            merged_removed_ = !merged_copies_.empty();
            return;
        }
        error = written.error();
    }
    // The documents must not be lost with the file: they are kept where this user can write.
    failure_ = SaveFailure{folder_written(path_), error.message(), keep_recovery_copy(file_texts)};
}

std::optional<fs::path> PreparedSave::keep_recovery_copy(
    std::span<const std::string_view> file_texts) {
    if (recovery_ && write_file_atomically(*recovery_, file_texts)) return recovery_;
    for (const RecoveryFolder& folder : recovery_folders_) {
        if (!own_folder(folder.path, folder.shared)) continue;
        // A new name each session, so that the copy an earlier session left is never replaced.
        for (int attempt = 1; attempt <= 100; ++attempt) {
            const fs::path path = recovery_name(folder.path, stamp_, attempt);
            const WriteResult written = write_new_file_atomically(path, file_texts);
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
    last_serialized_ = save.serialized_count_;
    if (save.merged_removed_) merged_.clear();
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

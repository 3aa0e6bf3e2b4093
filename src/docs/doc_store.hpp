// docs.json: where it lives, loading with the sample fallback, and safe rewriting.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "src/base/clock.hpp"
#include "src/docs/doc.hpp"

namespace quillora_desk::docs {

// A folder where the documents are kept when docs.json cannot be written. A shared one (the
// temporary folder) is used only as a folder of this user's own, closed to everyone else.
struct RecoveryFolder {
    std::filesystem::path path;
    bool shared = false;
    friend bool operator==(const RecoveryFolder&, const RecoveryFolder&) = default;
};

// Why a save did not reach docs.json, and where its documents were kept instead.
struct SaveFailure {
    std::filesystem::path folder;                   // the folder that could not be written
    std::string reason;                             // what the system said
    std::optional<std::filesystem::path> recovery;  // the copy of the documents, if one was made
    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};

// A save made ready by DocStore::prepare_save: the documents that changed since the last save
// and the serialised text of the others, so that serialising and writing the file (`write`) may
// run on another thread while the documents change on. The store takes it back with finish_save.
class PreparedSave {
  public:
    // Serialises the changed documents and rewrites the file atomically; when that fails, or
    // the file must not be written, writes the same text to this session's recovery copy the
    // same way. Touches nothing else.
    void write();
    bool written() const { return written_; }

  private:
    friend class DocStore;
    // Writes the recovery copy: over this session's when it has one, else as a new file in the
    // first recovery folder that takes it. Returns where, or nothing.
    std::optional<std::filesystem::path> keep_recovery_copy(
        std::span<const std::string_view> parts);

    std::filesystem::path path_;
    std::vector<Doc> docs_;                // every document, as the save found it
    std::vector<std::string> serialized_;  // their texts; empty for those still to serialise
    std::vector<std::size_t> changed_;     // which ones those are
    bool written_ = false;
    std::size_t size_ = 0;
    // Why the file must not be written this session, when it must not.
    std::optional<std::error_code> blocked_;
    std::vector<RecoveryFolder> recovery_folders_;
    std::optional<std::filesystem::path> recovery_;  // this session's recovery copy
    std::uint64_t stamp_ = 0;                        // names a new recovery copy
    std::optional<SaveFailure> failure_;             // set when the file was not written
};

class DocStore {
  public:
    // HOME/.quillora-desk/docs.json, or the relative "docs.json" without a usable HOME.
    static std::filesystem::path path_for_home(const std::optional<std::string>& home);
    // Where recovery copies go, in the order tried: XDG_STATE_HOME/quillora-desk when that is
    // an absolute path, HOME/.local/state/quillora-desk, then a folder of this user's own in
    // the temporary folder.
    static std::vector<RecoveryFolder> recovery_folders_for(
        const std::optional<std::string>& xdg_state_home, const std::optional<std::string>& home);

    explicit DocStore(std::filesystem::path path, std::vector<RecoveryFolder> recovery = {})
        : path_(std::move(path)), recovery_folders_(std::move(recovery)) {}

    // The stored documents, or the six samples when the file is missing, unreadable, not in
    // the documents format or empty. A file that exists but gave the samples is moved aside
    // right away (backup_path() tells where); one whose texts needed repair stays in place until
    // the first save moves it aside before writing. Temporary files of saves that were cut
    // short are removed first.
    std::vector<Doc> load(const std::optional<std::string>& fixture);

    // Rewrites the whole file. Returns false when it was not written; the documents are then
    // in a recovery copy when one could be written (save_failure() tells).
    bool save(const std::vector<Doc>& docs);
    // The same in three steps: prepare_save, the prepared save's write, anywhere, and
    // finish_save, which tells whether the file was written. No other save may start between
    // the first step and the last.
    PreparedSave prepare_save(const std::vector<Doc>& docs);
    bool finish_save(PreparedSave save);
    // Why the latest save did not write the file; nothing after one that did.
    const std::optional<SaveFailure>& save_failure() const { return failure_; }
    // The recovery copies earlier sessions left, newest first, as load found them.
    const std::vector<std::filesystem::path>& earlier_recoveries() const {
        return earlier_recoveries_;
    }
    // How many saves wrote the file so far, and the size of the latest.
    std::uint64_t writes() const { return writes_; }
    std::size_t last_write_size() const { return last_write_size_; }
    // The size of the file load read, documents or not.
    std::size_t loaded_size() const { return loaded_size_; }

    const std::filesystem::path& path() const { return path_; }

    enum class Guard {
        None,            // saves may replace the file
        MoveAsideFirst,  // the file on disk must be kept: move it aside before the first save
        Blocked,         // moving it aside failed: this session never writes the file
    };
    Guard guard() const { return guard_; }
    // Where the kept file went, once it was moved aside.
    const std::optional<std::filesystem::path>& backup_path() const { return backup_; }

    // Stamps the backup and recovery names; replaceable so that tests can predict them.
    std::function<std::uint64_t()> backup_stamp = wall_clock_ms;

  private:
    // Moves the file on disk aside; when that fails this session never writes it.
    void keep_aside();
    void find_earlier_recoveries();

    std::filesystem::path path_;
    std::vector<RecoveryFolder> recovery_folders_;
    Guard guard_ = Guard::None;
    std::optional<std::filesystem::path> backup_;
    std::optional<std::error_code> blocked_;  // why the file must not be written (Blocked)
    std::optional<std::filesystem::path> recovery_;
    std::optional<SaveFailure> failure_;
    std::vector<std::filesystem::path> earlier_recoveries_;
    std::uint64_t writes_ = 0;
    std::size_t last_write_size_ = 0;
    std::size_t loaded_size_ = 0;
    // The documents of the last save and the text of each in the file: a save serialises again
    // only the documents that changed since, so that a keystroke among thousands of documents
    // costs what it changed and the writing of the file.
    std::vector<Doc> serialized_from_;
    std::vector<std::string> serialized_;
};

}  // namespace quillora_desk::docs

// docs.json: where it lives, loading with the sample fallback, and safe rewriting.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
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

// Whether saves may replace the file on disk, and what keeping it took.
struct FileGuard {
    enum class State {
        None,            // saves may replace the file
        MoveAsideFirst,  // the file on disk must be kept: move it aside before the first save
        Blocked,         // moving it aside failed: this session never writes the file
    };
    State state = State::None;
    std::optional<std::filesystem::path> backup;  // where the kept file went
    std::optional<std::error_code> blocked;       // why it could not go (Blocked)

    // Moves the file aside; when that fails this session never writes it.
    void keep_aside(const std::filesystem::path& path, std::uint64_t stamp);
    // Before a save: moves aside the file that must be kept, if it is still there.
    void before_write(const std::filesystem::path& path, std::uint64_t stamp);
};

// A save made ready by DocStore::prepare_save, so cheaply that the UI thread may make one after
// any change: it shares the documents rather than copying them, and the text in the file of
// those unchanged since the save before. Its `write` does the rest on any thread while the
// documents change on; the store takes it back with finish_save.
class PreparedSave {
  public:
    // Serialises the changed documents, moves a file that must be kept aside, and rewrites the
    // file atomically; when that fails, or the file must not be written, writes the same text to
    // this session's recovery copy the same way, and once the file is written again, removes
    // that copy. Touches nothing but files.
    void write();
    bool written() const { return written_; }

  private:
    friend class DocStore;
    // A document's text in the file and what it was made from: all of the document but its
    // content, which the content's stamp stands for, so that no save keeps a hold on a text
    // (an edit would have to copy it).
    struct Serialized {
        std::string id;
        std::string title;
        std::uint64_t content_stamp = 0;
        std::uint64_t created_at = 0;
        std::uint64_t updated_at = 0;
        std::shared_ptr<const std::string> text;  // nothing until it is serialised
        bool made_from(const Doc& doc) const;
    };
    // A document to serialise, and its place.
    struct Changed {
        std::size_t index = 0;
        Doc doc;
    };

    // Writes the recovery copy: over this session's when it has one, else as a new file in the
    // first recovery folder that takes it. Returns where, or nothing.
    std::optional<std::filesystem::path> keep_recovery_copy(
        std::span<const std::string_view> parts);
    // The texts of the changed documents, made from their copies, which are let go of then.
    void serialize_changed();

    std::filesystem::path path_;
    std::vector<Serialized> docs_;  // each document's text in the file, in order
    std::vector<Changed> changed_;  // the documents still to serialise
    // The texts of the save before that this one does not use, let go of by `write`.
    std::vector<std::shared_ptr<const std::string>> released_;
    FileGuard guard_;
    bool written_ = false;
    std::size_t size_ = 0;
    std::vector<RecoveryFolder> recovery_folders_;
    std::optional<std::filesystem::path> recovery_;  // this session's recovery copy
    bool recovery_removed_ = false;                  // the file is written: the copy went
    std::uint64_t stamp_ = 0;                        // names a backup or a new recovery copy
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
    // the first step and the last. Only `write` touches files or serialises.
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

    const std::filesystem::path& path() const { return path_; }

    using Guard = FileGuard::State;
    Guard guard() const { return guard_.state; }
    // Where the kept file went, once it was moved aside.
    const std::optional<std::filesystem::path>& backup_path() const { return guard_.backup; }

    // Stamps the backup and recovery names; replaceable so that tests can predict them.
    std::function<std::uint64_t()> backup_stamp = wall_clock_ms;

  private:
    void find_earlier_recoveries();

    std::filesystem::path path_;
    std::vector<RecoveryFolder> recovery_folders_;
    FileGuard guard_;
    std::optional<std::filesystem::path> recovery_;
    std::optional<SaveFailure> failure_;
    std::vector<std::filesystem::path> earlier_recoveries_;
    std::uint64_t writes_ = 0;
    std::size_t last_write_size_ = 0;
    // The text of each document in the file as the last save made it: a save serialises again
    // only the documents that changed since, so that a keystroke among thousands of documents
    // costs what it changed and the writing of the file.
    std::vector<PreparedSave::Serialized> serialized_;
};

}  // namespace quillora_desk::docs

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
    // The file kept was a symbolic link: the link went, and this, its target, stayed as it was.
    std::optional<std::filesystem::path> link_target;
    std::optional<std::error_code> blocked;  // why it could not go (Blocked)

    // Moves the file (a link itself, not its target) aside; when that fails this session never
    // writes it.
    void keep_aside(const std::filesystem::path& path, std::uint64_t stamp);
    // Before a save: moves aside the file that must be kept, if it is still there.
    void before_write(const std::filesystem::path& path, std::uint64_t stamp);
};

// A store that loading found damaged or unreadable, as the window tells of it.
struct StoreDamage {
    std::filesystem::path original;  // where the file read lies, unchanged
    // docs.json was a symbolic link to this file, which was left as it was.
    std::optional<std::filesystem::path> link_target;
    std::size_t documents_read = 0;  // none: the samples stand in
    friend bool operator==(const StoreDamage&, const StoreDamage&) = default;
};

// A document's text in the file: a view into a text shared with others, its own serialisation
// or the whole file it was loaded from.
struct SavedForm {
    std::shared_ptr<const std::string> owner;
    std::string_view text;
    explicit operator bool() const { return owner != nullptr; }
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
    // that copy and the earlier sessions' copies that loading merged. Touches nothing but files.
    void write();
    bool written() const { return written_; }
    // How many documents it serialises: those that changed since the save before, or since
    // loading.
    std::size_t documents_serialized() const { return serialized_count_; }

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
        SavedForm text;  // nothing until it is serialised
        bool made_from(const Doc& doc) const;
        static Serialized of(const Doc& doc, SavedForm text);
    };
    // A document to serialise, and its place.
    struct Changed {
        std::size_t index = 0;
        Doc doc;
    };

    // Writes the recovery copy: over this session's when it has one, else as a new file in the
    // first recovery folder that takes it. Returns where, or nothing.
    std::optional<std::filesystem::path> keep_recovery_copy(
        std::span<const std::string_view> file_texts);
    // The texts of the changed documents, made from their copies, which are let go of then.
    void serialize_changed();

    std::filesystem::path path_;
    std::vector<Serialized> docs_;  // each document's text in the file, in order
    std::vector<Changed> changed_;  // the documents still to serialise
    std::size_t serialized_count_ = 0;
    // The texts of the save before that this one does not use, let go of by `write`.
    std::vector<std::shared_ptr<const std::string>> released_;
    // Earlier sessions' recovery copies whose documents this save holds: removed once written.
    std::vector<std::filesystem::path> merged_copies_;
    bool merged_removed_ = false;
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

    // The stored documents, or the six samples when nothing of them can be read. A file that
    // is damaged (every document that can be read of it is loaded) or unreadable is moved aside
    // right away (damage() tells where); while no save has written docs.json since, each start
    // loads from that copy again. A file whose texts needed repair stays in place until the
    // first save moves it aside before writing. A symbolic link is moved, never its target.
    // Then the recovery copies earlier sessions left that are newer than docs.json are merged
    // in, when the store can be written: per id, the document changed last wins, and none is
    // dropped; they are removed once a save has written what was merged. Temporary files of
    // saves that were cut short are removed first.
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
    // The recovery copies earlier sessions left, newest first, as load found them, but for
    // those it merged.
    const std::vector<std::filesystem::path>& earlier_recoveries() const {
        return earlier_recoveries_;
    }
    // The recovery copies whose documents load merged, until a save has written them.
    const std::vector<std::filesystem::path>& merged_recoveries() const { return merged_; }
    // What load found wrong with the store.
    const std::optional<StoreDamage>& damage() const { return damage_; }
    // How many documents the latest save serialised.
    std::size_t last_serialized() const { return last_serialized_; }
    // How many saves wrote the file so far, and the size of the latest.
    std::uint64_t writes() const { return writes_; }
    std::size_t last_write_size() const { return last_write_size_; }

    const std::filesystem::path& path() const { return path_; }

    using Guard = FileGuard::State;
    Guard guard() const { return guard_.state; }
    // Where the kept file went, once it was moved aside.
    const std::optional<std::filesystem::path>& backup_path() const { return guard_.backup; }
    // The target of the link that was moved aside.
    const std::optional<std::filesystem::path>& moved_link_target() const {
        return guard_.link_target;
    }

    // Stamps the backup and recovery names; replaceable so that tests can predict them.
    std::function<std::uint64_t()> backup_stamp = wall_clock_ms;

  private:
    struct Loaded {
        std::vector<Doc> docs;
        std::vector<SavedForm> forms;  // each document's text in the file it was read from
    };
    void find_earlier_recoveries();
    // The documents of docs.json, or of the copy an earlier start moved it to, when no save
    // has written it since.
    Loaded read_store();
    void merge_recoveries(Loaded& loaded);
    // Whether a save could write docs.json now.
    bool store_writable() const;

    std::filesystem::path path_;
    std::vector<RecoveryFolder> recovery_folders_;
    FileGuard guard_;
    std::optional<std::filesystem::path> recovery_;
    std::optional<SaveFailure> failure_;
    std::vector<std::filesystem::path> earlier_recoveries_;
    std::vector<std::filesystem::path> merged_;
    std::optional<StoreDamage> damage_;
    std::uint64_t writes_ = 0;
    std::size_t last_serialized_ = 0;
    std::size_t last_write_size_ = 0;
    // The text of each document in the file as the last save made it: a save serialises again
    // only the documents that changed since, so that a keystroke among thousands of documents
    // costs what it changed and the writing of the file.
    std::vector<PreparedSave::Serialized> serialized_;
};

}  // namespace quillora_desk::docs

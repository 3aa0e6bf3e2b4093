// docs.json: where it lives, loading with the sample fallback, and safe rewriting.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/base/clock.hpp"
#include "src/docs/doc.hpp"

namespace quillora_desk::docs {

// A save made ready by DocStore::prepare_save: the documents that changed since the last save
// and the serialised text of the others, so that serialising and writing the file (`write`) may
// run on another thread while the documents change on. The store takes it back with finish_save.
class PreparedSave {
  public:
    // Serialises the changed documents and rewrites the file atomically; touches nothing else.
    void write();
    bool written() const { return written_; }

  private:
    friend class DocStore;
    std::filesystem::path path_;
    std::vector<Doc> docs_;                // every document, as the save found it
    std::vector<std::string> serialized_;  // their texts; empty for those still to serialise
    std::vector<std::size_t> changed_;     // which ones those are
    bool written_ = false;
    std::size_t size_ = 0;
};

class DocStore {
  public:
    // HOME/.quillora-desk/docs.json, or the relative "docs.json" without a usable HOME.
    static std::filesystem::path path_for_home(const std::optional<std::string>& home);

    explicit DocStore(std::filesystem::path path) : path_(std::move(path)) {}

    // The stored documents, or the six samples when the file is missing, unreadable, not in
    // the documents format or empty. A file that exists but gave the samples is moved aside
    // right away (backup_path() tells where); one whose texts needed repair stays in place until
    // the first save moves it aside before writing. Temporary files of saves that were cut
    // short are removed first.
    std::vector<Doc> load(const std::optional<std::string>& fixture);

    // Rewrites the whole file. Returns false when nothing was written.
    bool save(const std::vector<Doc>& docs);
    // The same in three steps: prepare_save (nothing when the file must not be written), the
    // prepared save's write, anywhere, and finish_save, which tells whether it was written. No
    // other save may start between the first step and the last.
    std::optional<PreparedSave> prepare_save(const std::vector<Doc>& docs);
    bool finish_save(PreparedSave save);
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

    // Stamps the backup name; replaceable so that tests can predict it.
    std::function<std::uint64_t()> backup_stamp = wall_clock_ms;

  private:
    // Moves the file on disk aside; when that fails this session never writes it.
    void keep_aside();

    std::filesystem::path path_;
    Guard guard_ = Guard::None;
    std::optional<std::filesystem::path> backup_;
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

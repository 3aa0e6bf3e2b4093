// The notices under the toolbar about the document store, so that the user's documents are never
// out of sight without a word: where docs.json was moved aside and how much of it could be read,
// why a save did not reach it and where the documents were kept instead, the recovery copies of
// earlier sessions, and those merged into the documents. Each is shown until it is dismissed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/docs/doc_store.hpp"

namespace quillora_desk::app {

enum class StoreNotice : std::uint8_t { Moved, SaveFailed, Recovery, Merged };

class StoreNotices {
  public:
    StoreNotices() = default;
    // What the store tells once it has loaded: where it moved a damaged or unreadable
    // docs.json and how many documents it read of it, the recovery copies that earlier sessions
    // left, and those it merged.
    explicit StoreNotices(const docs::DocStore& store);

    // Where docs.json was moved aside: at start-up when it was damaged or could not be read,
    // or at the first save when its text needed repair.
    std::optional<std::filesystem::path> moved_store;
    bool moved_store_at_start = false;
    std::size_t documents_read = 0;  // of the store moved at start-up
    // docs.json was a symbolic link to this file: the link was moved, the file left as it was.
    std::optional<std::filesystem::path> moved_link_target;
    // Why the latest save did not reach docs.json and where its documents were kept instead.
    std::optional<docs::SaveFailure> save_failure;
    std::vector<std::filesystem::path> recovery_copies;
    std::vector<std::filesystem::path> merged_copies;

    [[nodiscard]] bool any() const {
        return moved_store || save_failure || !recovery_copies.empty() || !merged_copies.empty();
    }
    // Turns what the store has to tell after a save into notices, each one once, so that a
    // dismissed one does not come back with every save that tells the same.
    void take(const docs::DocStore& store);
    void dismiss(StoreNotice which);
    // A count of the notices' changes, which asks for a redraw.
    [[nodiscard]] std::uint64_t changes() const { return changes_; }

    // The texts in an interface language.
    [[nodiscard]] std::string moved_text(std::uint8_t locale) const;
    [[nodiscard]] std::string save_failure_text(std::uint8_t locale) const;
    [[nodiscard]] std::string recovery_text(std::uint8_t locale) const;
    [[nodiscard]] std::string merged_text(std::uint8_t locale) const;

  private:
    // What the notices last showed.
    std::optional<std::filesystem::path> noticed_backup_;
    std::optional<docs::SaveFailure> noticed_failure_;
    std::uint64_t changes_ = 0;
};

}  // namespace quillora_desk::app

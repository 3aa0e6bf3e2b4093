/*
 * Keeps the notices about the document store that the user should see: a store file moved aside, a
 * save that failed, and recovery copies from earlier sessions, both kept and merged. The
 * constructor takes the store's state at start-up; take is then called with the store to pick up a
 * new backup path or a change in save failure, and it counts each change in changes_. dismiss
 * clears one kind of notice. noticed_backup_ and noticed_failure_ remember what was last seen, so
 * a dismissed notice does not come back for the same backup or failure. The text methods build
 * each notice's localized message from the fields.
 */
#include "src/app/store_notices.hpp"

#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

// A backup that already exists at start-up is recorded as noticed, so the first take does not
// raise it a second time. Damage found when reading fills the moved path, the count of documents
// read and any link target.
StoreNotices::StoreNotices(const docs::DocStore& store)
    : moved_store_at_start(true),
      recovery_copies(store.earlier_recoveries()),
      merged_copies(store.merged_recoveries()),
      noticed_backup_(store.backup_path()) {
    if (const std::optional<docs::StoreDamage>& damage = store.damage()) {
        moved_store = damage->original;
        documents_read = damage->documents_read;
        moved_link_target = damage->link_target;
    }
}

void StoreNotices::take(const docs::DocStore& store) {
    const std::optional<std::filesystem::path>& backup = store.backup_path();
    // Raised only for a backup path that differs from the last one noticed; it is flagged as not
    // moved at start-up, which selects the Repaired texts.
    if (backup && backup != noticed_backup_) {
        noticed_backup_ = backup;
        moved_store = backup;
        moved_store_at_start = false;
        moved_link_target = store.moved_link_target();
        ++changes_;
    }
    const std::optional<docs::SaveFailure>& failure = store.save_failure();
    // changes_ grows only if a failure notice was still showing; one already dismissed clears
    // without counting as a change.
    if (!failure) {
        // A save reached the file: the failure is over, and its copy gone with it.
        if (save_failure) ++changes_;
        save_failure.reset();
        noticed_failure_.reset();
    } else if (failure != noticed_failure_) {
        noticed_failure_ = failure;
        save_failure = failure;
        ++changes_;
    }
}

void StoreNotices::dismiss(StoreNotice which) {
    switch (which) {
        case StoreNotice::Moved:
            moved_store.reset();
            break;
        case StoreNotice::SaveFailed:
            save_failure.reset();
            break;
        case StoreNotice::Recovery:
            recovery_copies.clear();
            break;
        case StoreNotice::Merged:
            merged_copies.clear();
            break;
    }
}

// Key choice: a file moved at start-up with 0 documents read gives storeMovedAside, one with 3
// read gives storeSalvaged, and one moved later through take gives storeRepaired. When a link
// target is known, the Link variants are used and also name the target.
std::string StoreNotices::moved_text(std::uint8_t locale) const {
    // With no moved path, the message gets an empty path.
    const std::string path = moved_store ? moved_store->string() : std::string();
    const std::string count = std::to_string(documents_read);
    // A file moved at start-up was damaged or could not be read; one moved at the first save
    // was read whole, with its ill-formed bytes replaced.
    if (moved_link_target) {
        const std::string target = moved_link_target->string();
        const char* key = !moved_store_at_start ? "editor.storeLinkRepaired"
                          : documents_read == 0 ? "editor.storeLinkMovedAside"
                                                : "editor.storeLinkSalvaged";
        return i18n::t_args(locale, key, {{"target", target}, {"count", count}, {"path", path}});
    }
    const char* key = !moved_store_at_start ? "editor.storeRepaired"
                      : documents_read == 0 ? "editor.storeMovedAside"
                                            : "editor.storeSalvaged";
    return i18n::t_args(locale, key, {{"count", count}, {"path", path}});
}

std::string StoreNotices::save_failure_text(std::uint8_t locale) const {
    if (!save_failure) return {};
    const std::string folder = save_failure->folder.string();
    // Without a recovery copy, a separate key is used that names no path.
    if (!save_failure->recovery) {
        return i18n::t_args(locale, "editor.saveFailedNoCopy",
                            {{"folder", folder}, {"reason", save_failure->reason}});
    }
    return i18n::t_args(locale, "editor.saveFailed",
                        {{"folder", folder},
                         {"reason", save_failure->reason},
                         {"path", save_failure->recovery->string()}});
}

// Joins paths with ", ": a and b give "a, b", and an empty list gives an empty string.
static std::string listed(const std::vector<std::filesystem::path>& paths) {
    std::string out;
    for (const std::filesystem::path& path : paths) {
        if (!out.empty()) out += ", ";
        out += path.string();
    }
    return out;
}

std::string StoreNotices::recovery_text(std::uint8_t locale) const {
    return i18n::t_args(locale, "editor.recoveryCopies", "paths", listed(recovery_copies));
}

std::string StoreNotices::merged_text(std::uint8_t locale) const {
    return i18n::t_args(locale, "editor.recoveryMerged", "paths", listed(merged_copies));
}

}  // namespace quillora_desk::app

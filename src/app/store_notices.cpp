#include "src/app/store_notices.hpp"

#include "src/i18n/i18n.hpp"

namespace quillora_desk::app {

StoreNotices::StoreNotices(const docs::DocStore& store)
    : moved_store(store.backup_path()),
      moved_store_at_start(true),
      recovery_copies(store.earlier_recoveries()),
      noticed_backup_(store.backup_path()) {}

void StoreNotices::take(const docs::DocStore& store) {
    const std::optional<std::filesystem::path>& backup = store.backup_path();
    if (backup && backup != noticed_backup_) {
        noticed_backup_ = backup;
        moved_store = backup;
        moved_store_at_start = false;
        ++changes_;
    }
    const std::optional<docs::SaveFailure>& failure = store.save_failure();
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

void StoreNotices::end_start_up_notice() {
    if (moved_store_at_start) moved_store.reset();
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
    }
}

std::string StoreNotices::moved_text(std::uint8_t locale) const {
    // A file moved at start-up could not be read; one moved at the first save was read with
    // its ill-formed bytes replaced.
    return i18n::t_args(locale,
                        moved_store_at_start ? "editor.storeMovedAside" : "editor.storeRepaired",
                        "path", moved_store ? moved_store->string() : std::string());
}

std::string StoreNotices::save_failure_text(std::uint8_t locale) const {
    if (!save_failure) return {};
    const std::string folder = save_failure->folder.string();
    if (!save_failure->recovery) {
        return i18n::t_args(locale, "editor.saveFailedNoCopy",
                            {{"folder", folder}, {"reason", save_failure->reason}});
    }
    return i18n::t_args(locale, "editor.saveFailed",
                        {{"folder", folder},
                         {"reason", save_failure->reason},
                         {"path", save_failure->recovery->string()}});
}

std::string StoreNotices::recovery_text(std::uint8_t locale) const {
    std::string paths;
    for (const std::filesystem::path& copy : recovery_copies) {
        if (!paths.empty()) paths += ", ";
        paths += copy.string();
    }
    return i18n::t_args(locale, "editor.recoveryCopies", "paths", paths);
}

}  // namespace quillora_desk::app

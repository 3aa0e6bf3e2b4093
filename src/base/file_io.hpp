// File operations of the document and settings stores.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace quillora_desk {

// A write that succeeded, or the error the system gave for it.
using WriteResult = std::expected<void, std::error_code>;

// The whole file, or nothing when it cannot be opened or read (a folder reads nothing).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the parent folder of `path` and its missing ancestors, mode 0700 (folders that exist
// keep theirs). A path without a parent needs nothing. Returns false when the folder is not
// there afterwards.
bool ensure_parent_folder(const std::filesystem::path& path);

// The file `path` stands for once symbolic links are followed: `path` itself when it is no
// link, else the end of its chain of links (which need not exist). Nothing for a chain that
// loops or cannot be read.
std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& path);

// Writes `content` to a new temporary file "<name>.tmp-<pid>-<n>" beside the file `path` stands
// for, flushes it to disk and renames it over that file, so that a crash leaves either the old or
// the new file, never a truncated one. A symbolic link is written through: the link stays and
// its target receives the content. The temporary file has the mode of the file it replaces, or
// 0600 when there is none, from its creation on.
WriteResult write_file_atomically(const std::filesystem::path& path, std::string_view content);
// The same for a content given in consecutive buffers, written without joining them first.
WriteResult write_file_atomically(const std::filesystem::path& path,
                                  std::span<const std::string_view> buffers);
// The same for a file that must not exist yet: the rename never replaces one, and fails with
// std::errc::file_exists when the name is taken.
WriteResult write_new_file_atomically(const std::filesystem::path& path,
                                      std::span<const std::string_view> buffers);

// Removes the temporary files that write_file_atomically left beside the file `path` stands for
// when a process was stopped part way: those whose writing process has ended. A running
// process's files are never touched, except this process's own, since its writes each finish
// before they return. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& path);

// Renames `path` itself (a symbolic link, not its target, which is left as it is) to a name
// beside it that did not exist before: "<name>.broken-<stamp>" and, if that is taken, "-2",
// "-3" and so on. Never replaces an existing file.
// Returns the new path, or the error of the rename.
std::expected<std::filesystem::path, std::error_code> move_aside(const std::filesystem::path& path,
                                                                 std::uint64_t stamp);

// A folder of this user's own for files the program keeps: `folder` itself, created (mode 0700)
// with its missing ancestors when needed. Where others may write too (a shared temporary
// folder), an existing folder counts only when it is a real folder, owned by this user and
// closed to everyone else. Returns the error when the folder cannot be had.
std::expected<void, std::error_code> own_folder(const std::filesystem::path& folder, bool shared);
// Whether `folder` is a real folder (no link), owned by this user and closed to everyone else.
bool is_private_folder(const std::filesystem::path& folder);

}  // namespace quillora_desk

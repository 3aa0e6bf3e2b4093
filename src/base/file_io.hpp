// File operations of the document and settings stores.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillora_desk {

// The whole file, or nothing when it cannot be opened or read (a folder reads nothing).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the parent folder of `path` and its missing ancestors (mode 0777 before the umask).
// A path without a parent needs nothing. Returns false when the folder is not there afterwards.
bool ensure_parent_folder(const std::filesystem::path& path);

// The file `path` stands for once symbolic links are followed: `path` itself when it is no
// link, else the end of its chain of links (which need not exist). Nothing for a chain that
// loops or cannot be read.
std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& path);

// Writes `content` to a new temporary file "<name>.tmp-<pid>-<n>" beside the file `path` stands
// for, flushes it to disk and renames it over that file, so that a crash leaves either the old or
// the new file, never a truncated one. A symbolic link is written through: the link stays and
// its target receives the content.
bool write_file_atomically(const std::filesystem::path& path, std::string_view content);
// The same for a content given in consecutive parts, written without joining them first.
bool write_file_atomically(const std::filesystem::path& path,
                           std::span<const std::string_view> parts);

// Removes the temporary files that write_file_atomically left beside the file `path` stands for
// when a process was stopped part way: those whose writing process has ended. A running
// process's files are never touched, except this process's own, since its writes each finish
// before they return. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& path);

// Renames the file `path` stands for (the target of a symbolic link, not the link) to a name
// beside it that did not exist before: "<name>.broken-<stamp>" and, if that is taken, "-2",
// "-3" and so on. Never replaces an existing file.
// Returns the new path, or nothing when the rename failed.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                                std::uint64_t stamp);

}  // namespace quillora_desk

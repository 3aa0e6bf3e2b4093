#include "src/base/file_io.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <system_error>
#include <vector>

namespace quillora_desk {

namespace fs = std::filesystem;

std::optional<std::string> read_whole_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        out.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

// Creates `folder` and its missing ancestors, each closed to everyone else: they hold what the
// user writes. Folders that exist keep their modes.
static void make_private_folders(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error)) return;
    const fs::path parent = folder.parent_path();
    if (parent != folder) make_private_folders(parent);
    ::mkdir(folder.c_str(), 0700);
}

bool ensure_parent_folder(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (parent.empty()) return true;
    make_private_folders(parent);
    std::error_code error;
    return fs::is_directory(parent, error);
}

// Writes every buffer, in as few calls as the system allows.
static bool write_all(int fd, std::span<const std::string_view> buffers) {
    std::vector<iovec> pending;
    pending.reserve(std::min<std::size_t>(buffers.size(), IOV_MAX));
    std::size_t next = 0;
    while (next < buffers.size() || !pending.empty()) {
        while (next < buffers.size() && pending.size() < IOV_MAX) {
            const std::string_view buffer = buffers[next++];
            if (!buffer.empty())
                pending.push_back({const_cast<char*>(buffer.data()), buffer.size()});
        }
        if (pending.empty()) break;
        ssize_t n = ::writev(fd, pending.data(), static_cast<int>(pending.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Drop what was written, which may end inside a buffer.
        std::size_t done = 0;
        while (done < pending.size() && static_cast<std::size_t>(n) >= pending[done].iov_len) {
            n -= static_cast<ssize_t>(pending[done].iov_len);
            ++done;
        }
        if (done < pending.size()) {
            pending[done].iov_base = static_cast<char*>(pending[done].iov_base) + n;
            pending[done].iov_len -= static_cast<std::size_t>(n);
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
    }
    return true;
}

std::optional<fs::path> resolve_links(const fs::path& path) {
    // The kernel gives up on chains longer than this too.
    constexpr int MAX_LINKS = 40;
    fs::path current = path;
    for (int hop = 0; hop <= MAX_LINKS; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (status.type() != fs::file_type::symlink) return current;
        const fs::path target = fs::read_symlink(current, error);
        if (error) return std::nullopt;
        // A relative target is relative to the folder that holds the link.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

static constexpr std::string_view TEMPORARY_MARK = ".tmp-";

static std::unexpected<std::error_code> system_error(int code) {
    return std::unexpected(std::error_code(code, std::generic_category()));
}

static bool rename_no_replace(const fs::path& from, const fs::path& to, int& error);

// Writes and flushes a temporary file beside `target` and renames it to `target`: over it when
// `replace`, else only where no file is.
static WriteResult write_through_temporary(const fs::path& target,
                                           std::span<const std::string_view> buffers,
                                           bool replace) {
    static std::atomic<unsigned> counter{0};
    const fs::path temp = fs::path(target).concat(fmt::format(
        "{}{}-{}", TEMPORARY_MARK, static_cast<long>(::getpid()), counter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return system_error(errno);
    // The file replaced keeps its mode, whatever the user set it to; a new one is private.
    struct stat replaced {};
    if (replace && ::stat(target.c_str(), &replaced) == 0) ::fchmod(fd, replaced.st_mode & 07777);
    int error = 0;
    if (!write_all(fd, buffers) || ::fdatasync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        if (replace) {
            if (::rename(temp.c_str(), target.c_str()) == 0) return {};
            error = errno;
        } else if (rename_no_replace(temp, target, error)) {
            return {};
        }
    }
    ::unlink(temp.c_str());
    return system_error(error);
}

WriteResult write_file_atomically(const fs::path& path, std::string_view content) {
    return write_file_atomically(path, std::span<const std::string_view>(&content, 1));
}

WriteResult write_file_atomically(const fs::path& path, std::span<const std::string_view> buffers) {
    // Renaming over a link would replace the link and leave its target behind: the file the
    // user keeps elsewhere would stop receiving what is saved.
    const std::optional<fs::path> target = resolve_links(path);
    if (!target) return system_error(ELOOP);
    return write_through_temporary(*target, buffers, true);
}

WriteResult write_new_file_atomically(const fs::path& path,
                                      std::span<const std::string_view> buffers) {
    return write_through_temporary(path, buffers, false);
}

// The writer's process id in a temporary file's name "<file>.tmp-<pid>-<n>", or nothing when
// the name is not of that form.
static std::optional<pid_t> writer_of(std::string_view name, std::string_view file) {
    if (!name.starts_with(file)) return std::nullopt;
    name.remove_prefix(file.size());
    if (!name.starts_with(TEMPORARY_MARK)) return std::nullopt;
    name.remove_prefix(TEMPORARY_MARK.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return std::nullopt;
    const std::string_view count = name.substr(dash + 1);
    if (!std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash) return std::nullopt;
    // 0 and negative numbers would name process groups, not a process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

static bool is_running(pid_t pid) {
    // Signal 0 only asks: a process that exists but belongs to someone else answers EPERM.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::size_t remove_stale_temporaries(const fs::path& path) {
    const std::optional<fs::path> target = resolve_links(path);
    if (!target) return 0;
    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
    const std::string file = target->filename().string();
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<pid_t> writer = writer_of(it->path().filename().string(), file);
        if (!writer || (*writer != ::getpid() && is_running(*writer))) continue;
        std::error_code ignored;
        if (it->symlink_status(ignored).type() != fs::file_type::regular) continue;
        if (fs::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

// Renames without replacing: renameat2 where the file system supports it, else a hard link
// (which also refuses an existing name) followed by removing the old name.
static bool rename_no_replace(const fs::path& from, const fs::path& to, int& error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return false;
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    if (::unlink(from.c_str()) != 0) {
        error = errno;
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

std::expected<fs::path, std::error_code> move_aside(const fs::path& path, std::uint64_t stamp) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path target = path;
        target += attempt == 1 ? fmt::format(".broken-{}", stamp)
                               : fmt::format(".broken-{}-{}", stamp, attempt);
        int error = 0;
        if (rename_no_replace(path, target, error)) return target;
        if (error != EEXIST) return system_error(error);
    }
    return system_error(EEXIST);
}

std::expected<void, std::error_code> own_folder(const fs::path& folder, bool shared) {
    std::error_code error;
    if (!shared) {
        if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
        if (error) return std::unexpected(error);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_error(errno);
        if (!fs::is_directory(folder, error)) return system_error(ENOTDIR);
        return {};
    }
    // In a folder others can write to, the name may already be taken by someone else's folder
    // or link: mkdir makes one of ours or fails, and what is there is checked without following
    // a link.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_error(errno);
    if (!is_private_folder(folder)) return system_error(EACCES);
    return {};
}

bool is_private_folder(const fs::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace quillora_desk

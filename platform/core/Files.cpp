/*
 * Reads, replaces, lists and marks files through POSIX calls and std::filesystem, turning errors
 * into return values. A replacement goes through a temporary file in the same folder: the data is
 * written and synced, the file gets its temporary name, a rename puts it over the target, and the
 * folder is synced last. The temporary name carries the writer's process id, which the later
 * clean-up uses to tell abandoned files from those still being written. The data folder's
 * constructor creates its standard sub-folders with the same helpers.
 */
#include "platform/core/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace kit {
namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it on every way out. A negative value is allowed, so the result
// of open can be wrapped first and tested afterwards.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool closeNow() {
        // Giving up the number before closing keeps the destructor from closing it again, when the
        // system may already have reused it for another file. Unlike the destructor, this reports
        // an error from close.
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the
        // remaining 6. An interrupted call is repeated.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string temporarySuffix() {
    // One generator per thread, so concurrent writers need no lock around it.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return ".tmp" + std::to_string(::getpid()) + "." + std::to_string(random());
}

bool allDigits(std::string_view text) {
    // Twenty digits are enough for the largest 64-bit random number, 18446744073709551615.
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary file name "<name>.tmp<pid>.<random>" of `name`; nothing for any
// other name.
std::optional<pid_t> temporaryOwner(std::string_view candidate, std::string_view name) {
    // For the name "a.json", the candidate "a.json.tmp42.7" loses "a.json" and ".tmp", leaving
    // "42.7" and so process 42.
    if (!candidate.starts_with(name)) return std::nullopt;
    candidate.remove_prefix(name.size());
    if (!candidate.starts_with(".tmp")) return std::nullopt;
    candidate.remove_prefix(4);
    const auto dot = candidate.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view pid = candidate.substr(0, dot);
    // At most nine digits keep the id within a 32-bit pid_t, and stol cannot throw on it.
    if (!allDigits(pid) || pid.size() > 9 || !allDigits(candidate.substr(dot + 1))) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to someone else.
bool processRuns(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool writeAndSync(int fd, std::string_view data) { return writeAll(fd, data) && ::fsync(fd) == 0; }

// Writes the data into an unnamed file in `folder` and, once it is complete and synced, links it
// in as `temp`. False when the file system has no unnamed files (or /proc is missing), with
// nothing left behind; the caller then writes `temp` itself.
bool writeUnnamed(const fs::path& folder, const fs::path& temp, std::string_view data, bool& supported) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    supported = fd.get() >= 0;
    if (!supported) return false;
    // Here `supported` stays true: a write or sync that failed, as on a full disk, is not tried
    // again under a name.
    if (!writeAndSync(fd.get(), data)) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    // The unnamed file is reached through its /proc link, which AT_SYMLINK_FOLLOW resolves;
    // without that flag the link itself would be the source.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        supported = false;
        return false;
    }
    return fd.closeNow();
}

bool writeNamed(const fs::path& temp, std::string_view data) {
    // O_EXCL refuses a name that already exists, so no other file is opened and overwritten.
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    return writeAndSync(fd.get(), data) && fd.closeNow();
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Makes a new or changed name in the folder last through a crash. It is best effort: the callers
// have already made the change and do not learn of a failure.
void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

std::optional<std::string> Files::read(const Path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    std::string data;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // End of file. An empty file therefore gives an empty string, which differs from the
        // nothing of a failed read.
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

bool Files::writeAtomically(const Path& path, std::string_view data) {
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !createDirectories(folder)) return false;
    // The temporary file sits beside the target because rename cannot cross file systems.
    const fs::path temp = fs::path(path).concat(temporarySuffix());
    bool unnamedSupported = false;
    bool written = writeUnnamed(folder, temp, data, unnamedSupported);
    if (!written && !unnamedSupported) written = writeNamed(temp, data);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The sync comes after the rename, since it is the folder's new entry that has to reach the
    // disk.
    syncFolder(folder);
    return true;
}

std::size_t Files::removeStaleTemporaries(const Path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const std::string name = path.filename().string();
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto owner = temporaryOwner(it->path().filename().native(), name);
        // Files of this very process are skipped too, as another thread may be in the middle of a
        // write.
        if (!owner || *owner == ::getpid() || processRuns(*owner)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<Files::Path> Files::moveAsideCorrupt(const Path& path) {
    const std::string base = path.string() + ".corrupt-" + utcStamp();
    for (int n = 1; n < 1000; ++n) {
        // The stamp counts whole seconds, so two files set aside within the same second would
        // share a name; the second one gets "-2".
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // A hard link never replaces an existing name; the damaged name goes once the link exists.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            syncFolder(path.parent_path());
            return target;
        }
        // Only a taken name leads to the next number; after 999 names the search gives up.
        if (errno == EEXIST) continue;
        // No hard links here: a plain rename, unless the name is taken after all.
        if (exists(target) || ::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
        syncFolder(path.parent_path());
        return target;
    }
    return std::nullopt;
}

bool Files::remove(const Path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return !error;
}

bool Files::exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool Files::isDirectory(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::uint64_t> Files::fileSize(const Path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

bool Files::createDirectories(const Path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return true;
    // Create each missing level with mode 0700, so no folder is ever briefly open to others.
    fs::path partial;
    for (const auto& part : path) {
        partial /= part;
        if (fs::is_directory(partial, error)) continue;
        // EEXIST is accepted because another process may create the level between the check and
        // mkdir. If a plain file holds the name instead, the is_directory test at the end fails.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return fs::is_directory(path, error);
}

std::vector<Files::Entry> Files::walk(const Path& root) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) return entries;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        // An error while advancing ends the walk, and the entries gathered so far are returned.
        if (error) break;
        Entry entry;
        entry.path = it->path();
        entry.isDirectory = it->is_directory(error);
        if (!entry.isDirectory) entry.size = it->file_size(error);
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool Files::setExcludedFromBackup(const Path& path, bool excluded) {
    if (excluded) {
        const char value = '1';
        return ::setxattr(path.c_str(), kBackupAttribute, &value, 1, 0) == 0;
    }
    // ENODATA means the mark was not there, so clearing it twice succeeds.
    return ::removexattr(path.c_str(), kBackupAttribute) == 0 || errno == ENODATA;
}

bool Files::isExcludedFromBackup(const Path& path) {
    char value = 0;
    return ::getxattr(path.c_str(), kBackupAttribute, &value, 1) == 1 && value == '1';
}

// root_ must be set before the body runs, since the sub-folder paths are derived from it. The
// results are ignored, so construction succeeds even where a folder could not be made.
DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
    for (const auto& folder : {root_, documents(), library(), caches(), temporary()}) {
        Files::createDirectories(folder);
    }
}

std::filesystem::path DataFolder::defaultRoot() {
    // An empty variable counts as unset, here and for HOME, whose last resort is the current
    // folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zova";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "zova";
}

}  // namespace kit

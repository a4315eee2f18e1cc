#include "platform/core/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace kit {
namespace fs = std::filesystem;

namespace {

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
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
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
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return ".tmp" + std::to_string(::getpid()) + "." + std::to_string(random());
}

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
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

bool Files::writeAtomically(const Path& path, std::string_view data) {
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !createDirectories(folder)) return false;
    const fs::path temp = fs::path(path).concat(temporarySuffix());
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    const bool written = writeAll(fd.get(), data) && ::fsync(fd.get()) == 0 && fd.closeNow();
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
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
    return ::removexattr(path.c_str(), kBackupAttribute) == 0 || errno == ENODATA;
}

bool Files::isExcludedFromBackup(const Path& path) {
    char value = 0;
    return ::getxattr(path.c_str(), kBackupAttribute, &value, 1) == 1 && value == '1';
}

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {
    for (const auto& folder : {root_, documents(), library(), caches(), temporary()}) {
        Files::createDirectories(folder);
    }
}

std::filesystem::path DataFolder::defaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zova";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "zova";
}

}  // namespace kit

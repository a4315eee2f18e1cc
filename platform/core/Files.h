#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// File operations on the app's data folder. Folders are created 0700 and files 0600. Every
// operation reports failure through its result; none throws.
class Files {
public:
    using Path = std::filesystem::path;

    struct Entry {
        Path path;
        std::uint64_t size = 0;
        bool isDirectory = false;
    };

    static std::optional<std::string> read(const Path& path);
    // Writes to a temporary file beside `path`, syncs it, renames it over `path` and syncs the
    // folder: a crash leaves the old or the new content, never a torn file. Creates missing folders.
    // Where the file system allows, the data goes to an unnamed file (O_TMPFILE) that gets its
    // temporary name only once it is complete; elsewhere to the named temporary file from the start.
    // Temporary files are named "<name>.tmp<pid>.<random>".
    static bool writeAtomically(const Path& path, std::string_view data);
    // Removes the temporary files that writes of `path` left when their process died: names of
    // the form above, beside `path`, of a process that no longer runs. Returns how many went.
    static std::size_t removeStaleTemporaries(const Path& path);
    // Renames a damaged file that holds the user's data to "<name>.corrupt-<UTC time>" (with
    // "-2", "-3", ... when that is taken), so that nothing is lost. Returns the new path.
    static std::optional<Path> moveAsideCorrupt(const Path& path);
    // Removes a file or a whole folder. Removing what does not exist succeeds.
    static bool remove(const Path& path);
    static bool exists(const Path& path);
    static bool isDirectory(const Path& path);
    static std::optional<std::uint64_t> fileSize(const Path& path);
    static bool createDirectories(const Path& path);
    // Every file and folder below `root`, depth first; empty when `root` is not a folder.
    static std::vector<Entry> walk(const Path& root);

    // The excluded-from-backup mark, kept as the extended attribute kBackupAttribute.
    static constexpr const char* kBackupAttribute = "user.zova.exclude-from-backup";
    static bool setExcludedFromBackup(const Path& path, bool excluded);
    static bool isExcludedFromBackup(const Path& path);
};

// The app's data folder and its standard sub-folders, created on construction.
class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root);

    // $XDG_DATA_HOME/zova, or ~/.local/share/zova.
    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path documents() const { return root_ / "Documents"; }
    std::filesystem::path library() const { return root_ / "Library"; }
    std::filesystem::path caches() const { return root_ / "Library" / "Caches"; }
    std::filesystem::path temporary() const { return root_ / "tmp"; }

private:
    std::filesystem::path root_;
};

}  // namespace kit

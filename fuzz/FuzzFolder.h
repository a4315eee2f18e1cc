#pragma once

// A private temporary folder for a harness, made once per process and removed with everything in
// it at exit, and a helper that puts an input into a file there.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

class FuzzFolder {
public:
    FuzzFolder() {
        // A memory file system where there is one: the stores sync what they write, which costs
        // nothing there.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zova-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Empties the folder, then puts `bytes` into `file` there (unsynced: a harness needs speed,
    // not durability).
    std::filesystem::path put(const std::filesystem::path& file, std::string_view bytes) const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(path_, error)) {
            std::filesystem::remove_all(entry.path(), error);
        }
        const auto target = path_ / file;
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) std::abort();
        return target;
    }

private:
    std::filesystem::path path_;
};

#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <optional>
#include <string>

// Whole-file reads and writes in the Documents folder of the current runtime. Names are plain
// file names: a name that is empty, "." or "..", or holds a "/", is refused, so no caller can
// reach outside the folder.
//
// Writes replace the file atomically (temporary file, sync, rename), so a crash leaves the old
// or the new content; files are created 0600 in a 0700 folder.
class ZVFileManeger {
public:
    // The file's bytes; nothing when it does not exist, cannot be read or the name is refused.
    static std::optional<std::string> readFile(const std::string& name);
    // The JSON text of the object (UTF-8), gzip-compressed, as the file's new content. Returns
    // whether the file now holds it.
    static bool writeToFile(const kit::Json& object, const std::string& toPath);
    // Leaves the file in place with no content (0 bytes). Returns whether it is now empty.
    static bool deleteFile(const std::string& name);

    // The file's place in the Documents folder; nothing for a refused name.
    static std::optional<std::filesystem::path> pathForName(const std::string& name);
};

/*
 * Turns a plain name into a path, then reads, replaces or empties that file; a refused name ends
 * the call before any file is touched. Writing compresses but reading returns the stored bytes, so
 * the caller has to decompress them.
 */
#include "foundation/analytics/ZVFileManeger.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "platform/core/Files.h"
#include "platform/core/Runtime.h"

std::optional<std::filesystem::path> ZVFileManeger::pathForName(const std::string& name) {
    // An embedded NUL would cut the name short wherever the path is used as a C string.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return kit::Runtime::current().dataFolder().documents() / name;
}

std::optional<std::string> ZVFileManeger::readFile(const std::string& name) {
    const auto path = pathForName(name);
    if (!path) return std::nullopt;
    return kit::Files::read(*path);
}

bool ZVFileManeger::writeToFile(const kit::Json& object, const std::string& toPath) {
    const auto path = pathForName(toPath);
    if (!path) return false;
    const auto compressed = ZVGzipUtility::compressData(kit::toJsonText(object));
    return compressed && kit::Files::writeAtomically(*path, *compressed);
}

bool ZVFileManeger::deleteFile(const std::string& name) {
    const auto path = pathForName(name);
    return path && kit::Files::writeAtomically(*path, {});
}

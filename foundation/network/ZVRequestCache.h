#pragma once

#include "platform/core/OperationQueue.h"
#include "platform/core/PropertyList.h"
#include "platform/core/TimerHandle.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class Clock;
class RunLoop;
class WorkerQueue;
}  // namespace kit

// The Documents folder of the current runtime.
std::filesystem::path cacheRootPath();
// Documents/"<short version>_buildInCache.bundle". Each call that finds the folder missing makes
// one attempt to create it; a folder that cannot be created is tried again at the next call.
std::filesystem::path buildInCachePath();
// The bundle's short version string.
std::string appShortVersionString();

// Decrypted reply payloads on disk, one file per request address, so that a reply saying that
// nothing changed can be answered from the copy stored last time.
//
// Files live in buildInCachePath(), named by the double MD5 hex of the address, with the index
// "deployCache.plist" (address -> [file name, save time "%f", address]). Writes run on the
// cache's own operation queue; each cache file is written under FileWRLock_, and every read or
// change of the index, and each index-file write, happens under deployDicLock_; no operation holds
// both. The index file is rewritten on the main thread 0.3 s after the last change. Lookups may
// come from any thread.
//
// A cache belongs to the runtime that was current when it was made and must die before it.
class ZVRequestCache : public std::enable_shared_from_this<ZVRequestCache> {
public:
    using Entry = std::vector<std::string>;

    static constexpr const char* kIndexFileName = "deployCache.plist";
    static constexpr double kIndexSaveDelay = 0.3;

    // The shared instance, made on first use with the current runtime.
    static ZVRequestCache& sharedCache();
    // Drops the shared instance once its queued writes have finished.
    static void resetSharedCacheForTests();

    // A cache of its own on the current runtime: makes the queue and the two locks and loads the
    // index file. An index that cannot be read, or whose root is not a dictionary, is reported on
    // the console and the cache starts empty.
    static std::shared_ptr<ZVRequestCache> create();
    ~ZVRequestCache();
    ZVRequestCache(const ZVRequestCache&) = delete;
    ZVRequestCache& operator=(const ZVRequestCache&) = delete;

    // The bytes stored for the address in the shared cache, or nothing.
    static std::optional<std::string> cacheForURL(std::string_view url);
    // The bytes stored for the address, or nothing (no address, no entry, no file).
    std::optional<std::string> dataWithUrl(std::string_view url) const;

    // Queues the write of the bytes under the address and returns at once.
    void setData(std::string data, std::string_view url);
    // Writes the file atomically and, when that worked, sets the index entry and (re)starts the
    // delayed index save on the main thread. Runs on the operation queue.
    void writeData(const std::string& data, const std::string& url);

    // Marks the file excluded from backup. On failure writes "Error excluding <name> from backup
    // <error>" and returns false.
    static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path);

    // Main thread: cancels a pending index save and schedules one kIndexSaveDelay later.
    void saveDeployDictionaryAfterAPeriod();
    // Main thread: writes the whole index atomically. Returns whether it was written.
    bool saveDeployDictionary();

    // A copy of the index entry under the key, or nothing.
    std::optional<Entry> getValueFormMapDictionary(std::string_view key) const;

    // Seconds since the entry of the shared cache was saved; for an unknown key, the distant
    // future (year 4001) in seconds since 1970.
    static double validityCacheDate(std::string_view key);
    // removeFile on the shared cache.
    static void removeCache(double age);
    // Removes every entry saved more than `age` seconds ago, one by one.
    void removeFile(double age);
    // Deletes the entry's file and the entry, and rewrites the index file at once.
    void removeDataWithkey(std::string_view key);

    // Blocks until the queued writes have run (their index-save restarts are then posted to the
    // main thread, which has still to run them).
    void waitUntilWritesFinished();

private:
    ZVRequestCache();

    static std::string fileNameForKey(std::string_view key);
    // The file of an entry, when its name is a plain file name inside the cache folder.
    static std::optional<std::filesystem::path> fileOfEntry(const Entry& entry);
    // Writes the index; the caller holds deployDicLock_.
    bool writeIndexLocked() const;
    void excludeFromBackupInBackground(const std::filesystem::path& path) const;

    kit::Clock& clock_;
    kit::RunLoop& mainLoop_;
    kit::WorkerQueue& backgroundQueue_;

    kit::OperationQueue diskOperationQueue_;
    std::mutex FileWRLock_;
    mutable std::mutex deployDicLock_;
    kit::PropertyList::StringArrayDictionary cacheDeployDictionary_;
    kit::ScopedTimer pendingIndexSave_;  // main thread only
};

/*
 * Keeps reply bytes on disk and finds them again through an in-memory index that is mirrored in a
 * property list in the same folder. A store runs on the operation queue: the bytes go to their
 * file, the index entry follows, and a task posted to the main loop restarts the timer that saves
 * the index. A lookup asks the index first and then reads the file it names. Removal deletes file
 * and entry and saves the index without waiting for the timer. cacheForURL, validityCacheDate and
 * removeCache work on the shared instance.
 */
#include "foundation/network/ZVRequestCache.h"

#include "foundation/network/NSString+MD5Addition.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

#include <cerrno>
#include <system_error>

namespace {

// The platform's distant-future date, 4001-01-01 00:00:00 UTC, in seconds since 1970.
constexpr double kDistantFutureSince1970 = 64092211200.0;

struct SharedCache {
    std::mutex mutex;
    std::shared_ptr<ZVRequestCache> cache;
};

SharedCache& sharedCacheSlot() {
    static SharedCache slot;
    return slot;
}

}  // namespace

std::filesystem::path cacheRootPath() {
    return kit::Runtime::current().dataFolder().documents();
}

std::filesystem::path buildInCachePath() {
    // The version is part of the folder name, so a different short version looks in a different
    // folder and does not see these files: "1.2" gives "1.2_buildInCache.bundle".
    const std::filesystem::path folder = cacheRootPath() / (appShortVersionString() + "_buildInCache.bundle");
    if (!kit::Files::isDirectory(folder)) kit::Files::createDirectories(folder);
    return folder;
}

std::string appShortVersionString() {
    return kit::Runtime::current().bundle().info().shortVersion;
}

ZVRequestCache& ZVRequestCache::sharedCache() {
    auto& slot = sharedCacheSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.cache) slot.cache = create();
    return *slot.cache;
}

void ZVRequestCache::resetSharedCacheForTests() {
    // Declared outside the locked block so that the destructor, which waits for queued writes,
    // runs after the slot's mutex is released and does not hold up other callers of sharedCache.
    std::shared_ptr<ZVRequestCache> dropped;
    {
        auto& slot = sharedCacheSlot();
        const std::lock_guard lock(slot.mutex);
        dropped = std::move(slot.cache);
    }
}

std::shared_ptr<ZVRequestCache> ZVRequestCache::create() {
    // The private constructor rules out make_shared. Ownership by a shared_ptr is required,
    // because the delayed saves reach the cache through weak_from_this.
    return std::shared_ptr<ZVRequestCache>(new ZVRequestCache());
}

ZVRequestCache::ZVRequestCache()
    : clock_(kit::Runtime::current().clock()),
      mainLoop_(kit::Runtime::current().mainLoop()),
      backgroundQueue_(kit::Runtime::current().globalQueue()),
      diskOperationQueue_(kit::Runtime::current().mainLoop(), "ZVRequestCache.disk") {
    // No lock is taken while loading, since no other thread can hold this object yet.
    const auto indexPath = buildInCachePath() / kIndexFileName;
    kit::Files::removeStaleTemporaries(indexPath);
    if (!kit::Files::exists(indexPath)) return;
    const auto text = kit::Files::read(indexPath);
    // Starts as Malformed so that a failed read, after which the parser never runs, still has a
    // reason to log.
    kit::PropertyList::Error error = kit::PropertyList::Error::Malformed;
    auto index = text ? kit::PropertyList::parseDictionary(*text, &error) : std::nullopt;
    if (!index) {
        kit::Log::line(std::string("Response cache: ignoring ") + kIndexFileName + ": " +
                       kit::PropertyList::describe(error));
        return;
    }
    cacheDeployDictionary_ = std::move(*index);
}

ZVRequestCache::~ZVRequestCache() {
    // Queued writes use this object; let them finish before any member goes.
    diskOperationQueue_.waitUntilAllOperationsAreFinished();
}

std::optional<std::string> ZVRequestCache::cacheForURL(std::string_view url) {
    return sharedCache().dataWithUrl(url);
}

std::optional<std::string> ZVRequestCache::dataWithUrl(std::string_view url) const {
    if (url.empty()) return std::nullopt;
    const auto entry = getValueFormMapDictionary(url);
    if (!entry || entry->size() < 3) return std::nullopt;
    const auto file = fileOfEntry(*entry);
    // An entry can outlast its file, so a missing file counts as nothing stored.
    if (!file || !kit::Files::exists(*file)) return std::nullopt;
    return kit::Files::read(*file);
}

void ZVRequestCache::setData(std::string data, std::string_view url) {
    if (url.empty()) return;
    // The task holds a bare this, which stays valid because the destructor waits for the queue.
    // The address is copied, as the view may not outlive the call.
    diskOperationQueue_.addOperation([this, data = std::move(data), key = std::string(url)] { writeData(data, key); });
}

void ZVRequestCache::writeData(const std::string& data, const std::string& url) {
    const std::string fileName = fileNameForKey(url);
    const std::filesystem::path file = buildInCachePath() / fileName;
    bool written = false;
    {
        const std::lock_guard lock(FileWRLock_);
        written = kit::Files::writeAtomically(file, data);
    }
    // The entry is set only after the file is written, so a failed write adds no entry and leaves
    // an earlier one as it was.
    if (!written) return;
    excludeFromBackupInBackground(file);
    {
        const std::lock_guard lock(deployDicLock_);
        // A second store for the same address replaces its entry. The time is kept as text with
        // six decimals: 1700000000.5 becomes "1700000000.500000".
        cacheDeployDictionary_[url] = {fileName, kit::format("%f", clock_.secondsSince1970()), url};
    }
    // Posted, not waited for: a main thread that ever waits on this queue must not deadlock.
    mainLoop_.post([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->saveDeployDictionaryAfterAPeriod();
    });
}

bool ZVRequestCache::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& path) {
    if (kit::Files::setExcludedFromBackup(path, true)) return true;
    // errno is taken before the message is built, since later calls may overwrite it.
    const std::error_code error(errno, std::generic_category());
    kit::Log::line("Error excluding " + path.filename().string() + " from backup " + error.message());
    return false;
}

void ZVRequestCache::saveDeployDictionaryAfterAPeriod() {
    // Assigning the new timer replaces the pending one, so a burst ends in one save: restarts at
    // 0, 0.1 and 0.2 s lead to a single write at about 0.5 s.
    pendingIndexSave_ = kit::ScopedTimer(mainLoop_.postAfter(kit::seconds(kIndexSaveDelay), [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->saveDeployDictionary();
    }));
}

bool ZVRequestCache::saveDeployDictionary() {
    bool saved = false;
    {
        const std::lock_guard lock(deployDicLock_);
        saved = writeIndexLocked();
    }
    if (saved) excludeFromBackupInBackground(buildInCachePath() / kIndexFileName);
    return saved;
}

std::optional<ZVRequestCache::Entry> ZVRequestCache::getValueFormMapDictionary(std::string_view key) const {
    const std::lock_guard lock(deployDicLock_);
    const auto it = cacheDeployDictionary_.find(std::string(key));
    if (it == cacheDeployDictionary_.end()) return std::nullopt;
    return it->second;
}

// The result is an age: an entry saved at 1000 and asked for at 1060 gives 60. The huge value for
// an unknown key makes it look older than any realistic limit.
double ZVRequestCache::validityCacheDate(std::string_view key) {
    ZVRequestCache& cache = sharedCache();
    const auto entry = cache.getValueFormMapDictionary(key);
    if (!entry || entry->size() < 2) return kDistantFutureSince1970;
    return cache.clock_.secondsSince1970() - kit::doubleValue((*entry)[1]);
}

void ZVRequestCache::removeCache(double age) {
    sharedCache().removeFile(age);
}

void ZVRequestCache::removeFile(double age) {
    // The keys are copied first because removeDataWithkey takes the same non-recursive lock and
    // erases from the dictionary being walked.
    std::vector<std::string> keys;
    {
        const std::lock_guard lock(deployDicLock_);
        keys.reserve(cacheDeployDictionary_.size());
        for (const auto& [key, entry] : cacheDeployDictionary_) keys.push_back(key);
    }
    for (const auto& key : keys) {
        const double now = clock_.secondsSince1970();
        // Looked up afresh, as another thread may have replaced or removed the entry since the
        // keys were copied.
        const auto entry = getValueFormMapDictionary(key);
        // The comparison is strict: with now 1000 and age 60, an entry saved at 900 goes and one
        // saved at 940 stays. An entry without a time stays too.
        if (entry && entry->size() >= 2 && now - kit::doubleValue((*entry)[1]) > age) removeDataWithkey(key);
    }
}

void ZVRequestCache::removeDataWithkey(std::string_view key) {
    bool saved = false;
    {
        const std::lock_guard lock(deployDicLock_);
        const auto it = cacheDeployDictionary_.find(std::string(key));
        if (it != cacheDeployDictionary_.end()) {
            // The file goes before the entry, because its name is read from that entry.
            if (const auto file = fileOfEntry(it->second)) kit::Files::remove(*file);  // a failure is ignored
            cacheDeployDictionary_.erase(it);
        }
        saved = writeIndexLocked();
    }
    if (saved) excludeFromBackupInBackground(buildInCachePath() / kIndexFileName);
}

void ZVRequestCache::waitUntilWritesFinished() {
    diskOperationQueue_.waitUntilAllOperationsAreFinished();
}

std::string ZVRequestCache::fileNameForKey(std::string_view key) {
    // Lookups use the name stored in the index and do not compute it again, so entries already
    // saved do not depend on this formula.
    return MD5Addition::string02XFromMD5(MD5Addition::string02XFromMD5(key).value_or("")).value_or("");
}

std::optional<std::filesystem::path> ZVRequestCache::fileOfEntry(const Entry& entry) {
    if (entry.empty()) return std::nullopt;
    // The index is a file on disk: a name that is not one plain component (a "/", "..") could
    // reach outside the cache folder, so it names no file.
    const std::filesystem::path name(entry[0]);
    if (entry[0].empty() || entry[0].find('/') != std::string::npos || name.filename() != name || entry[0] == "." ||
        entry[0] == "..") {
        return std::nullopt;
    }
    return buildInCachePath() / name;
}

bool ZVRequestCache::writeIndexLocked() const {
    return kit::Files::writeAtomically(buildInCachePath() / kIndexFileName,
                                       kit::PropertyList::serialize(cacheDeployDictionary_));
}

void ZVRequestCache::excludeFromBackupInBackground(const std::filesystem::path& path) const {
    // The path is captured by value and the called function is static, so this task may run after
    // the cache is gone.
    backgroundQueue_.async([path] { addSkipBackupAttributeToItemAtURL(path); });
}

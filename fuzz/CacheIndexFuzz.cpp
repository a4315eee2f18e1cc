// libFuzzer harness for the response cache's index file (an XML property list): any content
// either loads or is ignored with one line; every lookup, age and clean-up on what loaded is
// safe and touches no file outside the cache folder; a dictionary written out reads back the same.

#include "foundation/network/ZVRequestCache.h"
#include "fuzz/FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Runtime.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace {

class Harness {
public:
    Harness() {
        // Makes the shared cache's static slot before this object is complete, so that the slot
        // outlives it at exit and the destructor below may still empty it.
        ZVRequestCache::resetSharedCacheForTests();
        kit::Log::setSink([](std::string_view) {});
        kit::Runtime::Options options;
        options.dataFolder = folder_.path() / "data";
        options.clock = &clock_;
        options.globalQueueThreads = 1;
        runtime_ = std::make_unique<kit::Runtime>(std::move(options));
    }
    ~Harness() {
        ZVRequestCache::resetSharedCacheForTests();
        runtime_.reset();
    }

    void run(std::string_view text) {
        kit::PropertyList::Error error = kit::PropertyList::Error::None;
        const auto index = kit::PropertyList::parseDictionary(text, &error);
        if (index) {
            if (kit::PropertyList::parseDictionary(kit::PropertyList::serialize(*index)) != index) std::abort();
        } else if (error == kit::PropertyList::Error::None) {
            std::abort();  // a refusal always says why
        }

        {
            std::ofstream file(buildInCachePath() / ZVRequestCache::kIndexFileName, std::ios::binary | std::ios::trunc);
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            if (!file.flush()) std::abort();
        }
        ZVRequestCache::resetSharedCacheForTests();
        if (index) {
            for (const auto& [key, entry] : *index) {
                (void)ZVRequestCache::cacheForURL(key);
                (void)ZVRequestCache::validityCacheDate(key);
            }
        }
        ZVRequestCache::removeCache(3600);
        ZVRequestCache::sharedCache().waitUntilWritesFinished();
        runtime_->mainLoop().runUntilIdle();
    }

private:
    FuzzFolder folder_;
    kit::ManualClock clock_;
    std::unique_ptr<kit::Runtime> runtime_;
};

Harness& harness() {
    static Harness shared;
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    harness().run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

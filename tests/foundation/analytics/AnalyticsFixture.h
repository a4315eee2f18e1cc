#pragma once

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVMapLink.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zova::test {

// Stands in for the map component: counts the location requests; the test delivers the fix.
class CountingMapLink : public ZVMapLink {
public:
    void downloadCityMap(const std::string&) override {}
    std::shared_ptr<kit::LocationService> locatService() override {
        ++requests;
        return nullptr;
    }
    std::atomic<int> requests{0};
};

// The recorder on a manual clock with a fresh data folder, an upload that waits for the test to
// end it, and a stand-in map component. The gate ("fromPage") starts closed.
class AnalyticsFixture : public ::testing::Test {
protected:
    struct Upload {
        kit::Json params;
        std::string data;
        ZVAnalytics::UploadDone success;
        ZVAnalytics::UploadDone failure;
    };

    explicit AnalyticsFixture(kit::Json settings = kit::Json::object());
    ~AnalyticsFixture() override;

    // Lets records through, as a page that ended earlier on this device would.
    void openGate();
    // A tap named `name`, built and written (or held) before this returns.
    void record(const std::string& name);
    void recordMany(const std::string& prefix, int count);
    // Waits for the recorder's worker.
    void settle() { analytics_->waitUntilIdle(); }

    // What the location component does when a fix arrives during a wait: store the position,
    // clear "isLocating" and post "finishLocate" (main thread).
    void deliverFix(double latitude, double longitude);

    std::filesystem::path eventFilePath() const;
    // The event file's records as the test reads them (no recorder involved); nothing when the
    // file is missing or cannot be decoded.
    std::optional<kit::Json> fileRecords() const;
    // The "operateType" of each record in the file; empty when there are none.
    std::vector<std::string> fileNames() const;
    static std::vector<std::string> namesOf(const kit::Json& records);
    // The records an upload carried.
    static kit::Json uploadedRecords(const Upload& upload);

    std::size_t uploadCount() const;
    Upload upload(std::size_t index) const;
    // Ends upload `index` as the transport would, on the main thread.
    void finishUpload(std::size_t index, bool succeeded);

    std::vector<std::string> logLines() const;

    TestRuntime env_;
    std::shared_ptr<CountingMapLink> map_ = std::make_shared<CountingMapLink>();
    std::shared_ptr<ZVAnalytics> analytics_;

private:
    mutable std::mutex mutex_;
    std::vector<Upload> uploads_;
    std::vector<std::string> log_;
    kit::Log::Sink previousSink_;
};

// Names "prefix0", "prefix1", ... "prefix<count-1>".
std::vector<std::string> numbered(const std::string& prefix, int count);

}  // namespace zova::test

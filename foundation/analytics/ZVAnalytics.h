#pragma once

#include "foundation/analytics/EventLogFile.h"
#include "foundation/analytics/ZVEventInfo.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/Subscription.h"
#include "platform/core/WorkerQueue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Runtime;
}

// The analytics recorder: how long each screen stays open and which buttons are tapped, as
// ZVEventInfo records in the event file (EventLogFile), uploaded after every sign-in and whenever
// a record finds the file holding 16 records.
//
// Records are built on the recorder's own worker thread, in the order they were made. A record is
// held back while the location component fetches a fresh position ("isLocating" set, at most one
// request a minute) and written with that position when "finishLocate" arrives.
//
// One re-entrant lock guards the event file, the two waiting lists, the last location request and
// the upload state; the worker, the location notification and the upload completions (both on the
// main thread) all take it.
//
// Nothing is lost to an upload: a success removes exactly the records that were sent, so records
// written while it was in flight stay; records that found the file full wait in memory and are
// written after the upload ends, whatever its kind or result. A damaged event file is reported
// and set aside (EventLogFile), never sent.
//
// The page and event operations are called on the main thread (any thread is safe); "finishLocate"
// is observed from the recorder's creation.
class ZVAnalytics : public std::enable_shared_from_this<ZVAnalytics> {
public:
    using UploadDone = std::function<void()>;
    // Sends the event file's bytes with the form parameters; calls exactly one of the two
    // completions, on the main thread, and never from inside the call.
    using Uploader = std::function<void(const kit::Json& params, std::string data, UploadDone success,
                                        UploadDone failure)>;

    static constexpr std::size_t kFileCapacity = 16;
    static constexpr std::int32_t kUploadAfterSignIn = 0;
    static constexpr std::int32_t kUploadFullFile = 1;
    static constexpr const char* kFromPageKey = "fromPage";
    static constexpr const char* kStartDateSuffix = "startDate";
    static constexpr const char* kIsLocatingKey = "isLocating";
    static constexpr const char* kFinishLocateNotification = "finishLocate";
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";

    // The shared instance, made on first use on the current runtime (main thread).
    static std::shared_ptr<ZVAnalytics> shareInstance();
    // Drops the shared instance after its worker has finished; it must go before its runtime.
    static void resetSharedInstanceForTests();

    ~ZVAnalytics();
    ZVAnalytics(const ZVAnalytics&) = delete;
    ZVAnalytics& operator=(const ZVAnalytics&) = delete;

    // After every successful sign-in: initWithReportPolicy on the shared instance. The policy has
    // no effect.
    static void startWthReportPolicy(long policy);
    // Uploads what the file holds, unless an upload is in flight. The policy has no effect.
    void initWithReportPolicy(long policy);

    // A tap: the event name, the object id and the parameters, each of which may be absent.
    static void doEvent(std::optional<std::string> event, std::optional<std::string> objectId = std::nullopt,
                        std::optional<std::string> params = std::nullopt);
    // Notes when the page opened.
    static void beginPage(const std::string& page);
    // Records the page with the whole seconds since its beginPage (hours, minutes and seconds of
    // the calendar difference; 0 when the page never began) and opens the "fromPage" gate.
    static void endPage(const std::string& page);

    // Builds a record from the raw event ("operateType", "objId", "optParams") and writes it or
    // holds it for a fresh position. Dropped while no page has ever ended on this device.
    void archiveEvent(const kit::Json& event);
    // "finishLocate": writes the held records in order, with the position just stored.
    void didLocated();
    // Stamps the position and appends the record to the file, or parks it when the file is full
    // and starts a full-file upload.
    void writeDataToFile(ZVEventInfo info);
    // Sends the file (kUploadAfterSignIn or kUploadFullFile), unless an upload is in flight or
    // the file holds nothing.
    void postDataByType(std::int32_t type);
    // Appends the parked records to the file.
    void uploadFinish();

    // Whether a minute (60 whole seconds or more) has passed since the last location request.
    bool shouldLocate() const;
    std::string getCurrentDate() const;

    // The device's model name ("iPhone 6" for "iPhone7,2"); a machine identifier that the table
    // lacks comes back with every "," replaced by "-".
    static std::string deviceString();
    // The hours, minutes and seconds of the calendar difference from start to end, in seconds:
    // whole days, months and years are not counted.
    static long caculateTimesBetween(kit::Date start, kit::Date end);
    // The current position as "%f_%f" (latitude, longitude).
    static std::string appendLati_long();

    // Replaces how the file is sent; the default is RequestMaker::uploadAnalyticsFile.
    void setUploader(Uploader uploader);
    // Blocks until every record handed to the worker so far has been built. Not on the worker.
    void waitUntilIdle();

    bool isUpLoading() const;
    std::vector<ZVEventInfo> locatingArr() const;
    std::vector<ZVEventInfo> upLoadWaitingArr() const;

private:
    explicit ZVAnalytics(kit::Runtime& runtime);

    void archiveLater(kit::Json event);
    ZVEventInfo makeEventInfo(const kit::Json& event) const;
    void askForLocation() const;
    void uploadEnded(std::int32_t type, bool succeeded);
    // Removes the records a successful upload sent from the head of the file.
    void dropSentRecords();

    kit::Runtime& runtime_;

    mutable std::recursive_mutex mutex_;
    EventLogFile eventFile_;
    std::vector<ZVEventInfo> locatingArr_;
    std::vector<ZVEventInfo> upLoadWaitingArr_;
    std::optional<kit::Clock::TimePoint> lastDate_;
    bool isUpLoading_ = false;
    std::size_t uploadingCount_ = 0;  // records at the head of the file that the upload carries
    Uploader uploader_;
    kit::DateFormatter dateFormatter_{kDateFormat};

    kit::Subscription finishLocate_;
    kit::WorkerQueue queue_;  // last: drained and joined before the rest goes
};

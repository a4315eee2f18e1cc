/*
 * Runs the recorder against substitutes, so that a test decides when a fix arrives and how an
 * upload ends. The constructor catches log lines and uploads in two lists behind one mutex; a test
 * makes records, waits for the worker, then reads the event file or the caught uploads. An upload
 * stays in flight until finishUpload() calls one of its two stored callbacks. The destructor takes
 * the shared objects down again, so the next test starts with fresh ones.
 */
#include "tests/foundation/analytics/AnalyticsFixture.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"

#include <utility>

namespace zova::test {

AnalyticsFixture::AnalyticsFixture(kit::Json settings) : env_(std::move(settings)) {
    // The sink captures this and may be called from the recorder's worker, hence the lock here and
    // the restored sink in the destructor.
    previousSink_ = kit::Log::setSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        log_.emplace_back(line);
    });
    ZVMapLink::install([map = map_] { return map; });
    analytics_ = ZVAnalytics::shareInstance();
    analytics_->setUploader([this](const kit::Json& params, std::string data, ZVAnalytics::UploadDone success,
                                   ZVAnalytics::UploadDone failure) {
        std::lock_guard lock(mutex_);
        uploads_.push_back({params, std::move(data), std::move(success), std::move(failure)});
    });
}

AnalyticsFixture::~AnalyticsFixture() {
    // The fixture's own reference goes first; while it is held, resetting the shared instance
    // could not end the recorder.
    analytics_.reset();
    ZVAnalytics::resetSharedInstanceForTests();
    ZVMapLink::install({});
    ZVParamModel::resetSharedParamModelForTests();
    ZVNetwork::resetForTests();
    kit::Log::setSink(previousSink_);
}

void AnalyticsFixture::openGate() {
    kit::UserDefaults::standardUserDefaults().setString("page_view_earlier", ZVAnalytics::kFromPageKey);
}

void AnalyticsFixture::record(const std::string& name) {
    ZVAnalytics::doEvent(name);
    settle();
}

void AnalyticsFixture::recordMany(const std::string& prefix, int count) {
    for (const auto& name : numbered(prefix, count)) ZVAnalytics::doEvent(name);
    settle();
}

// The order matters: the position is stored and the flag cleared before the notification, because
// the held records are written in response to it and take the new position.
void AnalyticsFixture::deliverFix(double latitude, double longitude) {
    const auto param = ZVParamModel::sharedParamModel();
    param->setUserLatitude(latitude);
    param->setUserLongitude(longitude);
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    defaults.setBool(false, ZVAnalytics::kIsLocatingKey);
    defaults.synchronize();
    env_.runtime().notificationCenter().post(ZVAnalytics::kFinishLocateNotification);
}

std::filesystem::path AnalyticsFixture::eventFilePath() const {
    return env_.dataFolder() / "data" / "Documents" / EventLogFile::kFileName;
}

std::optional<kit::Json> AnalyticsFixture::fileRecords() const {
    const auto bytes = kit::Files::read(eventFilePath());
    if (!bytes) return std::nullopt;
    // A file emptied after a successful upload has 0 bytes, which is no valid gzip, so it has to
    // be told apart before decompressing.
    if (bytes->empty()) return kit::Json::array();
    const auto text = ZVGzipUtility::decompressData(*bytes);
    if (!text) return std::nullopt;
    return kit::parseJson(*text);
}

std::vector<std::string> AnalyticsFixture::fileNames() const {
    const auto records = fileRecords();
    return records ? namesOf(*records) : std::vector<std::string>();
}

std::vector<std::string> AnalyticsFixture::namesOf(const kit::Json& records) {
    std::vector<std::string> names;
    // A record without "operateType" shows up as "?" instead of being skipped, so it still counts
    // in comparisons.
    for (const auto& record : records) names.push_back(record.value("operateType", std::string("?")));
    return names;
}

kit::Json AnalyticsFixture::uploadedRecords(const Upload& upload) {
    const auto text = ZVGzipUtility::decompressData(upload.data);
    if (!text) return nullptr;
    return kit::parseJson(*text).value_or(nullptr);
}

std::size_t AnalyticsFixture::uploadCount() const {
    std::lock_guard lock(mutex_);
    return uploads_.size();
}

AnalyticsFixture::Upload AnalyticsFixture::upload(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return uploads_.at(index);
}

void AnalyticsFixture::finishUpload(std::size_t index, bool succeeded) {
    // Works on a copy taken under the lock and calls back without it: a callback that logs or
    // starts another upload locks the same non-recursive mutex and would otherwise deadlock.
    const Upload sent = upload(index);
    if (succeeded) {
        sent.success();
    } else {
        sent.failure();
    }
}

std::vector<std::string> AnalyticsFixture::logLines() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

}  // namespace zova::test

/*
 * Turns app events into records, keeps them in a local file and uploads that file. doEvent and
 * endPage queue a raw event; archiveEvent completes it on the queue and either writes it or holds
 * it until a location fix arrives. postDataByType sends the file's bytes, and uploadEnded removes
 * what was sent and puts parked records back. mutex_ guards the lists, the flags and the file, and
 * it has to be re-entrant because locked methods call one another.
 */
#include "foundation/analytics/ZVAnalytics.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Calendar.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/LocationService.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

struct DeviceName {
    std::string_view machine;
    std::string_view name;
};

// Names go into the comma-separated request token, so none may contain ",".
constexpr std::array<DeviceName, 51> kDeviceNames = {{
    {"i386", "iPhone Simulator"},
    {"x86_64", "iPhone Simulator"},
    {"iPhone1,1", "iPhone 2G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4(GSM)"},
    {"iPhone3,2", "iPhone 4(GSM Rev A)"},
    {"iPhone3,3", "iPhone 4(CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5(GSM)"},
    {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
    {"iPhone5,3", "iPhone 5c(GSM)"},
    {"iPhone5,4", "iPhone 5c(GSM+CDMA)"},
    {"iPhone6,1", "iPhone 5s(GSM)"},
    {"iPhone6,2", "iPhone 5s(GSM+CDMA)"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone8,1", "iphone 6s"},
    {"iPhone8,2", "iphone 6s Plus"},
    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPad1,1", "iPad"},
    {"iPad2,1", "iPad 2(WiFi)"},
    {"iPad2,2", "iPad 2(GSM)"},
    {"iPad2,3", "iPad 2(CDMA)"},
    {"iPad2,4", "iPad 2(WiFi + New Chip)"},
    {"iPad3,1", "iPad 3(WiFi)"},
    {"iPad3,2", "iPad 3(GSM+CDMA)"},
    {"iPad3,3", "iPad 3(GSM)"},
    {"iPad3,4", "iPad 4(WiFi)"},
    {"iPad3,5", "iPad 4(GSM)"},
    {"iPad3,6", "iPad 4(GSM+CDMA)"},
    {"iPad4,1", "iPad Air(WiFi)"},
    {"iPad4,2", "iPad Air(Cellular)"},
    {"iPad4,3", "iPad Air(China)"},
    {"iPad4,4", "iPad mini 2 (WiFi)"},
    {"iPad4,5", "iPad mini 2 (Cellular)"},
    {"iPad4,6", "iPad mini 2 (China)"},
    {"iPad4,7", "iPad mini 3 (WiFi)"},
    {"iPad4,8", "iPad mini 3 (Cellular)"},
    {"iPad4,9", "iPad mini 3 (China)"},
    {"iPad5,1", "iPad mini 4 (WiFi)"},
    {"iPad5,2", "iPad mini 4 (Cellular)"},
    {"iPad5,3", "iPad Air 2(WiFi)"},
    {"iPad5,4", "iPad Air 2(Cellular)"},
    {"iPad2,5", "iPad mini (WiFi)"},
    {"iPad2,6", "iPad mini (GSM)"},
    {"iPad2,7", "ipad mini (GSM+CDMA)"},
}};

// A nominal day, used for the first guess and the fallback in caculateTimesBetween; real calendar
// days can differ from it.
constexpr double kSecondsPerDay = 86400;

struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<ZVAnalytics> analytics;
};

SharedInstance& sharedInstance() {
    static SharedInstance instance;
    return instance;
}

// A member of the raw event as text: "" when absent, a text as it is, anything else as JSON.
std::string textOf(const kit::Json& event, std::string_view key) {
    const kit::Json* value = kit::jsonMember(event, key);
    if (!value || value->is_null()) return {};
    return value->is_string() ? value->get<std::string>() : kit::toJsonText(*value);
}

// The platform's model text: the family of the machine identifier; the simulator is a phone.
std::string deviceFamily(const std::string& machine) {
    if (kit::hasPrefix(machine, "iPad")) return "iPad";
    if (kit::hasPrefix(machine, "iPod")) return "iPod touch";
    return "iPhone";
}

// The request builder's uploads belong to the main thread; the recorder may start one from its
// worker, so the start is handed over.
void uploadWithRequestMaker(const kit::Json& params, std::string data, ZVAnalytics::UploadDone success,
                            ZVAnalytics::UploadDone failure) {
    // The task owns its copy of the parameters and the moved data, so nothing depends on the
    // caller's stack once this returns. It is mutable so that the data and callbacks can be moved
    // on.
    kit::Runtime::current().mainQueue().async(
        [params, data = std::move(data), success = std::move(success), failure = std::move(failure)]() mutable {
            RequestMaker::uploadAnalyticsFile(
                params, std::move(data), [success = std::move(success)](const kit::Json&) { success(); },
                [failure = std::move(failure)](const ZVFailure&) { failure(); });
        });
}

}  // namespace

std::shared_ptr<ZVAnalytics> ZVAnalytics::shareInstance() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    // Ownership by a shared_ptr is also what lets postDataByType obtain a weak pointer to the
    // recorder.
    if (!shared.analytics) shared.analytics.reset(new ZVAnalytics(kit::Runtime::current()));
    return shared.analytics;
}

void ZVAnalytics::resetSharedInstanceForTests() {
    std::shared_ptr<ZVAnalytics> analytics;
    {
        auto& shared = sharedInstance();
        std::lock_guard lock(shared.mutex);
        analytics = std::move(shared.analytics);
    }
    // The wait comes after the lock is released, so other threads can call shareInstance meanwhile
    // and get a new recorder.
    if (analytics) analytics->waitUntilIdle();
}

ZVAnalytics::ZVAnalytics(kit::Runtime& runtime)
    : runtime_(runtime), uploader_(uploadWithRequestMaker), queue_(runtime.mainLoop(), "zova.analytics", 1) {
    // Observed from the start, not only after a sign-in, so that a wait begun before the first
    // sign-in (or left set by an earlier launch) ends with the next fix instead of holding its
    // records until the process ends.
    finishLocate_ = runtime.notificationCenter().addObserver(
        kFinishLocateNotification, [this](const kit::Notification&) { didLocated(); });
}

ZVAnalytics::~ZVAnalytics() = default;

void ZVAnalytics::startWthReportPolicy(long policy) { shareInstance()->initWithReportPolicy(policy); }

// The policy has no effect here: a sign-in tries to upload whatever the file holds. Nothing
// happens when an upload is running or the file is empty.
void ZVAnalytics::initWithReportPolicy(long /*policy*/) {
    // "finishLocate" is already observed (see the constructor), so a later sign-in adds nothing.
    std::lock_guard lock(mutex_);
    if (!isUpLoading_) postDataByType(kUploadAfterSignIn);
}

// Arguments that are nullopt leave no key in the raw event, and textOf later turns the missing key
// into an empty text.
void ZVAnalytics::doEvent(std::optional<std::string> event, std::optional<std::string> objectId,
                          std::optional<std::string> params) {
    kit::Json raw = kit::Json::object();
    if (event) raw["operateType"] = std::move(*event);
    if (objectId) raw["objId"] = std::move(*objectId);
    if (params) raw["optParams"] = std::move(*params);
    shareInstance()->archiveLater(std::move(raw));
}

void ZVAnalytics::beginPage(const std::string& page) {
    auto& runtime = kit::Runtime::current();
    auto& defaults = runtime.userDefaults();
    // The start time is kept in the user defaults under the page's name, so different pages can be
    // open at once; beginning the same page again overwrites its start.
    defaults.setDouble(runtime.clock().secondsSince1970(), page + kStartDateSuffix);
    defaults.synchronize();
}

void ZVAnalytics::endPage(const std::string& page) {
    auto& runtime = kit::Runtime::current();
    auto& defaults = runtime.userDefaults();
    const std::string startKey = page + kStartDateSuffix;
    const auto now = kit::Date::fromTimeInterval(runtime.clock().secondsSince1970());

    long stay = 0;  // a page that never began counts as not open at all
    if (const auto start = defaults.objectForKey(startKey); start && start->is_number()) {
        stay = caculateTimesBetween(kit::Date::fromTimeInterval(start->get<double>()), now);
    }
    kit::Json raw = {{"operateType", page}, {"optParams", kit::format("%ld", stay)}};

    // Must be set before the event is queued, because archiveEvent drops events as long as this
    // key is missing.
    defaults.setString(page, kFromPageKey);
    defaults.synchronize();
    // Removing the start makes a second endPage without a new beginPage report a stay of 0.
    defaults.removeObjectForKey(startKey);
    shareInstance()->archiveLater(std::move(raw));
}

// The user, date and device fields are read when the queue runs the task, not at the moment of
// this call.
void ZVAnalytics::archiveLater(kit::Json event) {
    queue_.async([this, event = std::move(event)] { archiveEvent(event); });
}

void ZVAnalytics::archiveEvent(const kit::Json& event) {
    auto& defaults = runtime_.userDefaults();
    bool locate = false;
    {
        std::lock_guard lock(mutex_);
        // Until some page has ended, events are dropped without a record.
        if (!defaults.stringForKey(kFromPageKey)) return;
        ZVEventInfo info = makeEventInfo(event);

        // The first record of this recorder goes straight to the file, and writeDataToFile then
        // sets lastDate_, which starts the interval that shouldLocate measures.
        if (!lastDate_) {
            writeDataToFile(std::move(info));
        } else if (shouldLocate()) {
            defaults.setBool(true, kIsLocatingKey);
            defaults.synchronize();
            locatingArr_.push_back(std::move(info));
            // Restarts the interval, so the records that follow do not ask for a position again
            // until another 60 seconds have passed.
            lastDate_ = runtime_.clock().now();
            locate = true;
        } else if (defaults.boolForKey(kIsLocatingKey) || !locatingArr_.empty()) {
            // Records still held also hold back this one: the flag is cleared just before
            // "finishLocate" writes them, and this record must not overtake them.
            locatingArr_.push_back(std::move(info));
        } else {
            writeDataToFile(std::move(info));
        }
    }
    // Done after the lock is released, so starting the service does not hold up threads waiting
    // for mutex_.
    if (locate) askForLocation();
}

// Leaves latilongi unset; writeDataToFile fills it in, so a record held for a fix gets the
// position known after the fix. Without a signed-in user the user fields come from a blank model.
ZVEventInfo ZVAnalytics::makeEventInfo(const kit::Json& event) const {
    const auto user = ZVParamModel::sharedParamModel()->user();
    const ZVUserModel blank;
    const ZVUserModel& source = user ? *user : blank;
    const kit::Device& device = runtime_.device();

    ZVEventInfo info;
    info.userName = source.username;
    info.operateType = textOf(event, "operateType");
    // For a page this is the stay in seconds from endPage; for doEvent it is the caller's params
    // text.
    info.stayTime = textOf(event, "optParams");
    info.objId = textOf(event, "objId");
    info.operateDate = getCurrentDate();
    info.productLine = kit::format("%d", source.productLine);
    info.isAgency = kit::format("%d", source.isAgency);
    info.city = source.dispCityFullName;
    info.jobLevel = source.jobLevel;
    info.userId = source.userId;
    info.deviceID = ZVNetwork::getUUID();
    info.appVersion = "V" + runtime_.bundle().info().shortVersion;
    info.deviceBrand = deviceFamily(device.machine());
    info.deviceModel = deviceString();
    info.deviceOSVersion = device.systemVersion();
    return info;
}

void ZVAnalytics::askForLocation() const {
    const auto map = ZVMapLink::shared();
    if (!map) return;
    // Without a map link or a service no request is made, and the held records wait for a
    // "finishLocate" from elsewhere.
    if (const auto service = map->locatService()) service->startUserLocationService();
}

void ZVAnalytics::didLocated() {
    std::lock_guard lock(mutex_);
    // Empties the member before writing, and the loop keeps the order in which the records were
    // held.
    auto held = std::exchange(locatingArr_, {});
    for (auto& info : held) writeDataToFile(std::move(info));
}

// Adds one record by reading the whole array, appending and writing it all back. A record that
// finds the file full, or whose write fails, is parked in memory until an upload ends.
void ZVAnalytics::writeDataToFile(ZVEventInfo info) {
    std::lock_guard lock(mutex_);
    info.latilongi = appendLati_long();
    kit::Json records = eventFile_.records();
    if (records.size() < kFileCapacity) {
        records.push_back(ZVEventInfo::entityToDictionary(info));
        if (!eventFile_.write(records)) {
            kit::Log::line(eventFile_.name() + ": cannot be written; the record waits for the next upload");
            upLoadWaitingArr_.push_back(std::move(info));
        }
    } else {
        // Parked before the upload starts, so that uploadEnded finds the record even if the
        // uploader reports back at once.
        upLoadWaitingArr_.push_back(std::move(info));
        if (!isUpLoading_) postDataByType(kUploadFullFile);
    }
    // Set only when empty, so ordinary writes do not postpone the next location request.
    if (!lastDate_) lastDate_ = runtime_.clock().now();
}

// Starts at most one upload at a time. The type is only handed on to uploadEnded and does not
// change what is sent.
void ZVAnalytics::postDataByType(std::int32_t type) {
    std::lock_guard lock(mutex_);
    if (isUpLoading_) return;
    auto data = eventFile_.bytes();
    if (!data || data->empty()) return;
    // The bytes are sent as they are; decoding them here checks the file and gives the number of
    // records to remove afterwards.
    const auto sent = EventLogFile::recordsOf(*data);
    if (!sent) {
        eventFile_.setAside("it is not the gzip of a JSON array");
        return;
    }

    // The count and the flag are set before the uploader runs, because its callbacks lead to code
    // that uses and resets them.
    uploadingCount_ = sent->size();
    isUpLoading_ = true;
    // An upload in flight does not keep the recorder alive, and a result that arrives after it is
    // gone is ignored.
    const std::weak_ptr<ZVAnalytics> weak = weak_from_this();
    uploader_(
        kit::Json{{"os", "IOS"}}, std::move(*data),
        [weak, type] {
            if (const auto self = weak.lock()) self->uploadEnded(type, true);
        },
        [weak, type] {
            if (const auto self = weak.lock()) self->uploadEnded(type, false);
        });
}

void ZVAnalytics::uploadEnded(std::int32_t /*type*/, bool succeeded) {
    std::lock_guard lock(mutex_);
    // After a failure the file keeps its records for a later attempt. Removal has to come before
    // the count is reset and before parked records are appended.
    if (succeeded) dropSentRecords();
    uploadingCount_ = 0;
    // Parked records go back after every upload, not only after a full-file one: records that
    // found the file full during an upload after sign-in would otherwise stay in memory.
    if (!upLoadWaitingArr_.empty()) uploadFinish();
    isUpLoading_ = false;
}

void ZVAnalytics::dropSentRecords() {
    // Records written while the upload was in flight were appended after the ones it carries.
    kit::Json records = eventFile_.records();
    // If 5 records were sent and the file now holds 8, the first 5 go and 3 stay. The minimum
    // covers a file that has fewer records than were sent, for example after being set aside.
    const auto sent = static_cast<std::ptrdiff_t>(std::min(uploadingCount_, records.size()));
    records.erase(records.begin(), records.begin() + sent);
    // An empty array is stored as 0 bytes, which postDataByType recognises as nothing to send; a
    // gzipped "[]" would be uploaded.
    const bool stored = records.empty() ? eventFile_.clear() : eventFile_.write(records);
    if (!stored) kit::Log::line(eventFile_.name() + ": cannot remove the uploaded records; they will be sent again");
}

// Appends the parked records without checking kFileCapacity, so the file may grow past it; the
// next record then parks and triggers an upload. The list is cleared only once the write has
// succeeded.
void ZVAnalytics::uploadFinish() {
    std::lock_guard lock(mutex_);
    kit::Json records = eventFile_.records();
    for (const auto& info : upLoadWaitingArr_) records.push_back(ZVEventInfo::entityToDictionary(info));
    if (eventFile_.write(records)) {
        upLoadWaitingArr_.clear();
    } else {
        kit::Log::line(eventFile_.name() + ": cannot be written; the waiting records stay for the next upload");
    }
}

bool ZVAnalytics::shouldLocate() const {
    std::lock_guard lock(mutex_);
    if (!lastDate_) return false;
    const auto elapsed = runtime_.clock().now() - *lastDate_;
    // Whole seconds are compared, so 59.9 seconds counts as 59 and gives false, while 60 gives
    // true.
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() > 59;
}

std::string ZVAnalytics::getCurrentDate() const {
    std::lock_guard lock(mutex_);
    return dateFormatter_.format(kit::Date::fromTimeInterval(runtime_.clock().secondsSince1970()));
}

// Looks for an exact match in the table. An unknown identifier is returned with its commas
// replaced, so "iPhone9,1" becomes "iPhone9-1" and cannot split the comma-separated token.
std::string ZVAnalytics::deviceString() {
    const std::string& machine = kit::Device::currentDevice().machine();
    for (const auto& row : kDeviceNames) {
        if (row.machine == machine) return std::string(row.name);
    }
    return kit::replaceAll(machine, ",", "-");
}

// Returns the seconds left after whole days are taken out, not the full span: 30 hours across
// ordinary days give 21600. A start later than the end gives the same figure negated.
long ZVAnalytics::caculateTimesBetween(kit::Date start, kit::Date end) {
    if (end < start) return -caculateTimesBetween(end, start);
    const double span = end.timeIntervalSince1970() - start.timeIntervalSince1970();
    if (!std::isfinite(span)) return 0;

    // The whole calendar days from start that end at or before end (a day across a change of
    // summer time is 23 or 25 hours); what is left is the hours, minutes and seconds.
    const kit::Calendar calendar;
    // A first guess from nominal days; the clamp keeps the cast in range and leaves room for days
    // + 1.
    int days = static_cast<int>(std::clamp(span / kSecondsPerDay, 0.0, static_cast<double>(INT_MAX - 2)));
    // The guess can be one day too far. From the start of a 25-hour day to 24.5 hours later it is
    // 1, but that day ends after end, so it drops to 0 and the rest is 88200.
    auto dayStart = calendar.dateByAddingDays(start, days);
    while (dayStart && *dayStart > end && days > 0) dayStart = calendar.dateByAddingDays(start, --days);
    // Corrects a guess that is too low: 23.5 hours from the start of a 23-hour day guess 0, become
    // 1 day here and leave 1800.
    while (dayStart) {
        const auto next = calendar.dateByAddingDays(start, days + 1);
        if (!next || *next > end) break;
        ++days;
        dayStart = next;
    }
    // If the calendar gives no date, the remainder falls back to nominal days.
    const double rest =
        dayStart ? end.timeIntervalSince1970() - dayStart->timeIntervalSince1970() : std::fmod(span, kSecondsPerDay);
    return static_cast<long>(std::max(rest, 0.0));
}

std::string ZVAnalytics::appendLati_long() {
    const auto param = ZVParamModel::sharedParamModel();
    // Latitude comes first, with six decimals each: 31.2 and 121.5 give "31.200000_121.500000".
    return kit::format("%f_%f", param->userLatitude(), param->userLongitude());
}

// An uploader has to call one of its two callbacks in the end; otherwise isUpLoading_ stays true
// and no later upload starts.
void ZVAnalytics::setUploader(Uploader uploader) {
    std::lock_guard lock(mutex_);
    uploader_ = std::move(uploader);
}

// Waits for the queued events only; an upload that one of them started may still be running.
void ZVAnalytics::waitUntilIdle() { queue_.waitIdle(); }

bool ZVAnalytics::isUpLoading() const {
    std::lock_guard lock(mutex_);
    return isUpLoading_;
}

// Returns a copy made under the lock, so the caller can walk it while recording goes on.
std::vector<ZVEventInfo> ZVAnalytics::locatingArr() const {
    std::lock_guard lock(mutex_);
    return locatingArr_;
}

std::vector<ZVEventInfo> ZVAnalytics::upLoadWaitingArr() const {
    std::lock_guard lock(mutex_);
    return upLoadWaitingArr_;
}

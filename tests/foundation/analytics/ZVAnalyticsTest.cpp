/*
 * Checks the recorder from the naming of devices to the life of the event file. A record passes a
 * gate that opens once a page has ended, may be held while a position is awaited, and is then
 * written to the file, or parked if the file is full and goes out. The fixture's manual clock,
 * delivered fixes and hand-ended uploads move it from one stage to the next. Most checks compare
 * the names in the file, in order, so a lost, doubled or overtaking record shows. Uploads begin
 * with a full file or with a sign-in, one at a time.
 */
#include "foundation/analytics/ZVAnalytics.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "tests/foundation/analytics/AnalyticsFixture.h"
#include "tests/support/TestRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using zova::test::AnalyticsFixture;
using zova::test::numbered;
using Names = std::vector<std::string>;

// The runtime supplies the machine identifier and has to be alive while deviceString() reads it,
// so each call builds one of its own.
std::string deviceStringOn(const std::string& machine) {
    zova::test::TestRuntime env(kit::Json{{"device", {{"machine", machine}}}});
    return ZVAnalytics::deviceString();
}

TEST(ZVAnalyticsTest, NamesTheDeviceModel) {
    // An identifier without an entry is returned with its commas turned into dashes, as
    // "iPad13,1,2" becomes "iPad13-1-2"; an empty one stays empty.
    const struct {
        const char* machine;
        const char* name;
    } cases[] = {
        {"iPhone7,2", "iPhone 6"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone8,1", "iphone 6s"},
        {"iPhone8,2", "iphone 6s Plus"},
        {"x86_64", "iPhone Simulator"},
        {"i386", "iPhone Simulator"},
        {"iPhone3,2", "iPhone 4(GSM Rev A)"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad2,4", "iPad 2(WiFi + New Chip)"},
        {"iPad2,7", "ipad mini (GSM+CDMA)"},
        {"iPhone6,2", "iPhone 5s(GSM+CDMA)"},
        {"iPad5,4", "iPad Air 2(Cellular)"},
        {"iPhone9,3", "iPhone9-3"},
        {"iPad13,1,2", "iPad13-1-2"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(deviceStringOn(c.machine), c.name) << c.machine;
}

TEST(ZVAnalyticsTest, NamesEveryListedModelWithoutAComma) {
    const char* machines[] = {
        "i386",      "x86_64",    "iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2",
        "iPhone3,3", "iPhone4,1", "iPhone5,1", "iPhone5,2", "iPhone5,3", "iPhone5,4", "iPhone6,1",
        "iPhone6,2", "iPhone7,1", "iPhone7,2", "iPhone8,1", "iPhone8,2", "iPod1,1",   "iPod2,1",
        "iPod3,1",   "iPod4,1",   "iPod5,1",   "iPad1,1",   "iPad2,1",   "iPad2,2",   "iPad2,3",
        "iPad2,4",   "iPad3,1",   "iPad3,2",   "iPad3,3",   "iPad3,4",   "iPad3,5",   "iPad3,6",
        "iPad4,1",   "iPad4,2",   "iPad4,3",   "iPad4,4",   "iPad4,5",   "iPad4,6",   "iPad4,7",
        "iPad4,8",   "iPad4,9",   "iPad5,1",   "iPad5,2",   "iPad5,3",   "iPad5,4",   "iPad2,5",
        "iPad2,6",   "iPad2,7",
    };
    // Fails the build if a model is dropped from the list or added without changing the count.
    static_assert(std::size(machines) == 51);
    for (const char* machine : machines) {
        const auto name = deviceStringOn(machine);
        EXPECT_EQ(name.find(','), std::string::npos) << machine << " gives " << name;
        // An unlisted identifier comes back as itself with dashes, so a result equal to that form
        // means the entry is missing from the table.
        EXPECT_NE(name, kit::replaceAll(machine, ",", "-")) << machine << " has no name of its own";
    }
}

}  // namespace

namespace {

kit::UserDefaults& defaults() { return kit::UserDefaults::standardUserDefaults(); }

// Takes the first list by value, so the caller's list is left as it was.
Names concat(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ZVAnalyticsRecorderTest : public AnalyticsFixture {};

TEST_F(ZVAnalyticsRecorderTest, RecordsNothingUntilAPageHasEndedOnTheDevice) {
    ZVAnalytics::doEvent("btn_click_login");
    settle();
    EXPECT_FALSE(kit::Files::exists(eventFilePath())) << "dropped: no page has ended yet";

    // Ending the page opens the gate and is itself recorded, which is why the page comes before
    // the tap in the file.
    ZVAnalytics::beginPage("page_view_login");
    ZVAnalytics::endPage("page_view_login");
    ZVAnalytics::doEvent("btn_click_login");
    settle();
    EXPECT_EQ(fileNames(), (Names{"page_view_login", "btn_click_login"}));
    EXPECT_EQ(defaults().stringForKey(ZVAnalytics::kFromPageKey), "page_view_login");
}

TEST_F(ZVAnalyticsRecorderTest, PageStayCountsHoursMinutesAndWholeSeconds) {
    // The stay is hours, minutes and seconds below one day, with fractions cut off: 3725.9 is 1 h
    // 2 min 5 s, so 3725, and 26 hours are 93600 s, of which 86400 fall away to leave 7200.
    const struct {
        double open;
        const char* stay;
    } cases[] = {
        {0.999, "0"},
        {59.5, "59"},
        {3725.9, "3725"},
        {86400, "0"},                    // whole days do not count
        {26 * 3600, "7200"},             // one day and two hours
        {(31 + 2) * 86400 + 65, "65"},   // a month and two days and a minute
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        ZVAnalytics::beginPage("page_view_charge");
        env_.clock().advance(kit::seconds(c.open));
        ZVAnalytics::endPage("page_view_charge");
        // The worker must have written or held the record before the fix is delivered; a record
        // held only afterwards would miss that notification.
        settle();
        deliverFix(0, 0);  // a minute or more on: the record waited for a position

        const auto records = fileRecords();
        // The file grows from case to case, so the record of this case is the last one.
        ASSERT_TRUE(records && !records->empty());
        EXPECT_EQ(records->back()["operateType"], "page_view_charge");
        EXPECT_EQ(records->back()["stayTime"], c.stay);
        EXPECT_FALSE(defaults().objectForKey("page_view_chargestartDate")) << "the start is removed";
    }
}

TEST_F(ZVAnalyticsRecorderTest, APageThatNeverBeganStaysZeroSeconds) {
    // No beginPage() stored a start, so there is nothing to measure from and the stay is "0". The
    // same call opens the gate for its own record.
    ZVAnalytics::endPage("page_view_unbegun");
    settle();
    const auto records = fileRecords();
    ASSERT_TRUE(records && records->size() == 1);
    EXPECT_EQ((*records)[0]["stayTime"], "0");
}

class ZVAnalyticsRecordTest : public AnalyticsFixture {
protected:
    // The settings fix the app version and the device, so the expected record can spell these
    // fields out.
    ZVAnalyticsRecordTest()
        : AnalyticsFixture({{"app", {{"shortVersion", "2.3.1"}}},
                            {"device", {{"machine", "iPad4,4"}, {"systemVersion", "8.4"}}}}) {}
};

TEST_F(ZVAnalyticsRecordTest, CarriesTheUserTheDeviceTheTimeAndThePosition) {
    auto user = std::make_shared<ZVUserModel>();
    user->username = "wangwei";
    user->productLine = 100002;
    user->isAgency = 1;
    user->dispCityFullName = "北京,朝阳";
    user->jobLevel = "3";
    user->userId = "u-42";
    const auto param = ZVParamModel::sharedParamModel();
    param->setUser(user);
    param->setUserLatitude(39.9);
    param->setUserLongitude(116.4);
    // A Monday whose week already belongs to the next week-based year.
    env_.clock().setSecondsSince1970(1767009600);  // 2025-12-29 12:00:00 UTC
    openGate();

    // The third argument lands in "stayTime", the field that holds the seconds of a page's stay.
    ZVAnalytics::doEvent("btn_click_login", "obj-7", "a=1");
    settle();

    const auto records = fileRecords();
    ASSERT_TRUE(records && records->size() == 1);
    kit::Json record = (*records)[0];
    const std::string date = record["operateDate"];
    // The year has to be 2025; one taken from the week-based calendar would read 2026. Noon UTC is
    // already the 30th in zones from UTC+12 on, so both days pass, whatever the local zone.
    EXPECT_TRUE(kit::fullMatch(date, R"(2025-12-(29|30) \d\d:\d\d:\d\d)")) << date;
    // Checked by pattern above and taken out here, so that the remaining 15 fields can be compared
    // exactly. Numbers such as the product line are expected as strings, and coordinates with six
    // decimals.
    record.erase("operateDate");
    EXPECT_EQ(record, (kit::Json{{"operateType", "btn_click_login"},
                                 {"objId", "obj-7"},
                                 {"stayTime", "a=1"},
                                 {"userName", "wangwei"},
                                 {"appVersion", "V2.3.1"},
                                 {"productLine", "100002"},
                                 {"deviceID", ZVNetwork::getUUID()},
                                 {"deviceModel", "iPad mini 2 (WiFi)"},
                                 {"deviceBrand", "iPad"},
                                 {"deviceOSVersion", "8.4"},
                                 {"city", "北京,朝阳"},
                                 {"jobLevel", "3"},
                                 {"isAgency", "1"},
                                 {"latilongi", "39.900000_116.400000"},
                                 {"userId", "u-42"}}));
    // Guards the comparison above, which would also hold if both identifiers were empty.
    EXPECT_FALSE(ZVNetwork::getUUID().empty());
}

TEST_F(ZVAnalyticsRecordTest, LeavesWhatIsMissingEmptyOrNull) {
    openGate();
    // With no name and no user set, the record still has its 16 fields: some become empty strings,
    // others null, and the numbers read as zero.
    ZVAnalytics::doEvent(std::nullopt);
    settle();

    const auto records = fileRecords();
    ASSERT_TRUE(records && records->size() == 1);
    const kit::Json& record = (*records)[0];
    EXPECT_EQ(record.size(), 16u);
    for (const char* key : {"operateType", "objId", "stayTime", "userName"}) EXPECT_EQ(record[key], "") << key;
    for (const char* key : {"city", "jobLevel", "userId"}) EXPECT_TRUE(record[key].is_null()) << key;
    EXPECT_EQ(record["productLine"], "0");
    EXPECT_EQ(record["latilongi"], "0.000000_0.000000");
}

// The position is fetched at most once a minute; records made while a fix is awaited wait for
// it and are written in order, with the new position.
TEST_F(ZVAnalyticsRecorderTest, AskesForAFreshPositionAtMostOnceAMinute) {
    openGate();
    const auto param = ZVParamModel::sharedParamModel();
    param->setUserLatitude(1);
    param->setUserLongitude(2);

    record("first");  // the first record of the process is written at once
    env_.clock().advance(kit::seconds(30));
    record("at30");
    env_.clock().advance(kit::seconds(29.9));
    record("at59.9");
    EXPECT_EQ(map_->requests, 0);
    EXPECT_EQ(fileNames(), (Names{"first", "at30", "at59.9"}));

    // Brings the clock to 30 + 29.9 + 0.1 = 60 seconds after the first record, the exact point at
    // which a new position is due.
    env_.clock().advance(kit::seconds(0.1));
    record("at60");
    EXPECT_EQ(map_->requests, 1);
    EXPECT_TRUE(defaults().boolForKey(ZVAnalytics::kIsLocatingKey));
    env_.clock().advance(kit::seconds(5));
    record("at65");
    EXPECT_EQ(map_->requests, 1) << "one request per wait";
    EXPECT_EQ(fileNames(), (Names{"first", "at30", "at59.9"})) << "held for the fix";
    EXPECT_EQ(analytics_->locatingArr().size(), 2u);

    // The two held records are written now and carry this position, not the one known when they
    // were made.
    deliverFix(39.908692, 116.397477);
    record("after");
    const auto records = fileRecords();
    ASSERT_TRUE(records);
    EXPECT_EQ(namesOf(*records), (Names{"first", "at30", "at59.9", "at60", "at65", "after"}));
    std::vector<std::string> positions;
    for (const auto& r : *records) positions.push_back(r["latilongi"]);
    EXPECT_EQ(positions, (Names{"1.000000_2.000000", "1.000000_2.000000", "1.000000_2.000000",
                                "39.908692_116.397477", "39.908692_116.397477", "39.908692_116.397477"}));

    // The next minute counts from the request, not from the fix.
    env_.clock().advance(kit::seconds(54));  // 59 s after the request
    record("at119");
    EXPECT_EQ(map_->requests, 1);
    env_.clock().advance(kit::seconds(1));
    record("at120");
    EXPECT_EQ(map_->requests, 2);
}

TEST_F(ZVAnalyticsRecorderTest, ARecordMadeAsTheWaitEndsDoesNotOvertakeTheHeldOnes) {
    openGate();
    record("first");
    env_.clock().advance(kit::seconds(60));
    record("held");
    // The component clears the flag just before it posts "finishLocate".
    defaults().setBool(false, ZVAnalytics::kIsLocatingKey);
    // The flag is already clear, but "held" is still waiting. Written straight away, this record
    // would come before it in the file, so it has to queue behind.
    record("between");
    EXPECT_EQ(fileNames(), (Names{"first"}));
    env_.runtime().notificationCenter().post(ZVAnalytics::kFinishLocateNotification);
    // There is no settle() after the post, so both records must be in the file by the time the
    // notification returns.
    EXPECT_EQ(fileNames(), (Names{"first", "held", "between"}));
}

TEST_F(ZVAnalyticsRecorderTest, AWaitLeftByAnEarlierLaunchEndsWithTheNextFixBeforeAnySignIn) {
    openGate();
    // The flag lives in the user defaults and so outlasts the process; this launch finds it set
    // without having asked for a position.
    defaults().setBool(true, ZVAnalytics::kIsLocatingKey);
    record("first");  // written: the first record never waits
    record("second");
    EXPECT_EQ(fileNames(), (Names{"first"}));

    deliverFix(3, 4);  // e.g. the sign-in screen's own fix
    EXPECT_EQ(fileNames(), (Names{"first", "second"}));
}

class ZVAnalyticsUploadTest : public AnalyticsFixture {
protected:
    ZVAnalyticsUploadTest() { openGate(); }
};

TEST_F(ZVAnalyticsUploadTest, TheSeventeenthRecordStartsAFullFileUpload) {
    recordMany("r", 16);
    EXPECT_EQ(fileNames().size(), 16u);
    EXPECT_EQ(uploadCount(), 0u);

    // Sixteen records make the file full. The next one finds it so, starts the upload of those
    // sixteen and is parked in memory, so it is neither in the upload nor in the file.
    record("r16");
    ASSERT_EQ(uploadCount(), 1u);
    EXPECT_EQ(upload(0).params, (kit::Json{{"os", "IOS"}}));
    EXPECT_EQ(namesOf(uploadedRecords(upload(0))), numbered("r", 16)) << "the file's bytes as they are";
    EXPECT_EQ(fileNames(), numbered("r", 16)) << "the 17th waits";
    EXPECT_TRUE(analytics_->isUpLoading());
}

TEST_F(ZVAnalyticsUploadTest, AFullFileUploadThatSucceedsLeavesOnlyTheWaitingRecords) {
    recordMany("r", 16);
    record("w0");
    record("w1");  // parked too; no second upload while one is in flight
    ASSERT_EQ(uploadCount(), 1u);

    // Success removes the sixteen that were sent and then writes the parked records, in the order
    // they were made.
    finishUpload(0, true);
    EXPECT_EQ(fileNames(), (Names{"w0", "w1"}));
    EXPECT_TRUE(analytics_->upLoadWaitingArr().empty());
    EXPECT_FALSE(analytics_->isUpLoading());
}

TEST_F(ZVAnalyticsUploadTest, AFailedUploadKeepsEverythingAndTheNextRecordTriesAgain) {
    recordMany("r", 16);
    record("w0");
    finishUpload(0, false);
    // After a failure the parked record is appended to the full file, which then holds 17; the
    // limit decides when to upload and does not cap the file.
    EXPECT_EQ(fileNames(), concat(numbered("r", 16), {"w0"}));
    EXPECT_FALSE(analytics_->isUpLoading());
    EXPECT_EQ(uploadCount(), 1u) << "nothing is retried by itself";

    // Finds the file over the limit, so it triggers a second upload with those 17 records and is
    // parked itself. Once that succeeds, it is the one record left.
    record("w1");
    ASSERT_EQ(uploadCount(), 2u);
    EXPECT_EQ(namesOf(uploadedRecords(upload(1))), concat(numbered("r", 16), {"w0"}));
    finishUpload(1, true);
    EXPECT_EQ(fileNames(), (Names{"w1"}));
}

TEST_F(ZVAnalyticsUploadTest, ASignInUploadEmptiesTheFileAndTheNextSignInSendsNothing) {
    ZVAnalytics::startWthReportPolicy(2);
    EXPECT_EQ(uploadCount(), 0u) << "no file, nothing to send";

    recordMany("r", 3);
    ZVAnalytics::startWthReportPolicy(2);
    // Ignored, because the upload begun by the call before is still in flight.
    ZVAnalytics::startWthReportPolicy(2);
    ASSERT_EQ(uploadCount(), 1u) << "one upload at a time";
    EXPECT_EQ(namesOf(uploadedRecords(upload(0))), numbered("r", 3));

    finishUpload(0, true);
    EXPECT_EQ(kit::Files::fileSize(eventFilePath()), 0u) << "the file stays, 0 bytes long";
    // A file of 0 bytes counts as nothing to send, just like a missing one.
    ZVAnalytics::startWthReportPolicy(2);
    EXPECT_EQ(uploadCount(), 1u);
}

TEST_F(ZVAnalyticsUploadTest, RecordsWrittenDuringAnUploadSurviveIt) {
    for (const bool succeeded : {true, false}) {
        SCOPED_TRACE(succeeded ? "success" : "failure");
        kit::Files::remove(eventFilePath());
        // Uploads of the earlier pass stay in the fixture's list, so each pass counts from here.
        const std::size_t index = uploadCount();
        recordMany("sent", 3);
        ZVAnalytics::startWthReportPolicy(2);
        ASSERT_EQ(uploadCount(), index + 1);
        recordMany("during", 2);

        finishUpload(index, succeeded);
        // Success may take away only what was sent: of five records the two made meanwhile stay.
        // After a failure all five remain, in order.
        EXPECT_EQ(fileNames(), succeeded ? numbered("during", 2) : concat(numbered("sent", 3), numbered("during", 2)));
    }
}

TEST_F(ZVAnalyticsUploadTest, RecordsThatFindTheFileFullDuringASignInUploadAreWrittenWhenItEnds) {
    for (const bool succeeded : {true, false}) {
        SCOPED_TRACE(succeeded ? "success" : "failure");
        kit::Files::remove(eventFilePath());
        const std::size_t index = uploadCount();
        recordMany("r", 16);
        // This upload goes out with a file that is already full, so the two records that follow
        // are parked as in a full-file upload, without starting one.
        ZVAnalytics::startWthReportPolicy(2);
        recordMany("w", 2);
        ASSERT_EQ(uploadCount(), index + 1) << "no full-file upload while the sign-in one is in flight";

        finishUpload(index, succeeded);
        // Both outcomes write the parked records: alone after a success, behind the sixteen after
        // a failure, which makes 18.
        EXPECT_EQ(fileNames(), succeeded ? numbered("w", 2) : concat(numbered("r", 16), numbered("w", 2)));
        EXPECT_TRUE(analytics_->upLoadWaitingArr().empty());
    }
}

TEST_F(ZVAnalyticsUploadTest, ACompletionAfterTheRecorderIsGoneIsIgnored) {
    recordMany("r", 2);
    ZVAnalytics::startWthReportPolicy(2);
    // The copy keeps the callbacks callable after the recorder has been destroyed. Calling success
    // then must neither touch the dead object nor empty the file.
    const Upload sent = upload(0);
    analytics_.reset();
    ZVAnalytics::resetSharedInstanceForTests();
    sent.success();
    EXPECT_EQ(fileNames(), numbered("r", 2));
}

TEST_F(ZVAnalyticsRecorderTest, TheEventFileAndItsFolderArePrivate) {
    openGate();
    record("r");
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(eventFilePath().c_str(), &file), 0);
    ASSERT_EQ(::stat(eventFilePath().parent_path().c_str(), &folder), 0);
    // The mask leaves just the permission bits, as st_mode also holds the file type. Owner read
    // and write is expected for the file, and search as well for the folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(ZVAnalyticsRecorderTest, ADamagedEventFileIsReportedAndSetAsideNotSent) {
    const std::string valid = *ZVGzipUtility::compressData(R"([{"operateType":"old"}])");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", valid.substr(0, valid.size() - 5)},
        {"not gzip", "plain text"},
        {"not an array", *ZVGzipUtility::compressData(R"({"operateType":"old"})")},
    };
    openGate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto aside = eventFilePath().concat(EventLogFile::kSetAsideSuffix);
        // An older copy has to go first: with that name taken, the file would be set aside under a
        // numbered one instead.
        kit::Files::remove(aside);
        ASSERT_TRUE(kit::Files::writeAtomically(eventFilePath(), c.bytes));
        const auto linesBefore = logLines().size();

        // First way to meet the damage: a sign-in wants to send the file, moves it aside and logs
        // one line.
        ZVAnalytics::startWthReportPolicy(2);
        EXPECT_EQ(uploadCount(), 0u) << "a damaged file is not sent";
        EXPECT_EQ(kit::Files::read(aside), c.bytes) << "kept as it was";
        ASSERT_EQ(logLines().size(), linesBefore + 1);
        EXPECT_THAT(logLines().back(), testing::HasSubstr("eventInfo.gz.unreadable"));

        // Second way: the file was moved by the first, so the same bytes are put back and a new
        // record finds them. It must start a new file and not be lost with the old one.
        ASSERT_TRUE(kit::Files::writeAtomically(eventFilePath(), c.bytes));
        kit::Files::remove(aside);
        record("new");
        EXPECT_EQ(fileNames(), (Names{"new"})) << "a new file starts";
        EXPECT_EQ(kit::Files::read(aside), c.bytes);
    }
}

}  // namespace

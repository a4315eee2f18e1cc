/*
 * Drives the process-wide map object through a test runtime and records what its listeners see. A
 * location answer is written to the session state first, then announced by notification if a wait
 * was set, and handed to the delegate if nobody is signed in; the events keep that order together
 * with the stored position. Offline city maps download from a scripted tile server, so progress
 * moves when the loop runs. The shared map, session state and log sink are process-wide, and the
 * fixture puts them back after each test.
 */
#include "insight/map/ZVMap.h"

#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/map/OfflineCityDownload.h"
#include "platform/map/ScaleBarView.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::Coordinate2D;

const Coordinate2D kFix{39.908692, 116.397477};
// With this setting the location service answers with kFix; without it, as in the plain fixture, a
// start ends in a failure.
const kit::Json kSettingsWithFix = {{"location", {{"latitude", kFix.latitude}, {"longitude", kFix.longitude}}}};

// What happened, in order, as seen by the delegate and by an observer of "finishLocate": each
// event notes the position ZVParamModel held at that moment.
struct Event {
    std::string what;
    // Left at zero for finishLocate events, since the notification carries no position here.
    Coordinate2D argument;
    Coordinate2D stored;
};

// Writes into the fixture's event list by reference, so the list has to outlive it; the fixture
// declares events_ before delegate_ for that.
class RecordingDelegate : public ZVMapDelegate {
public:
    explicit RecordingDelegate(std::vector<Event>& events) : events_(events) {}
    void userLocationResult(Coordinate2D coordinate) override {
        // Read during the call, not afterwards, so a delegate called before the position was
        // stored would record the old one.
        const auto param = ZVParamModel::sharedParamModel();
        events_.push_back({"delegate", coordinate, {param->userLatitude(), param->userLongitude()}});
    }

private:
    std::vector<Event>& events_;
};

class ZVMapTest : public ::testing::Test {
protected:
    explicit ZVMapTest(kit::Json settings = kit::Json::object()) : env_(std::move(settings)) {
        // The sink captures this fixture, which is why the destructor must put the previous one
        // back.
        previousSink_ = kit::Log::setSink([this](std::string_view line) { log_.emplace_back(line); });
        finishLocate_ = kit::Runtime::current().notificationCenter().addObserver(
            ZVMap::kFinishLocateNotification, [this](const kit::Notification&) {
                const auto param = ZVParamModel::sharedParamModel();
                events_.push_back({"finishLocate", {}, {param->userLatitude(), param->userLongitude()}});
            });
        map_->setDelegate(delegate_);
        map_->setOfflineMapForTests(offlineMapOnAScriptedServer());
    }
    ~ZVMapTest() override {
        // The fixture's own reference goes first; otherwise it would keep the old map alive past
        // the reset, and the next test is meant to begin with a new one.
        map_.reset();
        ZVMap::resetSharedMapForTests();
        ZVParamModel::resetSharedParamModelForTests();
        kit::Log::setSink(previousSink_);
    }

    // Offline maps of a small area, whose tile server answers every tile on the next pass.
    std::shared_ptr<kit::OfflineMap> offlineMapOnAScriptedServer() {
        kit::OfflineMap::Configuration configuration;
        configuration.folder = env_.dataFolder() / "OfflineMaps";
        configuration.urlTemplate = "http://tiles.test/{z}/{x}/{y}.png";
        configuration.radiusKm = 0.2;
        const auto png = kit::Image::withColor(kit::Color::green(), {8, 8})->pngData();
        return kit::OfflineMap::create(configuration, [this, tile = std::string(png->begin(), png->end())](
                                                          kit::HttpRequest, std::function<void(kit::HttpResult)> done) {
            // Posted rather than answered inside the request, so a download stays in the
            // downloading state until the test runs the loop. The tile is copied into the closure
            // because the reply runs after this call has returned.
            env_.loop().post([done = std::move(done), tile] { done(kit::HttpResponse{200, "image/png", tile}); });
        });
    }

    static kit::UserDefaults& defaults() { return kit::UserDefaults::standardUserDefaults(); }
    std::shared_ptr<ZVParamModel> param() const { return ZVParamModel::sharedParamModel(); }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto& event : events_) names.push_back(event.what);
        return names;
    }

    // Declared first, so the runtime exists before map_ asks for the shared map and is destroyed
    // after the other members.
    zova::test::TestRuntime env_;
    kit::Log::Sink previousSink_;
    std::vector<std::string> log_;
    std::vector<Event> events_;
    // Comes after the log and the events its observer writes to, so it is released before they
    // are.
    kit::Subscription finishLocate_;
    std::shared_ptr<ZVMap> map_ = ZVMap::sharedMap();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>(events_);
};

class ZVMapWithFixTest : public ZVMapTest {
protected:
    ZVMapWithFixTest() : ZVMapTest(kSettingsWithFix) {}
};

TEST_F(ZVMapWithFixTest, SignedOutAFixIsStoredThenHandedToTheDelegate) {
    map_->startLocationService();
    EXPECT_TRUE(events_.empty()) << "the fix comes later, not inside the start";

    env_.runUntilIdle();
    ASSERT_EQ(eventNames(), std::vector<std::string>{"delegate"});
    EXPECT_EQ(events_[0].argument, kFix);
    EXPECT_EQ(events_[0].stored, kFix) << "stored before the delegate hears";
    EXPECT_EQ(map_->userCoord(), kFix);
    EXPECT_FALSE(map_->locatService()->isRunning()) << "a fix stops the service";
    EXPECT_EQ(log_, std::vector<std::string>{"定位经纬度: lat=39.908692 lnt=116.397477"});
}

// Two independent switches: the waiting flag decides whether the notification is posted, the
// sign-in state whether the delegate is called. With both on, only finishLocate appears; with both
// off, only the delegate event does not apply if signed in, so the last case leaves no event at
// all.
TEST_F(ZVMapWithFixTest, FinishLocateFollowsTheStoredFixOnlyWhenAWaitWasSet) {
    const struct {
        bool isLocating;
        bool isLogin;
        std::vector<std::string> expected;
    } cases[] = {
        {true, false, {"finishLocate", "delegate"}},
        {true, true, {"finishLocate"}},
        {false, false, {"delegate"}},
        {false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isLocating " << c.isLocating << ", isLogin " << c.isLogin);
        events_.clear();
        // Zeroed for each case, so finding kFix afterwards proves that this pass stored it and not
        // the one before.
        param()->setUserLatitude(0);
        param()->setUserLongitude(0);
        param()->setIsLogin(c.isLogin);
        defaults().setBool(c.isLocating, ZVMap::kIsLocatingKey);

        map_->startLocationService();
        env_.runUntilIdle();
        EXPECT_EQ(eventNames(), c.expected);
        for (const auto& event : events_) EXPECT_EQ(event.stored, kFix) << event.what;
        // The last case has no events to inspect, so the stored position is checked directly as
        // well.
        EXPECT_EQ(param()->userLatitude(), kFix.latitude);
        EXPECT_FALSE(defaults().boolForKey(ZVMap::kIsLocatingKey));
    }
}

TEST_F(ZVMapWithFixTest, AWaitLeftByAnEarlierRunIsClearedOnDisk) {
    const auto file = env_.dataFolder() / "Library" / "Preferences" / "defaults.json";
    defaults().setBool(true, ZVMap::kIsLocatingKey);
    // Puts the flag in the file first; without this the check at the end could pass on a file that
    // never held it.
    ASSERT_TRUE(defaults().synchronize());

    // Started on the service itself, without startLocationService, and the map still handles the
    // answer because it is the service's delegate.
    map_->locatService()->startUserLocationService();
    env_.runUntilIdle();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"finishLocate", "delegate"}));
    // A second UserDefaults object reads the file anew, so a value cleared only in memory would
    // not pass.
    EXPECT_FALSE(kit::UserDefaults(file).boolForKey(ZVMap::kIsLocatingKey)) << "synchronised";
}

TEST_F(ZVMapTest, AFailureStoresZeroAndALaterFixStillArrives) {
    // A position other than zero beforehand, so the zeros seen later must come from the failure.
    param()->setUserLatitude(30);
    param()->setUserLongitude(120);
    defaults().setBool(true, ZVMap::kIsLocatingKey);

    map_->startLocationService();
    env_.runUntilIdle();
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"finishLocate", "delegate"}));
    EXPECT_EQ(events_[0].stored, (Coordinate2D{0, 0})) << "stored before finishLocate";
    EXPECT_EQ(events_[1].argument, (Coordinate2D{0, 0}));
    EXPECT_EQ(log_, std::vector<std::string>{"定位失败：location unknown"});
    const auto service = map_->locatService();
    EXPECT_TRUE(service->isRunning()) << "a failure does not stop the service";

    // The delivery is handled inside the call, so no loop run is needed. The failure already used
    // up the waiting flag, which is why this fix adds a delegate event but no second finishLocate.
    service->deliverLocation({22.54, 114.06});
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"finishLocate", "delegate", "delegate"}));
    EXPECT_EQ(events_[2].argument, (Coordinate2D{22.54, 114.06}));
    EXPECT_EQ(events_[2].stored, (Coordinate2D{22.54, 114.06}));
    EXPECT_FALSE(service->isRunning());
}

TEST_F(ZVMapWithFixTest, EachSignInAttemptGetsAFreshService) {
    // Held weakly, so the test itself does not keep the old service alive and expired() can tell
    // whether the map let go of it.
    std::weak_ptr<kit::LocationService> first = map_->locatService();
    EXPECT_EQ(map_->locatService(), first.lock()) << "made once, then kept";
    // Leaves an answer pending on the first service. Two starts followed by one delegate event
    // show that this answer went away with the service.
    map_->locatService()->startUserLocationService();

    map_->startLocationService();
    const auto second = map_->locatService();
    EXPECT_TRUE(first.expired()) << "the old service is dropped, with the answer it owed";
    EXPECT_EQ(second->delegate(), map_);
    env_.runUntilIdle();
    EXPECT_EQ(eventNames(), std::vector<std::string>{"delegate"});
    EXPECT_FALSE(second->isRunning());
}

TEST_F(ZVMapWithFixTest, AGoneDelegateIsNotCalled) {
    // The fixture held the only owning reference, so the map's link to its delegate must be a weak
    // one. The fix is stored all the same.
    delegate_.reset();
    map_->startLocationService();
    env_.runUntilIdle();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(param()->userLatitude(), kFix.latitude);
}

TEST_F(ZVMapTest, DownloadsACityMapUnlessItIsDownloadingOrDone) {
    const auto offline = map_->offlineMap();
    // front() needs a match, so the city name used here has to be one the offline map knows.
    const int beijing = offline->searchCity("北京").front().cityID;

    // The loop has not run yet, so no tile has been answered and the status below is still
    // downloading.
    map_->downloadCityMap("北京");
    EXPECT_EQ(offline->startedDownloads(), std::vector<int>{beijing});
    ASSERT_EQ(offline->getUpdateInfo(beijing)->status, kit::OfflineMap::kStatusDownloading);

    map_->downloadCityMap("北京");  // status 1
    EXPECT_EQ(offline->startedDownloads().size(), 1u);

    env_.runUntilIdle();
    ASSERT_EQ(offline->getUpdateInfo(beijing)->status, kit::OfflineMap::kStatusFinished);
    map_->downloadCityMap("北京");  // status 4
    EXPECT_EQ(offline->startedDownloads().size(), 1u);

    // An unknown name and an empty one start nothing, so the list of started downloads keeps its
    // single entry.
    map_->downloadCityMap("Atlantis");
    map_->downloadCityMap("");
    EXPECT_EQ(offline->startedDownloads().size(), 1u);
}

TEST_F(ZVMapTest, ReportsOfflineStatesOnTheConsole) {
    const auto offline = map_->offlineMap();
    const int shanghai = offline->searchCity("上海").front().cityID;
    offline->start(shanghai);
    env_.runUntilIdle();  // progress and the finished download are reported as type-0 states
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back(), "城市名：上海,下载比例:100");
    // Emptied so that the comparison below covers just the five direct calls.
    log_.clear();
    // The five calls leave three lines: a new version prints the same city and ratio line as
    // progress does, the package and scan states print fixed texts, and the unknown types 7 and -1
    // print nothing.
    map_->offlineMapStateChanged(kit::OfflineMap::kStateNewVersion, shanghai);
    map_->offlineMapStateChanged(kit::OfflineMap::kStatePackagesFound, 3);
    map_->offlineMapStateChanged(kit::OfflineMap::kStateScanFinished, 0);
    map_->offlineMapStateChanged(7, shanghai);
    map_->offlineMapStateChanged(-1, shanghai);
    EXPECT_EQ(log_, (std::vector<std::string>{"城市名：上海,下载比例:100", "检测到的压缩包个数", "扫描完毕"}));
}

TEST_F(ZVMapTest, ChoosingACityInTheSessionStateReachesTheOfflineMapsThroughTheLink) {
    // The session state reaches the map through this link, so it must be installed before the city
    // is chosen.
    ZVMapLink::install([] { return std::static_pointer_cast<ZVMapLink>(ZVMap::sharedMap()); });
    auto city = std::make_shared<ZVCityModel>();
    city->cityname = "杭州";
    param()->cityPathModelsAddObject(0, city);
    // The link is global, so it is taken out again before the test ends and later tests do not
    // reach this map through it.
    ZVMapLink::install({});

    const auto offline = map_->offlineMap();
    EXPECT_EQ(offline->startedDownloads(), std::vector<int>{offline->searchCity("杭州").front().cityID});
}

class ZVMapConcurrencyTest : public ZVMapWithFixTest {};

// Both threads start the service at once, and each start on the main thread replaces the service,
// dropping any answer still owed. The number of events therefore varies from run to run, and the
// test asks for at least one, each with the right position.
TEST_F(ZVMapConcurrencyTest, StartingTheServiceFromAWorkerIsHandedToTheMainThread) {
    ZVMapLink::install([] { return std::static_pointer_cast<ZVMapLink>(ZVMap::sharedMap()); });
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) ZVMapLink::shared()->locatService()->startUserLocationService();
        workerDone = true;
    });
    for (int i = 0; i < 20; ++i) map_->startLocationService();
    // Joined before the link is removed, because the worker fetches the map through the link in
    // every round.
    worker.join();
    ZVMapLink::install({});

    ASSERT_TRUE(env_.runUntil([&] { return workerDone.load() && !events_.empty(); }));
    env_.runUntilIdle();
    ASSERT_FALSE(events_.empty());
    for (const auto& event : events_) EXPECT_EQ(event.argument, kFix);
    EXPECT_EQ(param()->userLatitude(), kFix.latitude);
}

}  // namespace

namespace {

TEST_F(ZVMapTest, TheMapViewStartsAtZoom14Within13To18WithTheScaleBarNorthUpAndFlat) {
    const auto view = map_->mapView();
    // Asking twice must give the same view, since the settings checked below belong to that one
    // object.
    EXPECT_EQ(view, map_->mapView()) << "one map view for the process";
    EXPECT_EQ(view->zoomLevel(), 14);
    EXPECT_EQ(view->minZoomLevel(), 13);
    EXPECT_EQ(view->maxZoomLevel(), 18);
    EXPECT_TRUE(view->showsScale());
    EXPECT_EQ(view->scaleBar().frame().origin, (kit::Point{25, 100}));
    EXPECT_FALSE(view->isRotateEnabled());
    EXPECT_FALSE(view->isOverlookingEnabled());
    // The map object acts as delegate for both the view and the geocoder, so their callbacks end
    // up in the same place.
    EXPECT_EQ(view->delegate(), std::static_pointer_cast<kit::MapViewDelegate>(map_));
    EXPECT_EQ(map_->codeSearch()->delegate(), std::static_pointer_cast<kit::ReverseGeocoderDelegate>(map_));
    EXPECT_EQ(map_->clusterManager(), map_->clusterManager());
}

TEST_F(ZVMapTest, TheMapViewReadsTilesFromAnInstalledCityMapBeforeTheNetwork) {
    map_->downloadCityMap("上海");
    // Runs the download to its end; the city file has to be complete before the loader can be
    // expected to read from it.
    env_.runUntilIdle();
    const int shanghai = map_->offlineMap()->searchCity("上海").front().cityID;
    ASSERT_EQ(map_->offlineMap()->getUpdateInfo(shanghai)->status, kit::OfflineMap::kStatusFinished);
    const auto& c = map_->offlineMap()->configuration();
    // Works out the tile keys again from the offline map's own radius and zoom range, so the key
    // requested below is one the download covered.
    const auto keys = kit::OfflineCityDownload::plan({"上海", {31.2304, 121.4737}, c.radiusKm, c.minZoom, c.maxZoom});
    ASSERT_FALSE(keys.empty());
    // No URL session exists here: the tile can only come from the city file.
    auto& loader = map_->mapView()->tileLoader();
    loader.request(keys.back());
    // The request returns before the tile is there, so the loop runs until the loader holds it.
    EXPECT_TRUE(env_.runUntil([&] { return loader.tile(keys.back()) != nullptr; }));
}

}  // namespace

// Start-up on a data folder whose stored files are damaged: for each file and each kind of
// damage the stores open, one console line names the file and says what was done, and the client
// goes on with the store working. Stores of the user's data are moved aside, never deleted;
// caches are dropped.

#include "foundation/analytics/EventLogFile.h"
#include "foundation/analytics/ZVGzipUtility.h"
#include "foundation/network/ZVRequestCache.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Files;
using zova::test::TemporaryFolder;

constexpr std::size_t kHugeBytes = 8u << 20;

struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> content;  // from a good file's bytes
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"garbage", [](const std::string&) { return std::string("\x89\xff\0garbage{[<", 14); }},
        {"wrong type", nullptr},  // per file: valid syntax, another kind of value
        {"huge", [](const std::string&) { return std::string(kHugeBytes, '\xff'); }},
    };
    return all;
}

// What start-up makes of one stored file.
struct StoredFile {
    const char* name;
    std::filesystem::path relative;  // below the data folder
    std::string good;                // a sound content
    std::string wrongType;           // well-formed, but another kind of value
    bool userData;                   // moved aside when damaged (else dropped or ignored)
    std::function<void()> open;      // what start-up does with the file
    std::function<bool()> works;     // a write and a read through the store afterwards
};

class StartupTest : public ::testing::Test {
protected:
    void start() {
        kit::Runtime::Options options;
        options.dataFolder = root();
        options.settings = kit::Settings(kit::Json{{"app", {{"shortVersion", "2.3.0"}}}});
        options.clock = &clock_;
        options.globalQueueThreads = 1;
        runtime_ = std::make_unique<kit::Runtime>(std::move(options));
    }
    // Ends the client's run and removes its data folder.
    void stopAndForget() {
        cache_.reset();
        ZVRequestCache::resetSharedCacheForTests();
        runtime_.reset();
        ASSERT_TRUE(Files::remove(root()));
    }
    ~StartupTest() override {
        cache_.reset();
        runtime_.reset();
    }
    std::filesystem::path root() const { return folder_.path() / "data"; }

    std::vector<StoredFile> files() {
        const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>http://127.0.0.1:18080/api/phone/utils/cate/7/</key>
	<array>
		<string>0a1b2c3d4e5f60718293a4b5c6d7e8f9</string>
		<string>1767225600.000000</string>
		<string>http://127.0.0.1:18080/api/phone/utils/cate/7/</string>
	</array>
</dict>
</plist>
)";
        return {
            {"user defaults", "Library/Preferences/defaults.json", R"({"userName": "zhangwei", "cityId": 1})",
             "[\"userName\", \"zhangwei\"]", true, [] {},
             [this] {
                 auto& defaults = runtime_->userDefaults();
                 defaults.setString("liuyang", "userName");
                 return defaults.synchronize() && kit::UserDefaults(root() / "Library/Preferences/defaults.json")
                                                          .stringForKey("userName") == "liuyang";
             }},
            {"keychain", "Library/keychain.json", R"({"generic": {"com.zova.sales": {"UUID": "616263"}}})",
             R"({"generic": {"com.zova.sales": ["616263"]}})", true, [] {},
             [this] {
                 return runtime_->keychain().setGenericPassword("com.zova.sales", "UUID", "abc") &&
                        kit::Keychain(root() / "Library/keychain.json").genericPassword("com.zova.sales", "UUID") == "abc";
             }},
            {"response cache index", "Documents/2.3.0_buildInCache.bundle/deployCache.plist", plist,
             R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string></array></plist>)", false,
             [this] { cache_ = ZVRequestCache::create(); },
             [this] {
                 cache_->writeData("{}", "http://127.0.0.1:18080/x");
                 return cache_->dataWithUrl("http://127.0.0.1:18080/x") == "{}";
             }},
            {"event file", "Documents/eventInfo.gz", *ZVGzipUtility::compressData(R"([{"operateType": "1"}])"),
             *ZVGzipUtility::compressData(R"({"operateType": "1"})"), false, [] { (void)EventLogFile().records(); },
             [] {
                 const EventLogFile file;
                 return file.write(kit::Json::array({{{"operateType", "2"}}})) &&
                        file.records() == kit::Json::array({{{"operateType", "2"}}});
             }},
        };
    }

    TemporaryFolder folder_;
    kit::ManualClock clock_;
    std::unique_ptr<kit::Runtime> runtime_;
    std::shared_ptr<ZVRequestCache> cache_;
};

class StartupWithDamagedFiles : public StartupTest, public ::testing::WithParamInterface<std::size_t> {};

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST_P(StartupWithDamagedFiles, EveryDamageGivesOneLineAndAWorkingStore) {
    const auto damage = damages()[GetParam()];
    // The files are made before the runtime starts; the list needs no runtime to be made.
    for (const auto& stored : files()) {
        SCOPED_TRACE(std::string(stored.name) + ", " + damage.name);
        const auto content = damage.content ? damage.content(stored.good) : stored.wrongType;
        // An empty event file is a file that holds no records, not a damaged one.
        const bool damaged = !(content.empty() && stored.relative.filename() == EventLogFile::kFileName);
        const auto path = root() / stored.relative;
        ASSERT_TRUE(Files::writeAtomically(path, content));

        std::vector<std::string> lines;
        const auto previous = kit::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
        start();
        stored.open();
        kit::Log::setSink(previous);

        if (damaged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(stored.relative.filename().string()), std::string::npos) << lines[0];
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{});
        }
        if (stored.userData) {
            // The damaged bytes are kept whole beside the store, under a name that says why.
            std::vector<std::string> aside;
            for (const auto& name : namesIn(path.parent_path())) {
                if (name.starts_with(path.filename().string() + ".corrupt-")) aside.push_back(name);
            }
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(Files::read(path.parent_path() / aside[0]), content);
            EXPECT_NE(lines[0].find(aside[0]), std::string::npos) << lines[0];
        }
        EXPECT_TRUE(stored.works());

        stopAndForget();
    }
}

// The settings file is the one file the client cannot go on without: it stops with one line that
// names the file, whatever the damage.
TEST_P(StartupWithDamagedFiles, DamagedSettingsStopWithOneLineNamingTheFile) {
    const auto damage = damages()[GetParam()];
    const std::string good = R"({"api": {"httpBase": "http://127.0.0.1:18080/"}})";
    const auto file = folder_.path() / "settings.json";
    ASSERT_TRUE(Files::writeAtomically(file, damage.content ? damage.content(good) : "[\"api\"]"));
    std::string error;
    EXPECT_FALSE(kit::Settings::load(file, error).has_value());
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// What killed writes of a process that has ended left beside each store goes when the store
// opens; a temporary of a process that still runs (it may be writing) stays.
TEST_F(StartupTest, StaleTemporariesOfEveryStoreGoWhenItOpens) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string ended = ".tmp" + std::to_string(child) + ".8842";
    const std::string running = ".tmp1.8842";  // process 1 always runs
    for (const auto& stored : files()) {
        SCOPED_TRACE(stored.name);
        const auto path = root() / stored.relative;
        const auto withSuffix = [&](const std::string& suffix) { return std::filesystem::path(path).concat(suffix); };
        ASSERT_TRUE(Files::writeAtomically(path, stored.good));
        ASSERT_TRUE(Files::writeAtomically(withSuffix(ended), stored.good.substr(0, 10)));
        ASSERT_TRUE(Files::writeAtomically(withSuffix(running), stored.good));
        start();
        stored.open();
        EXPECT_FALSE(Files::exists(withSuffix(ended)));
        EXPECT_TRUE(Files::exists(withSuffix(running)));
        EXPECT_TRUE(stored.works());
        stopAndForget();
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, StartupWithDamagedFiles, ::testing::Range<std::size_t>(0, 5),
                         [](const auto& info) {
                             std::string name = damages()[info.param].name;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace

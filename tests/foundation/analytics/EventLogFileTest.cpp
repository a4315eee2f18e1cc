#include "foundation/analytics/EventLogFile.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class EventLogFileTest : public zova::test::RuntimeTest {
protected:
    EventLogFileTest() {
        previousSink_ = kit::Log::setSink([this](std::string_view line) { log_.emplace_back(line); });
    }
    ~EventLogFileTest() override { kit::Log::setSink(previousSink_); }

    std::filesystem::path path(const std::string& name) const {
        return env_.dataFolder() / "data" / "Documents" / name;
    }

    EventLogFile file_;
    std::vector<std::string> log_;
    kit::Log::Sink previousSink_;
};

TEST_F(EventLogFileTest, AMissingOrEmptyFileHoldsNoRecordsAndIsNotReported) {
    EXPECT_EQ(file_.records(), kit::Json::array());
    ASSERT_TRUE(file_.clear());
    EXPECT_EQ(file_.records(), kit::Json::array());
    EXPECT_TRUE(file_.exists()) << "an empty file stays";
    EXPECT_TRUE(log_.empty());
}

TEST_F(EventLogFileTest, WritesAndReadsRecords) {
    const kit::Json records = kit::Json::array({{{"operateType", "a"}}, {{"operateType", "b"}}});
    ASSERT_TRUE(file_.write(records));
    EXPECT_EQ(file_.records(), records);
    EXPECT_EQ(EventLogFile::recordsOf(*file_.bytes()), records);
}

TEST_F(EventLogFileTest, EachDamagedFileIsKeptUnderItsOwnName) {
    const std::string first = "first damaged file";
    const std::string second = *ZVGzipUtility::compressData("[1, 2");
    ASSERT_TRUE(kit::Files::writeAtomically(path("eventInfo.gz"), first));
    EXPECT_EQ(file_.records(), kit::Json::array());
    ASSERT_TRUE(kit::Files::writeAtomically(path("eventInfo.gz"), second));
    EXPECT_EQ(file_.records(), kit::Json::array());

    EXPECT_EQ(kit::Files::read(path("eventInfo.gz.unreadable")), first);
    EXPECT_EQ(kit::Files::read(path("eventInfo.gz.unreadable-2")), second);
    EXPECT_FALSE(file_.exists());
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1],
              "eventInfo.gz: it is not the gzip of a JSON array; kept as eventInfo.gz.unreadable-2, starting a new file");
}

// The records of write i: many copies of one record whose fill, drawn from i, compresses poorly,
// so that a write takes long enough for kills to land inside it.
kit::Json recordsOfWrite(int i) {
    std::mt19937 random(static_cast<unsigned>(i));
    kit::Json records = kit::Json::array();
    for (int n = 0; n < 100; ++n) {
        std::string fill(2000, ' ');
        for (auto& c : fill) c = "0123456789abcdef"[random() % 16];
        records.push_back({{"objId", i}, {"fill", std::move(fill)}});
    }
    return records;
}

// A runtime of its own on the data folder, as the client and the killed child each have.
std::unique_ptr<kit::Runtime> runtimeOn(const std::filesystem::path& root, kit::ManualClock& clock) {
    kit::Runtime::Options options;
    options.dataFolder = root;
    options.clock = &clock;
    options.globalQueueThreads = 1;
    return std::make_unique<kit::Runtime>(std::move(options));
}

// A writer killed at random moments leaves the old or the new records, never a torn file, and
// the next open removes what the killed write left. The children are forked while this process
// runs no other thread (no runtime lives then).
TEST(EventLogFileCrash, KilledWritesLeaveWholeRecordsAndTheNextOpenNoTemporary) {
    zova::test::TemporaryFolder folder;
    const auto root = folder.path() / "data";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        kit::ManualClock clock;
        std::unique_ptr<kit::Runtime> childRuntime;  // made in the child, on its first write
        ASSERT_TRUE(zova::test::KilledWriter::runAndKill(
            [&](int i) {
                if (!childRuntime) childRuntime = runtimeOn(root, clock);
                return EventLogFile().write(recordsOfWrite(round * 1000 + i));
            },
            random));

        const auto runtime = runtimeOn(root, clock);
        std::vector<std::string> lines;
        const auto previous = kit::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
        const EventLogFile file;
        const kit::Json records = file.records();
        kit::Log::setSink(previous);
        EXPECT_EQ(lines, std::vector<std::string>{}) << "a torn file";
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records, recordsOfWrite(records[0].value("objId", -1)));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root / "Documents")) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{EventLogFile::kFileName}) << "temporary files left";
    }
}

}  // namespace

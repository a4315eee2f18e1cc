#include "foundation/analytics/EventLogFile.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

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

}  // namespace

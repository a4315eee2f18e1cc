/*
 * Stores JSON records as gzip files in the Documents folder and checks the results both through
 * ZVFileManeger and by looking at the disk directly. A write must leave gzip bytes that read back
 * unchanged and must swap in a new file, a delete must leave an empty file, and a name that is not
 * a plain file name must be refused by lookup, read, write and delete alike.
 */
#include "foundation/analytics/ZVFileManeger.h"

#include "foundation/analytics/ZVGzipUtility.h"
#include "platform/core/Files.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class ZVFileManegerTest : public zova::test::RuntimeTest {
protected:
    std::filesystem::path documents() const { return env_.dataFolder() / "data" / "Documents"; }
};

TEST_F(ZVFileManegerTest, WritesTheGzipOfTheJsonTextAndReadsTheBytesBack) {
    const kit::Json records = kit::Json::array({{{"operateType", "page_view_login"}, {"city", nullptr}}});
    ASSERT_TRUE(ZVFileManeger::writeToFile(records, "eventInfo.gz"));

    const auto bytes = ZVFileManeger::readFile("eventInfo.gz");
    ASSERT_TRUE(bytes);
    // The bytes on disk must equal what readFile returns: it hands back the gzip data as stored,
    // and unpacking is the caller's step.
    EXPECT_EQ(kit::Files::read(documents() / "eventInfo.gz"), bytes);
    const auto text = ZVGzipUtility::decompressData(*bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(kit::parseJson(*text), records);
}

TEST_F(ZVFileManegerTest, AMissingFileReadsAsNothing) {
    EXPECT_EQ(ZVFileManeger::readFile("eventInfo.gz"), std::nullopt);
}

TEST_F(ZVFileManegerTest, DeleteLeavesAnEmptyFile) {
    ASSERT_TRUE(ZVFileManeger::writeToFile(kit::Json::array({1, 2}), "eventInfo.gz"));
    EXPECT_TRUE(ZVFileManeger::deleteFile("eventInfo.gz"));
    EXPECT_EQ(ZVFileManeger::readFile("eventInfo.gz"), "");
    // Deleting a name that was never written succeeds too and creates an empty file, so success
    // does not tell whether the file existed.
    EXPECT_TRUE(ZVFileManeger::deleteFile("never-written.gz"));
    EXPECT_EQ(kit::Files::fileSize(documents() / "never-written.gz"), 0u);
}

TEST_F(ZVFileManegerTest, ReplacesTheFileRatherThanWritingIntoIt) {
    ASSERT_TRUE(ZVFileManeger::writeToFile(kit::Json::array({"old"}), "eventInfo.gz"));
    const auto file = documents() / "eventInfo.gz";
    const auto old = env_.dataFolder() / "old-content";
    // A hard link gives the first content a second name. Writing in place would change the bytes
    // seen through both names, while swapping in a new file leaves the link on the old content.
    ASSERT_EQ(::link(file.c_str(), old.c_str()), 0);
    const auto oldBytes = kit::Files::read(old);

    ASSERT_TRUE(ZVFileManeger::writeToFile(kit::Json::array({"new", "content"}), "eventInfo.gz"));
    EXPECT_EQ(kit::Files::read(old), oldBytes) << "the old file is never half overwritten";
    EXPECT_NE(kit::Files::read(file), oldBytes);
    ASSERT_TRUE(ZVFileManeger::deleteFile("eventInfo.gz"));
    EXPECT_EQ(kit::Files::read(old), oldBytes);

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(documents())) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(ZVFileManegerTest, RefusesNamesThatLeaveTheFolder) {
    const auto outside = env_.dataFolder() / "data" / "outside.gz";
    ASSERT_TRUE(kit::Files::writeAtomically(outside, "kept"));
    // Seen from Documents, "../outside.gz" is the very file written above, so a missed check would
    // change its content. A subfolder is refused as well, although it stays below Documents.
    for (const char* name : {"", ".", "..", "../outside.gz", "sub/eventInfo.gz", "/tmp/eventInfo.gz"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZVFileManeger::pathForName(name));
        EXPECT_FALSE(ZVFileManeger::readFile(name));
        EXPECT_FALSE(ZVFileManeger::writeToFile(kit::Json::array(), name));
        EXPECT_FALSE(ZVFileManeger::deleteFile(name));
    }
    EXPECT_EQ(kit::Files::read(outside), "kept");
}

}  // namespace

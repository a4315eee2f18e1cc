/*
 * Checks the paths that ZVFilePathVM builds below the runtime's documents folder from the
 * signed-in user's product line and agency flag. Each test signs a user in through the shared
 * ZVParamModel and only then reads paths, because a path is fixed by its first read. The fixture
 * resets that shared model before and after every test, so no user carries over.
 */
#include "selection/ZVFilePathVM.h"

#include "foundation/state/ZVParamModel.h"
#include "platform/core/Files.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::Json;

class ZVFilePathVMTest : public zova::test::RuntimeTest {
protected:
    ZVFilePathVMTest() { ZVParamModel::resetSharedParamModelForTests(); }
    ~ZVFilePathVMTest() override { ZVParamModel::resetSharedParamModelForTests(); }

    static void signIn(int productLine, int isAgency) {
        ZVParamModel::sharedParamModel()->setUser(
            ZVUserModel::modelWithDic(Json{{"productLine", productLine}, {"isAgency", isAgency}}));
    }

    std::string documents() { return env_.runtime().dataFolder().documents().string(); }
};

TEST_F(ZVFilePathVMTest, NamesTheListFilesOfTheUser) {
    const struct {
        int productLine;
        int isAgency;
        const char* city;
        const char* cate;
        const char* db;
        const char* shopRecord;
        const char* shopCollect;
    } rows[] = {
        {100001, 1, "/Plist/city_agency.plist", "/Plist/cate_100001.plist", "/DB/100001_agency.db",
         "/Plist/shop_record_100001_agency.plist", "/Plist/shop_collect_100001__agency.plist"},
        {100002, 0, "/Plist/city.plist", "/Plist/cate_100002.plist", "/DB/100002.db", "/Plist/shop_record_100002.plist",
         "/Plist/shop_collect_100002.plist"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.productLine);
        signIn(row.productLine, row.isAgency);
        // A new object for each user: one that had already been read would go on giving the first
        // user's paths.
        ZVFilePathVM paths;
        EXPECT_EQ(paths.documentFolder(), documents());
        EXPECT_EQ(paths.cityFile(), documents() + row.city);
        EXPECT_EQ(paths.cateFile(), documents() + row.cate);
        EXPECT_EQ(paths.dbFile(), documents() + row.db);
        EXPECT_EQ(paths.shopRecordFile(), documents() + row.shopRecord);
        EXPECT_EQ(paths.shopCollectFile(), documents() + row.shopCollect);
        EXPECT_EQ(paths.fullCityFile(), documents() + "/Plist/fullCity.plist");
    }
}

TEST_F(ZVFilePathVMTest, ReadingAPathMakesItsFolderAndKeepsThePath) {
    signIn(100001, 0);
    ZVFilePathVM paths;
    // Building the object makes no folder; the Plist folder appears with the first read of a path
    // in it, and DB only with dbFile().
    EXPECT_FALSE(kit::Files::exists(documents() + "/Plist"));
    paths.cityFile();
    EXPECT_TRUE(kit::Files::isDirectory(documents() + "/Plist"));
    EXPECT_FALSE(kit::Files::exists(documents() + "/DB"));
    paths.dbFile();
    EXPECT_TRUE(kit::Files::isDirectory(documents() + "/DB"));

    // Kept from the first read, whoever signs in later.
    signIn(100002, 1);
    // cateFile() was not read until now, so it names 100002. cityFile() was read for the
    // non-agency user, so it stays city.plist and does not become city_agency.plist.
    EXPECT_EQ(paths.cateFile(), documents() + "/Plist/cate_100002.plist");
    EXPECT_EQ(paths.cityFile(), documents() + "/Plist/city.plist");
}

}  // namespace

/*
 * Builds file paths lazily, each from its folder's path, which in turn comes from the documents
 * path. Reading a file path therefore creates its folder, but not the file. Each result stays in
 * its optional and is not recomputed, so a later change of user does not alter a path already
 * read, and the returned references last as long as the object.
 */
#include "selection/ZVFilePathVM.h"

#include "platform/core/Files.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

namespace {

// The folder inside Documents, created with its parents when missing.
std::string filePathFolder(const std::string& documents, const char* name) {
    const std::string folder = kit::format("%s/%s", documents.c_str(), name);
    if (!kit::Files::isDirectory(folder)) kit::Files::createDirectories(folder);
    return folder;
}

std::string filePathIn(const std::string& folder, const std::string& name) {
    return kit::format("%s/%s", folder.c_str(), name.c_str());
}

}  // namespace

bool ZVFilePathVM::isAgency() {
    const auto user = param()->user();
    return user && user->isAgency != 0;
}

int ZVFilePathVM::productLine() {
    const auto user = param()->user();
    return user ? user->productLine : 0;
}

const std::string& ZVFilePathVM::documentFolder() {
    if (!documentFolder_) documentFolder_ = kit::Runtime::current().dataFolder().documents().string();
    return *documentFolder_;
}

const std::string& ZVFilePathVM::plistFolder() {
    if (!plistFolder_) plistFolder_ = filePathFolder(documentFolder(), "Plist");
    return *plistFolder_;
}

const std::string& ZVFilePathVM::dbFolder() {
    if (!dbFolder_) dbFolder_ = filePathFolder(documentFolder(), "DB");
    return *dbFolder_;
}

const std::string& ZVFilePathVM::dbFile() {
    if (!dbFile_) {
        dbFile_ = filePathIn(dbFolder(), kit::format(isAgency() ? "%i_agency.db" : "%i.db", productLine()));
    }
    return *dbFile_;
}

const std::string& ZVFilePathVM::cityFile() {
    if (!cityFile_) cityFile_ = filePathIn(plistFolder(), isAgency() ? "city_agency.plist" : "city.plist");
    return *cityFile_;
}

const std::string& ZVFilePathVM::fullCityFile() {
    // Neither the agency flag nor the product line enters this name, so all users share the file.
    if (!fullCityFile_) fullCityFile_ = filePathIn(plistFolder(), "fullCity.plist");
    return *fullCityFile_;
}

const std::string& ZVFilePathVM::cateFile() {
    // Depends on the product line alone; agency users get the same name.
    if (!cateFile_) cateFile_ = filePathIn(plistFolder(), kit::format("cate_%i.plist", productLine()));
    return *cateFile_;
}

const std::string& ZVFilePathVM::shopRecordFile() {
    if (!shopRecordFile_) {
        shopRecordFile_ = filePathIn(
            plistFolder(), kit::format(isAgency() ? "shop_record_%i_agency.plist" : "shop_record_%i.plist", productLine()));
    }
    return *shopRecordFile_;
}

const std::string& ZVFilePathVM::shopCollectFile() {
    if (!shopCollectFile_) {
        // The agency name has two underscores before "agency", unlike the shop record file.
        // Changing that would point to a different file.
        shopCollectFile_ = filePathIn(plistFolder(), kit::format(isAgency() ? "shop_collect_%i__agency.plist"
                                                                            : "shop_collect_%i.plist",
                                                                 productLine()));
    }
    return *shopCollectFile_;
}

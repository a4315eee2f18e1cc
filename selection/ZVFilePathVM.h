#pragma once

#include "foundation/ui/ZVBaseVM.h"

#include <optional>
#include <string>

// The paths of the per-user list files in the Documents folder (a Plist and a DB folder), which
// depend on whether the signed-in user is an agency user and on the product line. Each path is
// made on its first read, from the user of that moment, and kept; reading a path in the Plist or
// DB folder creates that folder when it is missing. Make a fresh object for every use. Main
// thread only.
class ZVFilePathVM : public ZVBaseVM {
public:
    const std::string& documentFolder();
    const std::string& plistFolder();  // "<documents>/Plist"
    const std::string& dbFolder();     // "<documents>/DB"
    const std::string& dbFile();       // "<product line>.db", "<product line>_agency.db"
    const std::string& cityFile();     // "city.plist", "city_agency.plist"
    const std::string& fullCityFile(); // "fullCity.plist"
    const std::string& cateFile();     // "cate_<product line>.plist"
    const std::string& shopRecordFile();   // "shop_record_<line>.plist", "shop_record_<line>_agency.plist"
    const std::string& shopCollectFile();  // "shop_collect_<line>.plist", "shop_collect_<line>__agency.plist"

private:
    bool isAgency();
    int productLine();

    std::optional<std::string> documentFolder_;
    std::optional<std::string> plistFolder_;
    std::optional<std::string> dbFolder_;
    std::optional<std::string> dbFile_;
    std::optional<std::string> cityFile_;
    std::optional<std::string> fullCityFile_;
    std::optional<std::string> cateFile_;
    std::optional<std::string> shopRecordFile_;
    std::optional<std::string> shopCollectFile_;
};

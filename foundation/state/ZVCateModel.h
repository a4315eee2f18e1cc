#pragma once

#include "foundation/state/ZVModel.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <string>

// One category of the selection data, a tree like the cities. Its Latin sort key follows its
// name: setting catename (also from a record) replaces pinyin with the name's Mandarin
// transliteration without tone marks ("家政" gives "jia zheng"; Latin text stays as it is).
class ZVCateModel : public ZVModel<ZVCateModel> {
public:
    static const ZVFieldTable<ZVCateModel>& fieldTable();

    // A new list of the same models ordered by pinyin, ascending by UTF-16 code unit (upper case
    // before lower case); equal keys keep their order.
    static List sortByCateName(const List& categories);

    const std::string& pinyin() const { return pinyin_; }
    void setPinyin(std::string pinyin) { pinyin_ = std::move(pinyin); }
    const std::string& catename() const { return catename_; }
    void setCatename(std::string catename);

    std::int32_t cateid = 0;  // 0 for the synthetic "全部" row
    std::int32_t depth = 0;   // 0 the top level
    kit::Json subcate = kit::Json::array();  // child records; empty when the record has none

private:
    std::string pinyin_;
    std::string catename_;
};

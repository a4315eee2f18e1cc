/*
 * Ties each record member to its JSON key in one table and builds a record's JSON object by
 * walking that table, so a member without a row never reaches the JSON.
 */
#include "foundation/analytics/ZVEventInfo.h"

const std::array<ZVEventInfo::Field, 16>& ZVEventInfo::fields() {
    // The size is fixed at 16: dropping a row without lowering it would leave a null key and
    // member pointer for entityToDictionary to use.
    static const std::array<Field, 16> table{{
        {"operateType", &ZVEventInfo::operateType},
        {"objId", &ZVEventInfo::objId},
        {"stayTime", &ZVEventInfo::stayTime},
        {"userName", &ZVEventInfo::userName},
        {"operateDate", &ZVEventInfo::operateDate},
        {"appVersion", &ZVEventInfo::appVersion},
        {"productLine", &ZVEventInfo::productLine},
        {"deviceID", &ZVEventInfo::deviceID},
        {"deviceModel", &ZVEventInfo::deviceModel},
        {"deviceBrand", &ZVEventInfo::deviceBrand},
        {"deviceOSVersion", &ZVEventInfo::deviceOSVersion},
        {"city", &ZVEventInfo::city},
        {"jobLevel", &ZVEventInfo::jobLevel},
        {"isAgency", &ZVEventInfo::isAgency},
        {"latilongi", &ZVEventInfo::latilongi},
        {"userId", &ZVEventInfo::userId},
    }};
    return table;
}

kit::Json ZVEventInfo::entityToDictionary(const ZVEventInfo& info) {
    kit::Json dictionary = kit::Json::object();
    for (const auto& field : fields()) {
        const Value& value = info.*field.member;
        // An absent value still gets its key, while an empty text stays an empty text.
        dictionary[field.key] = value ? kit::Json(*value) : kit::Json(nullptr);
    }
    return dictionary;
}

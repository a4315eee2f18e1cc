/*
 * Ties a shop detail's JSON keys to its members and carries the same members through a keyed
 * archive. Both archive methods let the shop record handle its part first, then treat the fields
 * declared here. A field added to the class needs a row in the table and a matching line in each
 * archive method, under the same key.
 */
#include "insight/map/ZVShopDetailModel.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

const ZVFieldTable<ZVShopDetailModel>& ZVShopDetailModel::fieldTable() {
    using M = ZVShopDetailModel;
    // The infos row also names the JSON array type, because a kit::Json member could by itself
    // hold any kind of value.
    static const ZVFieldTable<M> table{
        {"corpName", &M::corpName},
        {"joinDate", &M::joinDate},
        {"chargeTimes", &M::chargeTimes},
        {"infoTotalPv", &M::infoTotalPv},
        {"vipYears", &M::vipYears},
        {"resumeCount", &M::resumeCount},
        {"dispCityId", &M::dispCityId},
        {"dispCateId", &M::dispCateId},
        {"depth", &M::depth},
        {"infos", &M::infos, kit::Json::value_t::array},
        {"offsetRowKey", &M::offsetRowKey},
    };
    return table;
}

void ZVShopDetailModel::encodeWithCoder(kit::KeyedArchiver& coder) const {
    // Both parts write into the same coder, so a key added here must differ from those of the shop
    // record.
    ZVShopModel::encodeWithCoder(coder);
    coder.encodeObject(corpName, "corpName");
    coder.encodeObject(joinDate, "joinDate");
    coder.encodeObject(depth, "depth");
    coder.encodeObject(infos, "infos");
    coder.encodeObject(offsetRowKey, "offsetRowKey");
    coder.encodeInt32(chargeTimes, "chargeTimes");
    coder.encodeInt32(infoTotalPv, "infoTotalPv");
    coder.encodeInt32(vipYears, "vipYears");
    coder.encodeInt32(resumeCount, "resumeCount");
    coder.encodeInt32(dispCityId, "dispCityId");
    coder.encodeInt32(dispCateId, "dispCateId");
}

void ZVShopDetailModel::initWithCoder(kit::KeyedUnarchiver& coder) {
    ZVShopModel::initWithCoder(coder);
    // The name is a plain string, so a missing one turns into an empty string; joinDate, depth and
    // offsetRowKey are optional and stay unset when missing.
    corpName = coder.decodeString("corpName").value_or("");
    joinDate = coder.decodeString("joinDate");
    depth = coder.decodeString("depth");
    infos = coder.decodeArray("infos");
    offsetRowKey = coder.decodeString("offsetRowKey");
    chargeTimes = coder.decodeInt32("chargeTimes");
    infoTotalPv = coder.decodeInt32("infoTotalPv");
    vipYears = coder.decodeInt32("vipYears");
    resumeCount = coder.decodeInt32("resumeCount");
    dispCityId = coder.decodeInt32("dispCityId");
    dispCateId = coder.decodeInt32("dispCateId");
}

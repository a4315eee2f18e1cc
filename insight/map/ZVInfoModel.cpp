/*
 * Pairs the JSON key of each post field with the member that holds it, in one table built on first
 * call.
 */
#include "insight/map/ZVInfoModel.h"

const ZVFieldTable<ZVInfoModel>& ZVInfoModel::fieldTable() {
    using M = ZVInfoModel;
    static const ZVFieldTable<M> table{
        {"title", &M::title},
        {"infoPv", &M::infoPv},
        {"promotionType", &M::promotionType},
        {"resumeCount", &M::resumeCount},
        {"offsetRowKey", &M::offsetRowKey},
    };
    return table;
}

/*
 * Ties the reason's name and id fields to their members, in a static table built once.
 */
#include "crm/ZVRepoReleaseTypeModel.h"

const ZVFieldTable<ZVRepoReleaseTypeModel>& ZVRepoReleaseTypeModel::fieldTable() {
    using M = ZVRepoReleaseTypeModel;
    static const ZVFieldTable<M> table{
        {"releaseTypesName", &M::releaseTypesName},
        {"releaseTypesid", &M::releaseTypesid},
    };
    return table;
}

/*
 * Ties four field names to the members of the same name, in a static table built once.
 */
#include "crm/ZVRepoListModel.h"

const ZVFieldTable<ZVRepoListModel>& ZVRepoListModel::fieldTable() {
    using M = ZVRepoListModel;
    static const ZVFieldTable<M> table{
        {"businessTime", &M::businessTime},
        {"customerName", &M::customerName},
        {"name", &M::name},
        {"stageName", &M::stageName},
    };
    return table;
}

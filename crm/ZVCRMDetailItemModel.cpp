/*
 * Ties the two texts of a caption row to their field names.
 */
#include "crm/ZVCRMDetailItemModel.h"

const ZVFieldTable<ZVCRMDetailItemModel>& ZVCRMDetailItemModel::fieldTable() {
    using M = ZVCRMDetailItemModel;
    static const ZVFieldTable<M> table{
        {"title", &M::title},
        {"content", &M::content},
    };
    return table;
}

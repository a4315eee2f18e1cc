/*
 * Maps the more-info payload's keys to members. Both lists use accessor pairs that bridge their
 * optionals: the setter always engages one, even with an empty list.
 */
#include "crm/ZVCRMBusinessDetailMoreModel.h"

const ZVFieldTable<ZVCRMBusinessDetailMoreModel>& ZVCRMBusinessDetailMoreModel::fieldTable() {
    using M = ZVCRMBusinessDetailMoreModel;
    static const ZVFieldTable<M> table{
        {"infotype", &M::infotype},
        {"baseinfo", &M::baseinfo},
        {"contcatinfo", &M::contcatinfoForTable, &M::setContcatinfoFromTable},
        {"followrecordinfo", &M::followrecordinfoForTable, &M::setFollowrecordinfoFromTable},
        {"otherinfo", &M::otherinfo},
    };
    return table;
}

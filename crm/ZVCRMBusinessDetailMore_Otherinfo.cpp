/*
 * Ties the release and refresh keys to their members through one shared table. Each key string
 * must match the JSON spelling exactly, whatever the member is called, so the two can be renamed
 * separately.
 */
#include "crm/ZVCRMBusinessDetailMore_Otherinfo.h"

const ZVFieldTable<ZVCRMBusinessDetailMore_Otherinfo>& ZVCRMBusinessDetailMore_Otherinfo::fieldTable() {
    using M = ZVCRMBusinessDetailMore_Otherinfo;
    static const ZVFieldTable<M> table{
        {"releasedNumber", &M::releasedNumber},
        {"customerAddress", &M::customerAddress},
        {"hitTimes", &M::hitTimes},
        {"dateToBeReleased", &M::dateToBeReleased},
        {"lastestReleasedTime", &M::lastestReleasedTime},
        {"createdOn", &M::createdOn},
        {"currentDataSourceName", &M::currentDataSourceName},
        {"refreshTime", &M::refreshTime},
    };
    return table;
}

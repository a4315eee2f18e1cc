/*
 * Ties a follow-up record's JSON keys to its members. The two stage ids are integers and the rest
 * is optional text; the shared table is built once.
 */
#include "crm/ZVCRMBusinessDetailMore_Followrecordinfo.h"

const ZVFieldTable<ZVCRMBusinessDetailMore_Followrecordinfo>& ZVCRMBusinessDetailMore_Followrecordinfo::fieldTable() {
    using M = ZVCRMBusinessDetailMore_Followrecordinfo;
    static const ZVFieldTable<M> table{
        {"stageId", &M::stageId},     {"previousStageId", &M::previousStageId},
        {"title", &M::title},         {"createdByName", &M::createdByName},
        {"createdOn", &M::createdOn}, {"createdByBspId", &M::createdByBspId},
        {"subject", &M::subject},
    };
    return table;
}

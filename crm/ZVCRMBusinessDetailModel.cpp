/*
 * Maps the opportunity detail's JSON keys to members. The user list goes through a getter and
 * setter because its member is an optional; read through the table, nullopt looks like an empty
 * list.
 */
#include "crm/ZVCRMBusinessDetailModel.h"

const ZVFieldTable<ZVCRMBusinessDetailModel>& ZVCRMBusinessDetailModel::fieldTable() {
    using M = ZVCRMBusinessDetailModel;
    static const ZVFieldTable<M> table{
        {"basicLeadId", &M::basicLeadId},
        {"contactName", &M::contactName},
        {"customerId", &M::customerId},
        {"customerName", &M::customerName},
        {"mobilePhone", &M::mobilePhone},
        {"customerTelephone", &M::customerTelephone},
        {"userlist", &M::userlistForTable, &M::setUserlistFromTable},
    };
    return table;
}

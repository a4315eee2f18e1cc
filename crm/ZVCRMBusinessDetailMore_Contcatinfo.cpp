/*
 * Ties a contact person's four JSON keys to optional text members, through one table shared by all
 * instances.
 */
#include "crm/ZVCRMBusinessDetailMore_Contcatinfo.h"

const ZVFieldTable<ZVCRMBusinessDetailMore_Contcatinfo>& ZVCRMBusinessDetailMore_Contcatinfo::fieldTable() {
    using M = ZVCRMBusinessDetailMore_Contcatinfo;
    static const ZVFieldTable<M> table{
        {"emailAddress", &M::emailAddress},
        {"mobilePhone", &M::mobilePhone},
        {"telephone", &M::telephone},
        {"fullName", &M::fullName},
    };
    return table;
}

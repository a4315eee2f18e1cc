/*
 * Ties each JSON key of the base data to the member that holds it, through one table built on
 * first use and shared by all instances.
 */
#include "crm/ZVCRMBusinessDetailMore_Baseinfo.h"

const ZVFieldTable<ZVCRMBusinessDetailMore_Baseinfo>& ZVCRMBusinessDetailMore_Baseinfo::fieldTable() {
    using M = ZVCRMBusinessDetailMore_Baseinfo;
    // Rows mix text and integer members, and the member's declared type sets the kind of each row:
    // "cityId" is text while "stageId" is an integer. Changing a type in the header therefore
    // changes what this row handles, with no edit here.
    static const ZVFieldTable<M> table{
        {"basicLeadId", &M::basicLeadId},
        {"ownerId", &M::ownerId},
        {"levelId", &M::levelId},
        {"ownerName", &M::ownerName},
        {"libraryTypeName", &M::libraryTypeName},
        {"customerTelephone", &M::customerTelephone},
        {"stageName", &M::stageName},
        {"productLineName", &M::productLineName},
        {"custTypeId", &M::custTypeId},
        {"customerId", &M::customerId},
        {"levelName", &M::levelName},
        {"name", &M::name},
        {"statusId", &M::statusId},
        {"cityId", &M::cityId},
        {"productLineId", &M::productLineId},
        {"stageId", &M::stageId},
        {"statusName", &M::statusName},
        {"industryName", &M::industryName},
        {"cityName", &M::cityName},
        {"customerName", &M::customerName},
        {"industryId", &M::industryId},
    };
    return table;
}

/*
 * Declares which reply keys fill the user's fields and under which keys they are written back. The
 * city id for the map and the four path texts read here are what ZVParamModel::setUser later turns
 * into the starting selection.
 */
#include "foundation/state/ZVUserModel.h"

const ZVFieldTable<ZVUserModel>& ZVUserModel::fieldTable() {
    using M = ZVUserModel;
    // Keys are compared exactly, so "longtitude" is filled only by a reply that spells it the same
    // way. The last entry names a kind: anything but a JSON object leaves interfaceCtrl unchanged.
    static const ZVFieldTable<M> table{
        {"userCrmId", &M::userCrmId},
        {"ownCityId", &M::ownCityId},
        {"ownCityName", &M::ownCityName},
        {"defaultCityIdForMap", &M::defaultCityIdForMap},
        {"defaultCateIdForMap", &M::defaultCateIdForMap},
        {"contactNum", &M::contactNum},
        {"defaultCateID", &M::defaultCateID},
        {"defaultQzCateId", &M::defaultQzCateId},
        {"department", &M::department},
        {"dispCateFullName", &M::dispCateFullName},
        {"dispCateFullPath", &M::dispCateFullPath},
        {"dispCityFullName", &M::dispCityFullName},
        {"dispCityFullPath", &M::dispCityFullPath},
        {"gender", &M::gender},
        {"isAgency", &M::isAgency},
        {"jobLevel", &M::jobLevel},
        {"jobLevelName", &M::jobLevelName},
        {"jobNumber", &M::jobNumber},
        {"jobPosition", &M::jobPosition},
        {"joinDate", &M::joinDate},
        {"latitude", &M::latitude},
        {"longtitude", &M::longtitude},
        {"productLine", &M::productLine},
        {"realname", &M::realname},
        {"serviceCustomerNum", &M::serviceCustomerNum},
        {"userId", &M::userId},
        {"userPic", &M::userPic},
        {"username", &M::username},
        {"interfaceCtrl", &M::interfaceCtrl, kit::Json::value_t::object},
    };
    return table;
}

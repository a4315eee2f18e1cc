#pragma once

#include "foundation/state/ZVModel.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// The signed-in user exactly as the sign-in reply sends it: each key fills the field of the same
// name. The four starting-path texts are absent when the reply lacks them, which differs from
// empty (an empty path text still has one part). So are the two ids that requests carry (an absent
// id is left out of a request, an empty one is sent empty) and the job level of the analytics
// records (absent: null).
class ZVUserModel : public ZVModel<ZVUserModel> {
public:
    static const ZVFieldTable<ZVUserModel>& fieldTable();

    std::optional<std::string> userCrmId;
    std::int32_t ownCityId = 0;
    std::string ownCityName;
    std::int32_t defaultCityIdForMap = 0;
    std::int32_t defaultCateIdForMap = 0;
    std::string contactNum;
    std::int32_t defaultCateID = 0;
    std::int32_t defaultQzCateId = 0;
    std::string department;
    std::optional<std::string> dispCateFullName;
    std::optional<std::string> dispCateFullPath;
    std::optional<std::string> dispCityFullName;
    std::optional<std::string> dispCityFullPath;
    std::string gender;
    std::int32_t isAgency = 0;  // non-zero: an agency user
    std::optional<std::string> jobLevel;
    std::string jobLevelName;
    std::string jobNumber;
    std::string jobPosition;
    std::string joinDate;
    std::string latitude;    // decimal degrees
    std::string longtitude;  // decimal degrees
    std::int32_t productLine = 0;  // 100001 yellow pages, 100002 recruitment
    std::string realname;
    std::int32_t serviceCustomerNum = 0;
    std::optional<std::string> userId;
    std::string userPic;
    std::string username;
    kit::Json interfaceCtrl;  // a dictionary of interface switches, or null
};

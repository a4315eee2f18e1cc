#pragma once

#include "crm/ZVCRMBusinessDetailModel.h"
#include "crm/ZVCRMBusinessDetailMoreModel.h"
#include "crm/ZVCRMDetailItemModel.h"
#include "crm/ZVRepoListVipModel.h"

#include <memory>
#include <optional>
#include <vector>

// Turns the opportunity replies into the captioned rows of the detail screens: each row a caption
// (title) and its value (content), in the fixed order of the captions. Absent texts give empty
// values. A result of nullopt means "nothing to show"; the screens read it as an empty list.
class ZVCRMDetailTool {
public:
    using Items = std::vector<std::shared_ptr<ZVCRMDetailItemModel>>;
    using ItemLists = std::vector<Items>;

    ZVCRMDetailTool() = delete;

    // "公司名称", "公司电话", "联系人", "移动电话".
    static std::optional<Items> companyInfoWithDetailM(const ZVCRMBusinessDetailModel* detailM);
    // One list per bound account: name and the two balances with two decimals. Never nullopt for a
    // record, even without accounts.
    static std::optional<ItemLists> usersWithDetailM(const ZVCRMBusinessDetailModel* detailM);
    // "公司名称", "联系人", "移动电话".
    static std::optional<Items> companyInfoWithVipM(const ZVRepoListVipModel* vipM);
    // One list per bound account text "name-site" (exactly one "-"); nullopt when there are none.
    static std::optional<ItemLists> usersWithVipM(const ZVRepoListVipModel* vipM);
    // Twelve rows of the base data; nullopt without it.
    static std::optional<Items> basicInfoWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM);
    // One list per contact; nullopt when the reply had no list.
    static std::optional<ItemLists> contactInfosWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM);
    // One list per follow-up record; nullopt when the reply had no list.
    static std::optional<ItemLists> recordInfosWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM);
    // Eight rows, also without the record (counts "0", other values empty).
    static std::optional<Items> otherInfosWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM);

    // A row.
    static std::shared_ptr<ZVCRMDetailItemModel> item(const char* title, const std::optional<std::string>& content);
    // A balance as the screens show it: the single-precision value with two decimals ("0.00" when absent).
    static std::string balanceText(const std::optional<double>& balance);
};

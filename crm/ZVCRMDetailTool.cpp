/*
 * Turns the models of the opportunity replies into lists of caption rows. Each method checks its
 * model, then builds its rows through item, which makes an absent text an empty value, so a
 * caption keeps its place whether or not the server sent a value. Methods for a single block
 * return one list; those for accounts, contacts and records return a list per entry and skip
 * entries they cannot use. Nothing is kept between calls.
 */
#include "crm/ZVCRMDetailTool.h"

#include "platform/core/Text.h"

std::shared_ptr<ZVCRMDetailItemModel> ZVCRMDetailTool::item(const char* title,
                                                            const std::optional<std::string>& content) {
    auto row = std::make_shared<ZVCRMDetailItemModel>();
    row->title = title;
    // A row always carries a content text, so an absent value and an empty one look the same to
    // the screens.
    row->content = content.value_or("");
    return row;
}

std::string ZVCRMDetailTool::balanceText(const std::optional<double>& balance) {
    // Rounded as a single-precision number: 12.345 shows 12.35.
    return kit::format("%.2f", static_cast<double>(static_cast<float>(balance.value_or(0))));
}

std::optional<ZVCRMDetailTool::Items> ZVCRMDetailTool::companyInfoWithDetailM(const ZVCRMBusinessDetailModel* detailM) {
    if (!detailM) return std::nullopt;
    return Items{item("公司名称", detailM->customerName), item("公司电话", detailM->customerTelephone),
                 item("联系人", detailM->contactName), item("移动电话", detailM->mobilePhone)};
}

std::optional<ZVCRMDetailTool::ItemLists> ZVCRMDetailTool::usersWithDetailM(const ZVCRMBusinessDetailModel* detailM) {
    if (!detailM) return std::nullopt;
    ItemLists users;
    // A record without an account list gives an empty list here, whereas the contact and follow-up
    // methods return nullopt for a missing list.
    if (!detailM->userlist) return users;
    for (const auto& user : *detailM->userlist) {
        // Null entries are left out, so a position in the result may differ from the position in
        // the reply.
        if (!user) continue;
        users.push_back(Items{item("用户名", user->name), item("Zova余额", balanceText(user->userZovaye)),
                              item("推广余额", balanceText(user->userZovatgye))});
    }
    return users;
}

std::optional<ZVCRMDetailTool::Items> ZVCRMDetailTool::companyInfoWithVipM(const ZVRepoListVipModel* vipM) {
    if (!vipM) return std::nullopt;
    return Items{item("公司名称", vipM->custName), item("联系人", vipM->contactFullName),
                 item("移动电话", vipM->telephone)};
}

std::optional<ZVCRMDetailTool::ItemLists> ZVCRMDetailTool::usersWithVipM(const ZVRepoListVipModel* vipM) {
    // A missing, non-array or empty value gives nullopt, but an array in which no entry can be
    // used still gives an empty list.
    if (!vipM || !vipM->bindusers.is_array() || vipM->bindusers.empty()) return std::nullopt;
    ItemLists users;
    for (const auto& bound : vipM->bindusers) {
        if (!bound.is_string()) continue;
        const auto parts = kit::split(bound.get<std::string>(), "-");
        // "anna-shop" splits into two parts and shows "anna"; "anna" gives one part and
        // "an-na-shop" three, so both are left out. A name that itself contains "-" is therefore
        // not shown.
        if (parts.size() != 2) continue;
        users.push_back(Items{item("用户名", parts[0])});
    }
    return users;
}

std::optional<ZVCRMDetailTool::Items> ZVCRMDetailTool::basicInfoWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM) {
    // The result is either nullopt or the full set of rows: a text missing inside the base data
    // empties its row but does not remove it.
    if (!moreM || !moreM->baseinfo) return std::nullopt;
    const auto& base = *moreM->baseinfo;
    return Items{item("商机主题", base.name),           item("公司名称", base.customerName),
                 item("公司电话", base.customerTelephone), item("城市", base.cityName),
                 item("产品线", base.productLineName),   item("行业", base.industryName),
                 item("标签", base.levelName),           item("库类型", base.libraryTypeName),
                 item("商机状态", base.statusName),       item("绑定人", base.ownerName),
                 item("完成度", base.stageName),          item("基准线索ID", base.basicLeadId)};
}

std::optional<ZVCRMDetailTool::ItemLists> ZVCRMDetailTool::contactInfosWithMoreM(
    const ZVCRMBusinessDetailMoreModel* moreM) {
    // Only a missing list gives nullopt; a list that is there but empty gives an empty result.
    if (!moreM || !moreM->contcatinfo) return std::nullopt;
    ItemLists contacts;
    for (const auto& contact : *moreM->contcatinfo) {
        if (!contact) continue;
        contacts.push_back(Items{item("姓名", contact->fullName), item("固定电话", contact->telephone),
                                 item("移动电话", contact->mobilePhone), item("电子邮箱", contact->emailAddress)});
    }
    return contacts;
}

std::optional<ZVCRMDetailTool::ItemLists> ZVCRMDetailTool::recordInfosWithMoreM(
    const ZVCRMBusinessDetailMoreModel* moreM) {
    if (!moreM || !moreM->followrecordinfo) return std::nullopt;
    ItemLists records;
    for (const auto& record : *moreM->followrecordinfo) {
        if (!record) continue;
        // The stage before and after the follow-up, so a move from 2 to 5 shows "2-5". The casts
        // make the arguments match %lld whatever integer type the ids have.
        const std::string stages = kit::format("%lld-%lld", static_cast<long long>(record->previousStageId),
                                               static_cast<long long>(record->stageId));
        records.push_back(Items{item("跟进主题", record->title), item("完成度变化", stages),
                                item("跟进详情", record->subject), item("跟进人", record->createdByName),
                                item("跟进日期", record->createdOn)});
    }
    return records;
}

std::optional<ZVCRMDetailTool::Items> ZVCRMDetailTool::otherInfosWithMoreM(const ZVCRMBusinessDetailMoreModel* moreM) {
    if (!moreM) return std::nullopt;
    // May be null. The two helpers below test for that, so the row list is written once and serves
    // both with and without the record.
    const auto* other = moreM->otherinfo.get();
    // Takes a pointer to a member, so a row only names its field; without the record it yields
    // nullopt, which item turns into an empty value.
    const auto text = [other](std::optional<std::string> ZVCRMBusinessDetailMore_Otherinfo::*field) {
        return other ? other->*field : std::nullopt;
    };
    // Counts are plain integers with no absent state, so a missing record and a count of zero both
    // read "0".
    const auto count = [other](std::int64_t ZVCRMBusinessDetailMore_Otherinfo::*field) {
        return std::to_string(other ? other->*field : 0);
    };
    using O = ZVCRMBusinessDetailMore_Otherinfo;
    // The order here is the order on the screen, and the number of rows sets the row's height:
    // eight items at 25 points make 200.
    return Items{item("释放次数", count(&O::releasedNumber)),
                 item("即将释放时间", text(&O::dateToBeReleased)),
                 item("上次释放时间", text(&O::lastestReleasedTime)),
                 item("当前数据来源", text(&O::currentDataSourceName)),
                 item("意向刷新次数", count(&O::hitTimes)),
                 item("刷新时间", text(&O::refreshTime)),
                 item("创建时间", text(&O::createdOn)),
                 item("地址", text(&O::customerAddress))};
}

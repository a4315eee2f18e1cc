/*
 * Fills a tile's texts by using its type number as an index into a fixed table. The row order is
 * therefore the numbering, and ZVCRMListController::screenForItem switches on the same numbers, so
 * both must change together.
 */
#include "crm/ZVCRMItem.h"

void ZVCRMItem::setItemType(unsigned itemType) {
    itemType_ = itemType;
    static const struct {
        const char* title;
        const char* image;
        const char* event;
    } tiles[] = {
        {"私有库", "zv_crm_private", "btn_click_crm_privatePods"},
        {"公海", "zv_crm_sea", "btn_click_crm_publicPods"},
        {"临时库", "zv_crm_tmp", "btn_click_crm_tempPods"},
        {"收款", "zv_crm_collection", "btn_click_crm_charge"},
        {"资质审核", "zv_crm_check", "btn_click_arbitration_pageView"},
        {"商机录入", "zv_crm_oppInput", "btn_click_crm_businessInput"},
        {"重点客户", "zv_crm_customer", "btn_click_crm_vipCustomer"},
        {"我的合同", "zv_crm_contract", "btn_click_priceList_pageView"},
        {"价格查询", "zv_crm_priceSearch", "btn_click_priceList_pageView"},
    };
    // The type is unsigned, so this one test covers the whole range: 8 is the last valid row.
    if (itemType >= std::size(tiles)) return;
    itemTitle = tiles[itemType].title;
    itemImgName = tiles[itemType].image;
    operateType = tiles[itemType].event;
}

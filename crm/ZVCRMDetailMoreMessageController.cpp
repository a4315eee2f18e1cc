/*
 * Loads an opportunity's further information when the view has loaded and shows it as a table of
 * sections that open and close. ZVCRMDetailTool turns the reply into caption rows, which are kept
 * in one list per section; itemsAt looks a row up there for both its height and its cell. titles_
 * and expandFlags_ run in parallel, indexed by section, and a closed section reports no rows. A
 * tap on a header comes back through expandOrPackup, which flips the flag and reloads that section
 * alone.
 */
#include "crm/ZVCRMDetailMoreMessageController.h"

#include "crm/ZVCRMDetailMoreInfoRequest.h"
#include "crm/ZVCRMDetailMoreMessageSectionHeader.h"
#include "crm/ZVCRMDetailViewCell.h"
#include "crm/ZVOpportunityAddress.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/ui/UITableView+ZVAddition.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewHeaderFooterView.h"

ZVCRMDetailMoreMessageController::ZVCRMDetailMoreMessageController() : ZVCRMDetailBaseController(0) {}

const char* ZVCRMDetailMoreMessageController::pageName(unsigned type) {
    switch (type) {
    case 0:
        return "page_view_temp_more";
    case 1:
        return "page_view_privatePods_more";
    case 2:
        return "page_view_publicPods_more";
    default:
        return nullptr;
    }
}

void ZVCRMDetailMoreMessageController::viewDidLoad() {
    ZVCRMDetailBaseController::viewDidLoad();
    initializeData();
}

const char* ZVCRMDetailMoreMessageController::pageStr() const { return pageName(type()); }

void ZVCRMDetailMoreMessageController::initializeData() {
    // The position of a title is its section number. The switches in itemsAt and in the row count
    // depend on this order, so a moved or added title needs the same change there.
    titles_ = {"基本信息", "联系人", "跟进记录", "其他信息"};
    expandFlags_.assign(titles_.size(), false);
    // Without an opportunity id nothing is sent, but the titles and flags above are already set,
    // so the closed headers can still show.
    if (!businessId() || businessId()->empty()) return;
    auto request = ZVCRMDetailMoreInfoRequest::zv_request();
    request->zv_isPost = true;
    request->zv_url = ZVOpportunityAddress::appendingSuffix(request->zv_url, "0");
    request->opportunityId = businessId();
    // Without a user the ownerId stays nullopt and is left out of the request.
    if (const auto user = param()->user()) request->ownerId = user->userCrmId;
    loadingIndicator().showAddenToView(*view(), true);
    // The completion holds a strong reference, so the controller stays alive for as long as the
    // request keeps the completion.
    const auto self = std::static_pointer_cast<ZVCRMDetailMoreMessageController>(shared_from_this());
    request->zv_sendRequestWithCompletion(
        [self](const std::optional<kit::Json>& response, bool success, const std::optional<std::string>&) {
            // Hidden before the result is looked at, so the indicator goes away on success and on
            // failure alike.
            self->loadingIndicator().hide();
            if (success && response && response->is_object()) {
                self->_handleResponse(*response);
                return;
            }
            self->tableView().reloadData();
        });
}

void ZVCRMDetailMoreMessageController::_handleResponse(const kit::Json& response) {
    auto model = ZVCRMBusinessDetailMoreModel::modelWithJSON(response);
    // A reply that gives no model leaves the lists and the table as they were.
    if (!model) return;
    setDetailMoreM(model);
    // The tool's nullopt becomes an empty list here, so the table methods need not tell "no data"
    // from "no rows".
    basicInfos_ = ZVCRMDetailTool::basicInfoWithMoreM(model.get()).value_or(ZVCRMDetailTool::Items());
    contactInfos_ = ZVCRMDetailTool::contactInfosWithMoreM(model.get()).value_or(ZVCRMDetailTool::ItemLists());
    recordInfos_ = ZVCRMDetailTool::recordInfosWithMoreM(model.get()).value_or(ZVCRMDetailTool::ItemLists());
    otherInfos_ = ZVCRMDetailTool::otherInfosWithMoreM(model.get()).value_or(ZVCRMDetailTool::Items());
    tableView().reloadData();
}

void ZVCRMDetailMoreMessageController::expandOrPackup(ZVCRMDetailMoreMessageSectionHeader& header) {
    const long section = header.section();
    // The sign is tested first, because a negative section cast to size_t would turn into a huge
    // number.
    if (section < 0 || static_cast<std::size_t>(section) >= expandFlags_.size()) return;
    const bool expand = !expandFlags_[static_cast<std::size_t>(section)];
    header.setExpand(expand);
    // The flag has to be stored before the reload, since the reload asks for the row count, which
    // reads it.
    expandFlags_[static_cast<std::size_t>(section)] = expand;
    ZVAddition::zv_reloadSingleSection(tableView(), section, ZVAddition::RowAnimation::Automatic);
}

// Sections 0 and 3 hold all their items in a single row, so only row 0 exists there; sections 1
// and 2 have one item list per row. The pointer refers into the member lists and is good only
// until the next reply replaces them.
const ZVCRMDetailTool::Items* ZVCRMDetailMoreMessageController::itemsAt(long section, long row) const {
    if (row < 0) return nullptr;
    const auto index = static_cast<std::size_t>(row);
    switch (section) {
    case 0:
        return row == 0 ? &basicInfos_ : nullptr;
    case 1:
        return index < contactInfos_.size() ? &contactInfos_[index] : nullptr;
    case 2:
        return index < recordInfos_.size() ? &recordInfos_[index] : nullptr;
    case 3:
        return row == 0 ? &otherInfos_ : nullptr;
    default:
        return nullptr;
    }
}

long ZVCRMDetailMoreMessageController::numberOfSectionsInTableView(kit::TableView&) {
    return static_cast<long>(titles_.size());
}

long ZVCRMDetailMoreMessageController::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
    if (section < 0 || static_cast<std::size_t>(section) >= expandFlags_.size()) return 0;
    if (!expandFlags_[static_cast<std::size_t>(section)]) return 0;
    switch (section) {
    case 1:
        return static_cast<long>(contactInfos_.size());
    case 2:
        return static_cast<long>(recordInfos_.size());
    // Sections 0 and 3 count one row when open, even before a reply; that row then has no items
    // and a height of 0.
    default:
        return 1;
    }
}

std::optional<double> ZVCRMDetailMoreMessageController::tableViewHeightForRowAtIndexPath(
    kit::TableView&, const kit::IndexPath& indexPath) {
    const auto* items = itemsAt(indexPath.section, indexPath.row);
    // Twelve basic items give a row of 25 * 12 = 300 points, and a contact with four items gives
    // 100.
    return items ? kItemHeight * static_cast<double>(items->size()) : 0.0;
}

std::optional<double> ZVCRMDetailMoreMessageController::tableViewHeightForHeaderInSection(kit::TableView&, long) {
    return kHeaderHeight;
}

void ZVCRMDetailMoreMessageController::tableViewWillDisplayHeaderViewForSection(kit::TableView&, kit::View& view,
                                                                                 long) {
    if (auto* header = dynamic_cast<kit::TableViewHeaderFooterView*>(&view)) header->setTintColor(kit::Color::clear());
}

std::shared_ptr<kit::View> ZVCRMDetailMoreMessageController::tableViewViewForHeaderInSection(kit::TableView& tableView,
                                                                                              long section) {
    auto header =
        ZVBaseTableHeaderFooterView::headerFooterViewWithTableView<ZVCRMDetailMoreMessageSectionHeader>(&tableView);
    // A negative section becomes a very large index and fails both size checks below, which gives
    // an empty title and a closed arrow.
    const auto index = static_cast<std::size_t>(section);
    header->setTitle(index < titles_.size() ? titles_[index] : std::string());
    header->setSection(section);
    header->setExpand(index < expandFlags_.size() && expandFlags_[index]);
    // Weak, so that a header held by the table does not keep the controller that shows it alive.
    const std::weak_ptr<ZVCRMDetailMoreMessageController> weakSelf =
        std::static_pointer_cast<ZVCRMDetailMoreMessageController>(shared_from_this());
    header->setupItemClickHandle([weakSelf](ZVCRMDetailMoreMessageSectionHeader& tapped) {
        if (const auto self = weakSelf.lock()) self->expandOrPackup(tapped);
    });
    return header;
}

std::shared_ptr<kit::TableViewCell> ZVCRMDetailMoreMessageController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section > 3) {
        return ZVCRMDetailBaseController::tableViewCellForRowAtIndexPath(tableView, indexPath);
    }
    auto cell = ZVBaseTableViewCell::cellWithTableView<ZVCRMDetailViewCell>(&tableView);
    const auto* items = itemsAt(indexPath.section, indexPath.row);
    // A row without items gets an empty list, so the cell cannot go on showing rows from an
    // earlier use.
    cell->setItemMs(items ? *items : ZVCRMDetailTool::Items());
    cell->setShowDrawupContract(false);
    cell->setShowLine(indexPath.section == 1 || indexPath.section == 2);
    return cell;
}

#pragma once

#include "foundation/network/ZVFailure.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/core/Json.h"
#include "platform/media/ImagePickerControllerDelegate.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "services/ZVArbitrationDelegate.h"
#include "services/ZVCreditViewDelegate.h"
#include "services/ZVIdentityViewDelegate.h"
#include "services/ZVOtherCheckViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZVArbitrationView;
class ZVCreditView;
class ZVIdentityCardView;
class ZVOtherCheckView;
class ZVSegmentScrollView;
class ZVUserModel;

// The qualification check "资质认证": the licence, ID-card, optional quick credit certification and
// other-documents pages in a segment pager. The screen picks photos for the pages, sends their
// uploads, looks companies up for the licence page and drives the credit flow through the
// credit-authorisation client. Presented with its own bar from the plus menu (leaving asks for
// confirmation) or pushed from the CRM home. Nothing typed outlives the screen. Main thread only.
class ZVArbitrationCheckController : public ZVBaseViewController,
                                     public ZVArbitrationDelegate,
                                     public ZVIdentityViewDelegate,
                                     public ZVOtherCheckViewDelegate,
                                     public ZVCreditViewDelegate,
                                     public kit::ActionSheetDelegate,
                                     public kit::AlertViewDelegate,
                                     public kit::ImagePickerControllerDelegate {
public:
    static constexpr const char* kClassName = "ZVArbitrationCheckController";
    static constexpr const char* kPageName = "page_view_arbitration";
    static constexpr const char* kUploadedText = "上传成功";
    static constexpr const char* kUploadFailedText = "上传失败，请检查您的网络";
    static constexpr const char* kLookupFailedText = "录入失败，请手动填写营业执照信息";
    static constexpr const char* kNetworkFailedText = "网络请求失败";
    static constexpr const char* kBindMobileText = "为了您的账户安全，请尽快绑定手机号！";
    static constexpr const char* kLeaveTitle = "确定退出编辑？";
    static constexpr const char* kNoCameraLine = "该设备无摄像头";

    std::string className() const override { return kClassName; }

    // Whether the user's interface switches show the quick credit certification page.
    static bool showsFacePage(const ZVUserModel* user);
    // The five texts a company lookup writes into the licence page; missing keys give "".
    static std::vector<std::string> companyFields(const kit::Json& reply);

    bool shouldChange() const { return shouldChange_; }
    std::int64_t selectTakePhotIndex() const { return selectTakePhotIndex_; }
    const std::shared_ptr<ZVArbitrationView>& arbitrationView() const { return arbitrationView_; }
    const std::shared_ptr<ZVIdentityCardView>& identityView() const { return identityView_; }
    const std::shared_ptr<ZVCreditView>& creditView() const { return creditView_; }
    const std::shared_ptr<ZVOtherCheckView>& otherView() const { return otherView_; }
    const std::shared_ptr<ZVSegmentScrollView>& segmentView() const { return segmentView_; }

    void takePhoto(ZVArbitrationView& view) override;
    void getContentInput(ZVArbitrationView& view, const std::string& companyName) override;
    void arbitrationViewUploadMessage(ZVArbitrationView& view, const std::vector<std::string>& messages,
                                      const kit::ImagePtr& image) override;
    void identityViewtakePhoto(ZVIdentityCardView& view, long index) override;
    void identityCardViewUploadMessage(ZVIdentityCardView& view, const std::vector<std::string>& messages,
                                       const std::vector<kit::ImagePtr>& images) override;
    void otherCheckViewTakePhoto(ZVOtherCheckView& view) override;
    void otherCheckViewUploadMessage(ZVOtherCheckView& view, const std::vector<std::string>& messages,
                                     const kit::ImagePtr& image) override;
    void getIdMessage(ZVCreditView& view, const std::string& countName) override;
    void uploadMessage(ZVCreditView& view, const std::string& countName, const std::string& nameMess,
                       const std::string& idMess) override;

    void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                            const kit::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(kit::ImagePickerController& picker) override;

    void returnBack(kit::Button* sender) override;
    // The credit-authorisation client's result.
    void certificationFinished(const kit::Json& result, const std::string& countName);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ZVArbitrationCheckController> self();
    void choosePhoto(std::int64_t slot);
    kit::Json userFields() const;
    void setBarShownForCredit(bool shown);
    // Sends one upload and ends it on the page: the operator's message or "上传成功", then uploadFinish.
    template <typename Page>
    void finishUpload(const std::weak_ptr<Page>& page, const ZVFailure* failure);

    bool shouldChange_ = true;
    std::int64_t selectTakePhotIndex_ = 0;
    std::shared_ptr<ZVArbitrationView> arbitrationView_;
    std::shared_ptr<ZVIdentityCardView> identityView_;
    std::shared_ptr<ZVCreditView> creditView_;
    std::shared_ptr<ZVOtherCheckView> otherView_;
    std::shared_ptr<ZVSegmentScrollView> segmentView_;
};

#pragma once

#include "platform/credit/CreditAuthClient.h"
#include "platform/media/ImagePickerControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace kit {

class Button;
class Label;

// One page of the credit-authorisation client: the identity summary, the face-liveness step
// (a picture of the face from the picture library or the camera) or the result. Leaving any page
// by the navigation controller's back button cancels the certification. Main thread only.
class CreditAuthPage : public ViewController, public ImagePickerControllerDelegate {
public:
    enum class Step { Summary, Liveness, Result };

    static constexpr const char* kClassName = "CreditAuthPage";

    CreditAuthPage(std::shared_ptr<CreditAuthClient::Session> session, Step step);

    std::string className() const override { return kClassName; }
    Step step() const { return step_; }
    const std::shared_ptr<Button>& actionButton() const { return actionButton_; }

    // The page's button: on to the next step, or finish on the result page.
    void proceed();

    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                            const ImagePickerMediaInfo& info) override;
    void didMoveToParentViewController(ViewController* parent) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<CreditAuthClient::Session> session_;
    Step step_;
    std::shared_ptr<Button> actionButton_;
};

}  // namespace kit

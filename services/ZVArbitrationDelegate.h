#pragma once

#include "platform/graphics/Image.h"

#include <string>
#include <vector>

class ZVArbitrationView;

// What the licence page hands to its screen.
class ZVArbitrationDelegate {
public:
    virtual ~ZVArbitrationDelegate() = default;
    // Pick a licence photo; answered by ZVArbitrationView::reSetImage.
    virtual void takePhoto(ZVArbitrationView& view) = 0;
    // Look the company up; answered by exactly one ZVArbitrationView::updateData.
    virtual void getContentInput(ZVArbitrationView& view, const std::string& companyName) = 0;
    // Upload the seven texts and the photo; answered by ZVArbitrationView::uploadFinish.
    virtual void arbitrationViewUploadMessage(ZVArbitrationView& view, const std::vector<std::string>& messages,
                                              const kit::ImagePtr& image) = 0;
};

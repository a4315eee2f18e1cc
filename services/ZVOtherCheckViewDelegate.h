#pragma once

#include "platform/graphics/Image.h"

#include <string>
#include <vector>

class ZVOtherCheckView;

// What the other-documents page hands to its screen.
class ZVOtherCheckViewDelegate {
public:
    virtual ~ZVOtherCheckViewDelegate() = default;
    // Pick the document photo; answered by reSetImage.
    virtual void otherCheckViewTakePhoto(ZVOtherCheckView& view) = 0;
    // Upload validity date and account with the photo; answered by uploadFinish.
    virtual void otherCheckViewUploadMessage(ZVOtherCheckView& view, const std::vector<std::string>& messages,
                                             const kit::ImagePtr& image) = 0;
};

#pragma once

#include "platform/graphics/Image.h"

#include <string>
#include <vector>

class ZVIdentityCardView;

// What the ID-card page hands to its screen.
class ZVIdentityViewDelegate {
public:
    virtual ~ZVIdentityViewDelegate() = default;
    // Pick the photo of slot 1 (front) or 2 (held in the hand); answered by reSetImage.
    virtual void identityViewtakePhoto(ZVIdentityCardView& view, long index) = 0;
    // Upload name, ID number and account with the front and hand-held photos; answered by uploadFinish.
    virtual void identityCardViewUploadMessage(ZVIdentityCardView& view, const std::vector<std::string>& messages,
                                               const std::vector<kit::ImagePtr>& images) = 0;
};

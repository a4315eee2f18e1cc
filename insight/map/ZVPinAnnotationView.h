#pragma once

#include "foundation/state/ZVShopModel.h"
#include "platform/map/PinAnnotationView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Label;
}

// The pin of a cluster of shops: an image by the first shop's member type and the cluster's size
// (one shop or several, normal or selected) with the count written on it. Main thread only.
class ZVPinAnnotationView : public kit::PinAnnotationView {
public:
    static constexpr const char* kReuseIdentifier = "ZVPinAnnotationView";

    ZVPinAnnotationView(std::shared_ptr<kit::MapAnnotation> annotation, std::string reuseIdentifier);

    // The pin image of a member type (0 and 1 members, 2 non-members, others none) and a size.
    static std::optional<std::string> pinImageName(std::int32_t userType, std::size_t size, bool selected);

    kit::Label& title();
    const std::string& imageName() const { return imageName_; }
    std::size_t size() const { return size_; }
    // The count shows above 1, in a smaller font above 99.
    void setSize(std::size_t size);
    const std::shared_ptr<ZVShopModel>& model() const { return model_; }
    void setModel(std::shared_ptr<ZVShopModel> model);
    // The normal image, or the selected one for a shop marked as located.
    void setImage();
    // Sets the image and places the count on it.
    void setImage(kit::ImagePtr image) override;

private:
    std::shared_ptr<kit::Label> title_;
    std::string imageName_;
    std::size_t size_ = 0;
    std::shared_ptr<ZVShopModel> model_;
};

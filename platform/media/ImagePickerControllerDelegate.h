#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>

namespace kit {

class ImagePickerController;

// What a picker hands over: the picture as taken and, when the picker allows editing, the square
// the user cut from it (otherwise the same picture).
struct ImagePickerMediaInfo {
    ImagePtr originalImage;
    ImagePtr editedImage;
    std::filesystem::path file;  // empty for a camera picture
};

// Told when the user has picked a picture or cancelled. The picker does not dismiss itself.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;

    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerMediaInfo& info) = 0;
    // By default the picker is dismissed, animated.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

}  // namespace kit

#include "platform/ui/Screen.h"

#include "platform/core/Device.h"

namespace kit {

const Screen& Screen::mainScreen() {
    static constexpr Screen screen({0, 0, Device::kScreenWidth, Device::kScreenHeight}, Device::kScreenScale);
    return screen;
}

}  // namespace kit

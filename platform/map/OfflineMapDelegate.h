#pragma once

namespace kit {

// Receives the offline map manager's state changes, on the main thread. The meaning of `state`
// depends on `type` (see OfflineMap::StateType).
class OfflineMapDelegate {
public:
    virtual ~OfflineMapDelegate() = default;

    virtual void offlineMapStateChanged(int type, int state) {
        (void)type;
        (void)state;
    }
};

}  // namespace kit

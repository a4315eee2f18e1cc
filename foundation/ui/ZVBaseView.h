#pragma once

#include "foundation/state/ZVParamModel.h"
#include "platform/ui/View.h"

#include <memory>

// The base of the client's own views: the shared session state as `param`. Main thread only.
class ZVBaseView : public kit::View {
public:
    using kit::View::View;

    const std::shared_ptr<ZVParamModel>& param();
    void setParam(std::shared_ptr<ZVParamModel> param) { param_ = std::move(param); }

private:
    std::shared_ptr<ZVParamModel> param_;
};

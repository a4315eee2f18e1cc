#pragma once

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/Runtime.h"
#include "platform/services/CrashGuard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "push/ZOVAPush.h"

namespace zova::test {

// Undoes what a launch of the client set up process-wide: the push client (once the requests it
// had in the making on the global queue are done), the analytics recorder, the map component, the
// session state, the crash guard and the bars' shared appearance.
inline void resetLaunchedClient(kit::Runtime& runtime) {
    ZOVAPush::resetDefaultPush();
    runtime.globalQueue().waitIdle();
    ZVAnalytics::resetSharedInstanceForTests();
    ZVMap::resetSharedMapForTests();
    ZVParamModel::resetSharedParamModelForTests();
    kit::CrashGuard::reset();
    kit::TabBar::appearance() = {};
    kit::TabBarItem::appearance() = {};
    kit::NavigationBar::appearance() = {};
}

}  // namespace zova::test

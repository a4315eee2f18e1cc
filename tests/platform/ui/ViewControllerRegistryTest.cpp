/*
 * Checks that a registry turns class names into new screens, and that a lookup finds whatever was
 * registered last under exactly that name, or nothing.
 */
#include "platform/ui/ViewControllerRegistry.h"

#include "platform/core/Log.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

// These two add nothing to their base; they are distinct types so that a dynamic cast can tell
// which registration made a screen.
class ChartScreen : public ViewController {};
class ShopsScreen : public ViewController {};

TEST(ViewControllerRegistry, MakesANewScreenOfTheRegisteredClassEachTime) {
    ViewControllerRegistry registry;
    registry.registerClass<ChartScreen>("ChartScreen");
    registry.registerClass("Stack", [] { return std::make_shared<NavigationController>(); });

    const auto first = registry.instantiate("ChartScreen");
    const auto second = registry.instantiate("ChartScreen");
    EXPECT_TRUE(std::dynamic_pointer_cast<ChartScreen>(first));
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<NavigationController>(registry.instantiate("Stack")));
}

// Names are case-sensitive, so "chartscreen" does not find "ChartScreen". Each of the two failed
// lookups logs one line.
TEST(ViewControllerRegistry, UnknownNamesGiveNothingAndSaySo) {
    ViewControllerRegistry registry;
    registry.registerClass<ChartScreen>("ChartScreen");
    std::vector<std::string> lines;
    const auto previous = Log::setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(registry.instantiate("chartscreen"));
    EXPECT_FALSE(registry.instantiate(""));
    // The sink writes to a local vector, so it has to be replaced before the test returns.
    Log::setSink(previous);
    EXPECT_EQ(lines.size(), 2u);
}

TEST(ViewControllerRegistry, ALaterRegistrationReplacesAndUnregisteringRemoves) {
    ViewControllerRegistry registry;
    registry.registerClass<ChartScreen>("Tab");
    registry.registerClass<ShopsScreen>("Tab");
    EXPECT_TRUE(std::dynamic_pointer_cast<ShopsScreen>(registry.instantiate("Tab")));
    registry.unregisterClass("Tab");
    EXPECT_FALSE(registry.contains("Tab"));
    // Registered again so that the null factory has something to remove; it works like
    // unregistering.
    registry.registerClass<ChartScreen>("Tab");
    registry.registerClass("Tab", nullptr);
    EXPECT_FALSE(registry.contains("Tab"));
}

}  // namespace
}  // namespace kit

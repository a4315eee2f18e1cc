/*
 * Renders each named scene through a headless host and compares the result with a stored picture,
 * then does the same for a scene changed after its first drawing.
 */
#include "platform/host/HeadlessHost.h"

#include "tests/support/Scenes.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class SceneSnapshot : public zova::test::RuntimeTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Fonts are pinned in the constructor, before a test body builds its scene, because the
    // pictures depend on the faces used.
    SceneSnapshot() { zova::test::pinFonts(); }
};

TEST_P(SceneSnapshot, MatchesTheStoredPicture) {
    zova::test::Scene scene = zova::test::makeScene(GetParam());
    ASSERT_TRUE(scene.window);
    HeadlessHost host(scene.window, env_.loop(), env_.clock());
    const ImagePtr screen = host.snapshot();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(zova::test::matchesSnapshot(*screen, zova::test::storedSnapshot(__FILE__, GetParam())));
}

// Each scene name becomes its own test, so a new name also needs a stored picture.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneSnapshot, ::testing::ValuesIn(zova::test::sceneNames()));

// This test has no parameter, so it must not call GetParam() and names its scene itself.
TEST_F(SceneSnapshot, AHighlightedRowAndAChangedLabelRedrawnInPlace) {
    zova::test::Scene scene = zova::test::makeScene("list");
    HeadlessHost host(scene.window, env_.loop(), env_.clock());
    // The first full drawing happens here, so the changes below are redrawn over an existing
    // screen.
    host.settle();
    host.pointer().press({200, 120});   // the second row
    host.pointer().release({200, 120});
    scene.changingLabel->setText("12,409 次");
    const ImagePtr screen = host.snapshot();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(zova::test::matchesSnapshot(*screen, zova::test::storedSnapshot(__FILE__, "list-changed")));
}

}  // namespace
}  // namespace kit

/*
 * Draws the sign-in screen off screen in three states and compares each result with a stored
 * picture. Application and delegate are real; launch() puts the sign-in screen at the window's
 * root, and picture() runs the clock before it renders. What the screen reads at launch, such as
 * the last account, has to be saved before launch() is called. The image loader answers from
 * memory, so nothing here waits for a network.
 */
#include "app/login/ZVLoginViewController.h"

#include "app/AppDelegate.h"
#include "app/login/LoginDefaults.h"
#include "app/login/ZVInputBgView.h"
#include "app/login/ZVInputView.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Compositor.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kAvatarAddress = "https://img.example/avatar/zhangwei.png";

// A salesperson's picture: a face in warm tones on a pale blue ground.
std::string avatarPng() {
    // Later shapes cover earlier ones, so the order is shoulders, face, hair. The shoulders run
    // from y 78 to 148 and are cut off at the bitmap's edge at 120; the hair, from 18 to 44,
    // covers the top of the face, which starts at 26.
    kit::BitmapContext bitmap({120, 120}, 2);
    auto& context = bitmap.context();
    context.setFillColor(kit::Color(0.78, 0.88, 0.96, 1));
    context.fillRect({0, 0, 120, 120});
    context.setFillColor(kit::Color(0.25, 0.32, 0.42, 1));
    context.fillEllipse({18, 78, 84, 70});  // shoulders
    context.setFillColor(kit::Color(0.96, 0.80, 0.66, 1));
    context.fillEllipse({36, 26, 48, 56});  // face
    context.setFillColor(kit::Color(0.18, 0.14, 0.12, 1));
    context.fillEllipse({34, 18, 52, 26});  // hair
    const auto png = bitmap.makeImage()->pngData();
    return std::string(png->begin(), png->end());
}

// The sign-in screen as the application shows it at launch, drawn at scale 2 with the project's
// fonts; a remote image loader answers the avatar's address from memory.
class LoginScreenSnapshotTest : public zova::test::RuntimeTest {
protected:
    LoginScreenSnapshotTest() {
        // Fonts, image folders and the parameter model are shared by the whole process, so they
        // are set before the first view exists and hold nothing from an earlier test.
        zova::test::pinFonts();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        ZVParamModel::resetSharedParamModelForTests();
    }
    ~LoginScreenSnapshotTest() override {
        // Members would otherwise outlive this body. Releasing the application and then the
        // delegate here ends their use of the shared objects before those are reset.
        app_.reset();
        delegate_.reset();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVMap::resetSharedMapForTests();
        ZVParamModel::resetSharedParamModelForTests();
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    void launch() {
        // Built on demand and not with the fixture, so that a test can still write user defaults
        // first.
        app_ = std::make_unique<kit::Application>(delegate_);
        app_->window()->makeKeyAndVisible();
        delegate_->setRootControllersWithLoginVc(true);
    }
    std::shared_ptr<ZVLoginViewController> screen() const {
        return std::dynamic_pointer_cast<ZVLoginViewController>(app_->rootViewController());
    }
    kit::ImagePtr picture() {
        // The two seconds let running animations settle, so the picture does not depend on the
        // moment it is taken.
        env_.runFor(2);
        kit::Compositor compositor(app_->window()->layerPtr(), {375, 667}, 2);
        compositor.renderFrame();
        return compositor.snapshot();
    }

    // Declared before the delegate and the application, so it is destroyed after them. An address
    // other than the avatar's gets a 404.
    kit::RemoteImageLoader loader_{[](kit::HttpRequest request, std::function<void(kit::HttpResult)> done) {
                                       if (request.url == kAvatarAddress) {
                                           done(kit::HttpResponse{200, "image/png", avatarPng()});
                                       } else {
                                           done(kit::HttpResponse{404, "text/plain", ""});
                                       }
                                   },
                                   env_.loop(), env_.runtime().globalQueue()};
    std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
    std::unique_ptr<kit::Application> app_;
};

TEST_F(LoginScreenSnapshotTest, FirstLaunchAsksForTheAccount) {
    launch();
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "login_empty")));
}

TEST_F(LoginScreenSnapshotTest, TheLastAccountWithItsPicture) {
    LoginDefaults::save(kit::UserDefaults::standardUserDefaults(), "zhangwei", kAvatarAddress);
    launch();
    // The picture arrives through the loop, so the test waits until it is cached; drawing earlier
    // could catch the screen without it.
    ASSERT_TRUE(env_.runUntil([&] { return loader_.cachedImage(kAvatarAddress) != nullptr; }));
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "login_last_account")));
}

TEST_F(LoginScreenSnapshotTest, ThePasswordStepShowsDots) {
    launch();
    auto& field = *screen()->inputBgView()->nameEditView();
    // One text field serves both steps: it takes the account name first and, after
    // userNameClick(), the password. The second of waiting lets the step change finish before the
    // field is focused.
    field.textField()->setText("liuyang");
    field.userNameClick();
    env_.runFor(1);
    ASSERT_TRUE(field.textField()->becomeFirstResponder());
    field.textField()->insertText("Zova@100002");
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "login_password_step")));
}

}  // namespace

/*
 * Exercises the sign-in card on a test runtime: the step it opens at, the way from name to
 * password and back, the pictures it shows and its movement for the keyboard. The account saved in
 * the user defaults before makeCard decides the opening step, so a test writes the defaults first.
 * It then sets the field's text and calls the click handlers directly, while a recording delegate
 * keeps what the card hands over. Running the clock after a step lets its animations end before
 * positions and alphas are read.
 */
#include "app/login/ZVInputBgView.h"

#include "app/login/LoginDefaults.h"
#include "app/login/ZVInputView.h"
#include "app/login/ZVLoginViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Layer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class RecordingCardDelegate : public ZVInputBgViewDelegate {
public:
    void loginWithUserName(const std::string& userName, const std::string& password) override {
        handed.emplace_back(userName, password);
    }
    std::vector<std::pair<std::string, std::string>> handed;
};

kit::Json keyboardFrame(const kit::Rect& r) {
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// The card at its place on the sign-in screen (375 x 667: 331 x 267.5 at y 159), made after the
// test has set up the user defaults.
class ZVInputBgViewTest : public zova::test::RuntimeTest {
protected:
    // The search paths belong to the shared catalog and outlive a test, so the destructor empties
    // them before the next test runs.
    ZVInputBgViewTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVInputBgViewTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    // A second call replaces the pointer but leaves the earlier card on the screen, so a test that
    // makes two cards removes the first itself. The run at the end lets the opening settle before
    // anything is read.
    void makeCard() {
        card = ZVInputBgView::initWithFrame({22, 159, 331, 267.5});
        screen->addSubview(card);
        card->setDelegate(delegate);
        env_.runFor(1);
    }
    ZVInputView& field() const { return *card->nameEditView(); }
    // The label counts as shown while it is a subview of the card; its alpha plays no part.
    bool labelShown() const { return card->nameLabel()->superview() == card; }

    // Posts what the keyboard would announce: its end frame in screen coordinates and a duration
    // of 0.25. Running the clock for 1 outlasts that duration, so the card's centre is read at its
    // final place.
    void keyboard(std::string_view notification, const kit::Rect& end) {
        env_.runtime().notificationCenter().post(
            std::string(notification), nullptr,
            {{std::string(kit::Keyboard::kFrameEndKey), keyboardFrame(end)},
             {std::string(kit::Keyboard::kAnimationDurationKey), 0.25}});
        env_.runFor(1);
    }

    kit::UserDefaults& defaults() { return kit::UserDefaults::standardUserDefaults(); }

    std::shared_ptr<kit::View> screen = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<ZVInputBgView> card;
    std::shared_ptr<RecordingCardDelegate> delegate = std::make_shared<RecordingCardDelegate>();
};

TEST_F(ZVInputBgViewTest, AFirstLaunchOpensAtTheNameStep) {
    makeCard();
    EXPECT_EQ(field().editState(), ZVInputView::kNameState);
    EXPECT_EQ(field().textField()->text(), "");
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(card->backButton()->alpha(), 0);
    // At the name step the back button is in the card and merely transparent, whereas the name
    // label is not in the card at all.
    EXPECT_EQ(card->backButton()->superview(), card);
    EXPECT_TRUE(card->logoIV()->imageURL().empty());
    // oldY is the resting centre, not the top edge: 159 + 133.75 = 292.75.
    EXPECT_EQ(card->oldY(), 159 + 267.5 / 2);
}

// Which of the card's image views and buttons show a picture, in the order of its views.
std::vector<bool> picturesShown(const kit::View& view) {
    // Walks depth first, each view before its subviews, so two cards built alike give lists of
    // equal length, and a picture missing from one of them appears as a false at the same index.
    std::vector<bool> shown;
    if (const auto* image = dynamic_cast<const kit::ImageView*>(&view)) shown.push_back(image->image() != nullptr);
    if (const auto* button = dynamic_cast<const kit::Button*>(&view)) {
        shown.push_back(button->backgroundImageForState(kit::ControlState::Normal) != nullptr);
    }
    for (const auto& subview : view.subviews()) {
        const auto inner = picturesShown(*subview);
        shown.insert(shown.end(), inner.begin(), inner.end());
    }
    return shown;
}

// Start-up reads the card's pictures ahead by the names in the sign-in screen's list: with only
// those to be found, the card shows every picture it shows with all of them.
TEST_F(ZVInputBgViewTest, TheCardShowsNoPictureBeyondThoseReadAhead) {
    makeCard();
    // Taken with all generated pictures in reach. The defaults stay untouched between the two
    // cards, so the pictures that can be found are the one thing that differs.
    const std::vector<bool> expected = picturesShown(*card);
    card->removeFromSuperview();

    const std::filesystem::path generated(ZOVA_GENERATED_IMAGES_DIR);
    const auto folder = env_.dataFolder() / "card-pictures";
    std::filesystem::create_directories(folder);
    for (std::string name : ZVLoginViewController::kCardPictureNames) {
        if (name.ends_with(".png")) name.resize(name.size() - 4);
        std::filesystem::copy_file(generated / (name + "@2x.png"), folder / (name + "@2x.png"));
    }
    kit::ImageCatalog::shared().setSearchPaths({folder});
    for (const char* name : ZVLoginViewController::kCardPictureNames) {
        // Looks the copies up by the names exactly as listed, so that a difference found below
        // points to a picture outside the list and not to a copy that cannot be found.
        EXPECT_TRUE(kit::ImageCatalog::shared().image(name)) << name;
    }
    makeCard();
    EXPECT_EQ(picturesShown(*card), expected);
}

TEST_F(ZVInputBgViewTest, TheLastAccountOpensAtThePasswordStepWithItsPicture) {
    LoginDefaults::save(defaults(), "zhangwei", "https://img.example/zhangwei.png");
    makeCard();
    EXPECT_EQ(field().editState(), ZVInputView::kPasswordState);
    EXPECT_EQ(field().textField()->text(), "");
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(card->nameLabel()->text(), "zhangwei");
    EXPECT_EQ(card->nameLabel()->center().x, 331 / 2.0) << "centred under the logo";
    EXPECT_EQ(card->backButton()->alpha(), 1);
    EXPECT_EQ(card->logoIV()->imageURL(), "https://img.example/zhangwei.png");

    // The password goes to the delegate with the name; the card keeps no copy.
    field().textField()->setText("Zova@100001");
    // One click handler serves both steps; at the password step it leads to the hand-over, with
    // the name the card opened with.
    field().userNameClick();
    ASSERT_EQ(delegate->handed.size(), 1u);
    EXPECT_EQ(delegate->handed[0], std::make_pair(std::string("zhangwei"), std::string("Zova@100001")));
}

TEST_F(ZVInputBgViewTest, BackToTheNameStepThenAnotherNameShowsThatName) {
    // The later save decides the account the card opens with. The empty address makes zhangwei the
    // name without a picture that the end of the test needs.
    LoginDefaults::save(defaults(), "zhangwei", "");
    LoginDefaults::save(defaults(), "liuyang", "https://img.example/liuyang.png");
    makeCard();
    ASSERT_EQ(card->nameLabel()->text(), "liuyang");

    card->backButtonClick(*card->backButton());
    // Going back takes longer than the other steps, so the clock runs for 2 before the label and
    // the alpha are read.
    env_.runFor(2);
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(field().editState(), ZVInputView::kNameState);
    EXPECT_EQ(field().textField()->text(), "liuyang") << "the field takes the name back";
    EXPECT_EQ(card->backButton()->alpha(), 0);

    field().textField()->setText("zhangwei");
    field().userNameClick();
    env_.runFor(1);
    EXPECT_EQ(card->nameLabel()->text(), "zhangwei");
    EXPECT_EQ(card->username(), "zhangwei");
    EXPECT_EQ(card->logoIV()->imageURL(), "https://img.example/liuyang.png")
        << "a name without a picture keeps the picture shown";
}

TEST_F(ZVInputBgViewTest, AnEmptyStepShakesAndGoesNoFurther) {
    makeCard();
    field().userNameClick();
    EXPECT_TRUE(field().layer().animationForKey("translate"));
    EXPECT_EQ(field().editState(), ZVInputView::kNameState);
    // Clears the first shake, so that the check for "translate" further down can be met by a new
    // one only.
    field().layer().removeAllAnimations();

    field().textField()->setText("zhangwei");
    field().userNameClick();
    // The click before this one accepted the name and emptied the field for the password, so this
    // one meets an empty password: the field shakes and the delegate hears nothing.
    field().userNameClick();
    EXPECT_TRUE(field().layer().animationForKey("translate"));
    EXPECT_TRUE(delegate->handed.empty());
}

// The card rests where it does when the keyboard leaves it free, and otherwise ends 25 points above
// the keyboard; a repeated will-show (the password step's secure entry shows the keyboard again)
// keeps it there; a will-hide or a keyboard that is not at the bottom brings it back.
TEST_F(ZVInputBgViewTest, LiftsAboveAKeyboardThatWouldCoverIt) {
    makeCard();
    const double rest = card->oldY();
    const double restingBottom = rest + 267.5 / 2;  // 426.5
    // With the 216-point keyboard the gap is 451 - 426.5 = 24.5, and the card stays although a
    // lifted card gets 25. With the top at 367 the centre goes up by 59.5 + 5 + 20 = 84.5, from
    // 292.75 to 208.25, which puts the bottom at 342.
    const struct {
        const char* what;
        std::string_view notification;
        kit::Rect end;
        double centerY;
    } steps[] = {
        {"the 216-point keyboard leaves the card free", kit::Keyboard::kWillShowNotification,
         {0, 451, 375, 216}, rest},
        {"a 300-point keyboard covers it", kit::Keyboard::kWillShowNotification, {0, 367, 375, 300},
         rest - (restingBottom - 367 + 5) - 20},
        {"the same keyboard again", kit::Keyboard::kWillShowNotification, {0, 367, 375, 300},
         rest - (restingBottom - 367 + 5) - 20},
        {"hidden", kit::Keyboard::kWillHideNotification, {0, 667, 375, 300}, rest},
        {"covering again", kit::Keyboard::kWillShowNotification, {0, 367, 375, 300},
         rest - (restingBottom - 367 + 5) - 20},
        {"a keyboard off the bottom", kit::Keyboard::kWillShowNotification, {0, 300, 375, 300}, rest},
    };
    // The steps share one card, so their order matters. Measured from the lifted bottom at 342,
    // the repeated keyboard at 367 would seem to leave the card free; the place must be worked out
    // from the resting one.
    for (const auto& step : steps) {
        keyboard(step.notification, step.end);
        EXPECT_DOUBLE_EQ(card->center().y, step.centerY) << step.what;
        if (step.centerY != rest) {
            EXPECT_DOUBLE_EQ(card->frame().maxY(), step.end.origin.y - 25) << step.what;
        }
    }
}

}  // namespace

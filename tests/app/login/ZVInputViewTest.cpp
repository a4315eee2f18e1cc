/*
 * Exercises the single field that takes first the name and then the password. A test builds an
 * InputField for a screen size, types through it and taps next; the field reports each text to a
 * recording delegate and changes step only after a name that is not empty. State such as the
 * placeholder and secure entry is checked at once, while positions are checked after the clock has
 * run. Further tests measure texts to find the band in which the field widens, and sample a shake
 * part of the way through.
 */
#include "app/login/ZVInputView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the field told its delegate, in order: "name:<text>" or "password:<text>".
class RecordingInputDelegate : public ZVInputViewDelegate {
public:
    void inputViewNameDidEndEditing(ZVInputView&, const std::string& text) override { told.push_back("name:" + text); }
    void inputViewPasswordDidEndEditing(ZVInputView&, const std::string& text) override {
        told.push_back("password:" + text);
    }
    std::vector<std::string> told;
};

kit::Json screenSettings(double width, double height) {
    return {{"device", {{"screen", {{"width", width}, {"height", height}, {"scale", 2}}}}}};
}

// The field as the card makes it on a screen of the given size: the card's width, 0.0855 of the
// screen's height, under the manual clock.
class InputField {
public:
    // The runtime is made first, because the main screen takes its bounds from these settings; as
    // the first member it is also destroyed last, after the views.
    InputField(double screenWidth, double screenHeight) : env(screenSettings(screenWidth, screenHeight)) {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        const kit::Rect screen = kit::Screen::mainScreen().bounds();
        // On a 375 x 667 screen this gives a field of 331 x 57, on 320 x 568 one of about 282.5 x
        // 48.5.
        field = ZVInputView::initWithFrame(
            {0, 100, 0.8826666666666667 * screen.size.width, 0.08545727136431784 * screen.size.height});
        card->addSubview(field);
        field->setDelegate(delegate);
    }
    ~InputField() { kit::ImageCatalog::shared().setSearchPaths({}); }

    // Text typed into the field: set, and the change notice its own text field sends.
    void type(const std::string& text) {
        field->textField()->setText(text);
        env.runtime().notificationCenter().post(std::string(kit::TextField::kTextDidChangeNotification),
                                                field->textField().get());
    }
    // Sends both halves of a tap without running the clock, so what a test reads next is the state
    // before any animation has moved on.
    void tapNext() {
        field->nextButton()->sendActionsForControlEvents(kit::ControlEvents::TouchDown);
        field->nextButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    }
    double h() const { return field->bounds().size.height; }

    zova::test::TestRuntime env;
    std::shared_ptr<kit::View> card = std::make_shared<kit::View>(kit::Rect{0, 0, 400, 400});
    std::shared_ptr<ZVInputView> field;
    std::shared_ptr<RecordingInputDelegate> delegate = std::make_shared<RecordingInputDelegate>();
};

// Frames reached by other sequences of steps agree up to rounding.
void expectNear(const kit::Rect& actual, const kit::Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

TEST(ZVInputViewTest, AnEmptyNameIsReportedAndTheFieldStaysInTheNameStep) {
    InputField f(375, 667);
    // Kept from before the tap: after the run of the clock, a circle that had started to slide
    // would no longer have this frame.
    const kit::Rect nameCircle = f.field->nameIV()->frame();
    f.tapNext();
    f.env.runFor(1);
    // An empty name still reaches the delegate, as "name:" with nothing after it; what must not
    // happen is the change of step.
    EXPECT_EQ(f.delegate->told, std::vector<std::string>{"name:"});
    EXPECT_EQ(f.field->editState(), ZVInputView::kNameState);
    EXPECT_EQ(f.field->nameIV()->frame(), nameCircle);
    EXPECT_FALSE(f.field->textField()->isSecureTextEntry());
    EXPECT_EQ(f.field->textField()->placeholder(), ZVInputView::kNamePlaceholder);
}

TEST(ZVInputViewTest, ANameTurnsTheSameTextFieldIntoASecurePasswordEntry) {
    InputField f(375, 667);
    const kit::Point center = f.field->center();
    f.type("zhangwei");
    // Return takes the same way as the next button. The checks up to the run of the clock show
    // that text, key, placeholder and secure entry change at once, and that the slide alone takes
    // time.
    EXPECT_TRUE(f.field->textFieldShouldReturn(*f.field->textField()));
    EXPECT_EQ(f.field->textField()->returnKeyType(), kit::ReturnKeyType::Go) << "the key of the password step";
    EXPECT_EQ(f.delegate->told, std::vector<std::string>{"name:zhangwei"});
    EXPECT_EQ(f.field->editState(), ZVInputView::kPasswordState);
    EXPECT_EQ(f.field->textField()->text(), "");
    EXPECT_TRUE(f.field->textField()->isSecureTextEntry());
    EXPECT_EQ(f.field->textField()->placeholder(), ZVInputView::kPasswordPlaceholder);
    EXPECT_FALSE(f.field->passwordIV()->isHidden());
    EXPECT_TRUE(f.field->shapeLayer()->isHidden());
    f.env.runFor(1);
    // The circle stops at 375, the width of the screen and not the 331 of the field, so it is
    // clear of both.
    EXPECT_EQ(f.field->nameIV()->frame().origin.x, 375) << "the name circle has left to the right";
    EXPECT_EQ(f.field->center(), center);

    // In the password step the next button only reports; the typed password stays.
    f.type("secret");
    f.tapNext();
    EXPECT_EQ(f.delegate->told.back(), "password:secret");
    EXPECT_EQ(f.field->editState(), ZVInputView::kPasswordState);
    EXPECT_EQ(f.field->textField()->text(), "secret");
    // Six letters, six dots: the shown text is masked while text() still returns what was typed.
    EXPECT_EQ(f.field->textField()->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
}

TEST(ZVInputViewTest, BackToTheNameStepSlidesTheCirclesInAndSpringsTheIconsBack) {
    InputField f(375, 667);
    f.type("zhangwei");
    f.tapNext();
    f.env.runFor(1);
    // The name is put in before beganEdit and must survive it: going back keeps the text, whereas
    // going forward empties it.
    f.field->textField()->setText("zhangwei");
    f.field->beganEdit();
    EXPECT_EQ(f.field->editState(), ZVInputView::kNameState);
    EXPECT_FALSE(f.field->textField()->isSecureTextEntry());
    EXPECT_EQ(f.field->textField()->text(), "zhangwei");
    EXPECT_TRUE(f.field->passwordIV()->isHidden());
    EXPECT_FALSE(f.field->shapeLayer()->isHidden());
    // Read before the clock runs: the icon starts out displaced, and the spring ends exactly at
    // the identity checked below.
    EXPECT_NE(f.field->nameSubIV()->transform(), kit::AffineTransform::identity());
    f.env.runFor(2);
    const double w = f.field->bounds().size.width;
    EXPECT_EQ(f.field->nameIV()->frame().origin.x, 0);
    EXPECT_EQ(f.field->passwordIV()->frame().origin.x, 3);
    // The button ends half a height in from the right edge: at 331 x 57 its centre is (302.5,
    // 28.5).
    EXPECT_EQ(f.field->nextButton()->center(), kit::Point(w - f.h() / 2, f.h() / 2));
    // The shape layer shows during the slide only, so it is hidden again once the circles rest.
    EXPECT_TRUE(f.field->shapeLayer()->isHidden());
    EXPECT_EQ(f.field->nameSubIV()->transform(), kit::AffineTransform::identity());
    EXPECT_EQ(f.field->nextImageView()->transform(), kit::AffineTransform::identity());
}

// The field grows with its text between two bounds, around its centre, on narrow screens only.
TEST(ZVInputViewTest, GrowsWithTheTextWithinItsBandOnANarrowScreenOnly) {
    const struct {
        double width;
        double height;
        bool grows;
    } screens[] = {{320, 568, true}, {375, 667, false}, {414, 736, false}};
    for (const auto& screen : screens) {
        InputField f(screen.width, screen.height);
        const double original = f.field->originalWidth();
        // Both bounds are widths of text: a field width less two heights and 10. At 375 x 667 the
        // lower one is 331 - (2 * 57 + 10) = 207.
        const double lower = original - (2 * f.h() + 10);
        const double upper = f.field->maxWidth() - (2 * f.h() + 10);
        // Texts below, inside and above the band, found by measuring.
        std::string inside;
        std::string above;
        // Adds one digit at a time and keeps the first text that fits each case. Measuring with
        // the field's own widthOfText spares the test any fixed text lengths, which would depend
        // on the font.
        for (std::string text = "8"; text.size() < 60; text += "8") {
            const double w = f.field->widthOfText(text);
            if (inside.empty() && w >= lower && w <= upper) inside = text;
            if (above.empty() && w > upper) above = text;
        }
        ASSERT_FALSE(above.empty());

        const kit::Point center = f.field->center();
        f.type("8");
        EXPECT_EQ(f.field->bounds().size.width, original) << screen.width;
        if (!screen.grows) {
            // Nothing measured falls between the bounds on these screens, so even a text above the
            // upper one must leave the width alone.
            EXPECT_TRUE(inside.empty()) << "no band at " << screen.width;
            f.type(above);
            EXPECT_EQ(f.field->bounds().size.width, original) << screen.width;
            continue;
        }
        ASSERT_FALSE(inside.empty());
        f.type(inside);
        const double grown = f.field->bounds().size.width;
        const kit::Rect text = f.field->textField()->frame();
        // The grown width is made up from the left: the end of the text field, then the next
        // button, then 15 points.
        EXPECT_DOUBLE_EQ(grown, text.maxX() + f.field->nextButton()->frame().size.width + 15);
        EXPECT_EQ(f.field->center(), center) << "grows to both sides";
        EXPECT_DOUBLE_EQ(f.field->nextButton()->center().x, grown - f.h() / 2);
        f.type(above);
        // A text that is too long neither widens the field further nor sends it back to its
        // original width; it keeps what the last fitting text gave it.
        EXPECT_EQ(f.field->bounds().size.width, grown) << "beyond the upper bound nothing changes";
    }
}

// In the password step the field follows the password as typed, not the dots it shows: it takes
// the width that the same text takes as a name.
TEST(ZVInputViewTest, InThePasswordStepGrowsWithTheTypedTextNotItsDots) {
    struct Layout {
        double width;
        kit::Rect textField;
        kit::Rect nextButton;
    };
    const auto layoutOf = [](const InputField& f) {
        return Layout{f.field->bounds().size.width, f.field->textField()->frame(), f.field->nextButton()->frame()};
    };

    // Wide letters inside the band whose dots measure otherwise, typed as a name.
    std::string password;
    Layout named{};
    {
        InputField f(320, 568);
        const double lower = f.field->originalWidth() - (2 * f.h() + 10);
        const double upper = f.field->maxWidth() - (2 * f.h() + 10);
        std::string dots;
        for (std::string text = "W"; text.size() < 40 && password.empty(); text += "W") {
            // Gains one dot for each letter, so the two texts compared are equally long.
            dots += "\u2022";
            const double w = f.field->widthOfText(text);
            // A text as wide as its own dots would prove nothing, because the field could follow
            // either and reach the same width.
            if (w >= lower && w <= upper && f.field->widthOfText(dots) != w) password = text;
        }
        ASSERT_FALSE(password.empty());
        f.type(password);
        named = layoutOf(f);
        // Had the name left the width as it was, the comparison below would hold even for a
        // password that is ignored.
        ASSERT_NE(named.width, f.field->originalWidth()) << "the name grows";
    }

    InputField f(320, 568);
    f.type("zhangwei");
    f.tapNext();
    f.env.runFor(1);
    ASSERT_TRUE(f.field->textField()->isSecureTextEntry());
    // Taken after the slide into the password step has ended, so that it is the growth alone that
    // could move the centre.
    const kit::Point center = f.field->center();
    f.type(password);
    const Layout secret = layoutOf(f);
    EXPECT_NEAR(secret.width, named.width, 1e-9);
    expectNear(secret.textField, named.textField);
    expectNear(secret.nextButton, named.nextButton);
    EXPECT_EQ(f.field->center(), center);
}

TEST(ZVInputViewTest, ASecondShakeRestartsTheFieldsMovement) {
    InputField f(375, 667);
    const auto shown = [&] {
        // Reads the value as animated at this moment, not the one the layer is set to; it needs a
        // shake under way.
        return std::get<double>(*f.field->layer().presentationValueForKey("transform.translation.x"));
    };
    f.field->shake();
    f.env.runFor(0.0625);  // one eighth: the first key value after 0
    EXPECT_NEAR(shown(), -15, 1e-6);
    // The first shake lasts 0.5 and has now run for 0.3125, so the second one begins while it is
    // still moving.
    f.env.runFor(0.25);
    f.field->shake();
    f.env.runFor(0.0625);
    EXPECT_NEAR(shown(), -15, 1e-6) << "the movement starts over";
    // The new shake takes the place of the old one under the same key; two running together would
    // add up or leave a second key.
    EXPECT_EQ(f.field->layer().animationKeys(), std::vector<std::string>{"translate"});
    f.env.runFor(1);
    EXPECT_TRUE(f.field->layer().animationKeys().empty());
}

}  // namespace

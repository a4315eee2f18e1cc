/*
 * Lays out five buttons, captures them as one picture and compares it with the stored snapshot
 * "button-states". The add helper gives each button the same Normal title and puts it in the
 * window, and the test then sets states, colours and images on the button it returns. Any change
 * to a frame, title or colour here needs a new stored picture.
 */
#include "platform/ui/Button.h"

#include "platform/layers/Layer.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class ButtonSnapshot : public test::ControlSnapshot {
protected:
    ButtonSnapshot() : ControlSnapshot({375, 130}) {}
};

TEST_F(ButtonSnapshot, SystemAndCustomButtonsInTheirStates) {
    auto add = [this](ButtonType type, const Rect& frame) {
        auto button = std::make_shared<Button>(type, frame);
        button->setTitle("确定 OK", ControlState::Normal);
        window->addSubview(button);
        return button;
    };
    add(ButtonType::System, {10, 10, 110, 44});
    add(ButtonType::System, {130, 10, 110, 44})->setHighlighted(true);
    add(ButtonType::System, {250, 10, 110, 44})->setEnabled(false);

    // Dividing by 255.0 keeps the channels fractional: 0x44 is 68, so red is about 0.267, where
    // integer division would give 0.
    const Color accent{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0};
    auto filled = add(ButtonType::Custom, {10, 70, 160, 44});
    filled->setBackgroundImage(Image::withColor(accent, {1, 1}), ControlState::Normal);
    filled->setBackgroundImage(Image::withColor(accent.withAlpha(0.5), {1, 1}), ControlState::Highlighted);
    filled->layer().setCornerRadius(3);
    filled->setClipsToBounds(true);
    filled->setHighlighted(true);

    auto imaged = add(ButtonType::Custom, {190, 70, 170, 44});
    // The Normal title from add stays set beside this one. Title, colour and image all differ
    // between the two states, so a value taken from the wrong state shows in the picture.
    imaged->setTitle("选中", ControlState::Selected);
    imaged->setTitleColor(Color::black(), ControlState::Normal);
    imaged->setTitleColor(Color::red(), ControlState::Selected);
    imaged->setImage(Image::withColor(Color::gray(), {18, 18}), ControlState::Normal);
    imaged->setImage(Image::withColor(Color::red(), {18, 18}), ControlState::Selected);
    imaged->setTitleEdgeInsets({0, 8, 0, 0});
    imaged->setSelected(true);

    const ImagePtr image = picture();
    // An assertion, because the next line dereferences the image.
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "button-states")));
}

}  // namespace
}  // namespace kit

/*
 * Draws text fields in a window and compares the picture with stored snapshots. The first test
 * puts four field states into one picture, the second takes two pictures of one field as its caret
 * and selection change.
 */
#include "platform/ui/TextField.h"

#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// The fields at the top of the screen, the keyboard of the one being edited at the bottom.
class TextFieldSnapshot : public test::ControlSnapshot {};

TEST_F(TextFieldSnapshot, PlaceholderTextSecureAndComposing) {
    // Callers pass offsets 46 apart, so the 36-high fields sit at y 90, 136, 182 and 228 with gaps
    // of 10.
    auto add = [this](double y) {
        auto field = std::make_shared<TextField>(Rect{15, 80 + y, 345, 36});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setFont(Font::systemFont(16));
        window->addSubview(field);
        return field;
    };
    auto placeholder = add(10);
    placeholder->setPlaceholder("请输入用户名");
    placeholder->setPlaceholderColor(Color{0x9b / 255.0, 0x9b / 255.0, 0x9b / 255.0});

    auto centred = add(56);
    centred->setText("客户电话 13912345678");
    centred->setTextAlignment(TextAlignment::Center);
    centred->setTextColor(Color{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0});

    auto secure = add(102);
    secure->setText("secret");
    secure->setSecureTextEntry(true);

    auto editing = add(148);
    editing->setBorderStyle(TextBorderStyle::Line);
    // Has to come before the typing, since a field that is not editing ignores inserted text.
    editing->becomeFirstResponder();
    editing->insertText("中文");
    // Marked text is still being composed, so it is drawn after 中文 without being part of the
    // field's text yet.
    editing->setMarkedText("shu");

    const ImagePtr image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "text-field-states")));
}

TEST_F(TextFieldSnapshot, TheCaretWhereItWasMovedAndASelectionHighlighted) {
    auto field = std::make_shared<TextField>(Rect{15, 90, 345, 36});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(Font::systemFont(16));
    window->addSubview(field);
    field->setText("营业执照 91110105MA01B3KQ4D");
    field->becomeFirstResponder();
    // The part after the space has 18 characters, so the caret stops right behind the space.
    for (int i = 0; i < 18; ++i) field->keyPressed(Key::Left);

    ImagePtr image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "text-field-caret")));

    // Extends from the caret back to the start, which selects the four Chinese characters and the
    // space.
    field->keyPressed(Key::Home, {.shift = true});
    image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "text-field-selection")));
}

}  // namespace
}  // namespace kit

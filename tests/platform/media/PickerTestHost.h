/*
 * Builds a complete headless application for picker tests: a window with a bare root screen, a
 * host that shows it and a driver that taps and moves time on. A test writes photos into the
 * folder, presents a picker and then reads what the delegate recorded.
 */
#pragma once

#include "platform/core/Files.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zova::test {

// A delegate that keeps what the picker hands over and dismisses it.
class RecordingPickerDelegate : public kit::ImagePickerControllerDelegate {
public:
    std::vector<kit::ImagePickerMediaInfo> picked;
    int cancels = 0;

    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                            const kit::ImagePickerMediaInfo& info) override {
        picked.push_back(info);
        // Tests that end by expecting nothing presented on the root rely on this call.
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(kit::ImagePickerController& picker) override {
        ++cancels;
        // The base class still gets the call after the count, and the cancel test expects the
        // picker to be gone afterwards.
        kit::ImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
    }
};

// An application whose root screen presents pickers over a folder of test pictures.
class PickerTestHost : public RuntimeTest {
protected:
    PickerTestHost() {
        pinFonts();
        app_.window()->setBackgroundColor(kit::Color::white());
        app_.window()->makeKeyAndVisible();
        app_.setStatusBarHidden(true);
        app_.setRootViewController(root_);
        driver_.advance(0.1);
        // Created even if no photo follows, so the empty case is tested on a folder that exists.
        kit::Files::createDirectories(photos_);
    }
    ~PickerTestHost() override {
        // The destructor body runs before any member is destroyed, so the screen leaves the
        // application while the host and the driver are still there.
        app_.setRootViewController(nullptr);
        // The provider outlives the test, so a fake camera left in place would reach the next one.
        kit::CameraDevice::setProvider({});
    }

    // A PNG of one colour per half (left and right), so that a crop shows where it was cut.
    void writePhoto(const std::string& name, kit::Size size, kit::Color left, kit::Color right) {
        // At scale 1 a point is a pixel: a size of {200, 100} gives a 200 x 100 file with the
        // colours meeting at x = 100.
        kit::BitmapContext bitmap(size, 1);
        bitmap.context().setFillColor(left);
        bitmap.context().fillRect({0, 0, size.width / 2, size.height});
        bitmap.context().setFillColor(right);
        bitmap.context().fillRect({size.width / 2, 0, size.width / 2, size.height});
        const auto png = bitmap.makeImage()->pngData();
        // A fatal assertion leaves just this function, which must return void for it. The calling
        // test carries on.
        ASSERT_TRUE(png);
        // The length is passed along because PNG data contains zero bytes, which would cut a plain
        // C string short.
        ASSERT_TRUE(kit::Files::writeAtomically(photos_ / name,
                                                std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
    }

    std::shared_ptr<kit::ImagePickerController> present(kit::ImagePickerControllerSourceType source, bool editing) {
        auto picker = std::make_shared<kit::ImagePickerController>();
        // Everything is set before the picker is presented, because the camera source takes its
        // picture and calls the delegate during the presentation. By the time this method returns,
        // that result has been recorded.
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setLibraryFolder(photos_);
        picker->setDelegate(delegate_);
        root_->presentViewController(picker, true);
        driver_.advance(1);
        return picker;
    }

    std::filesystem::path photos_ = env_.dataFolder() / "photos";
    std::shared_ptr<RecordingPickerDelegate> delegate_ = std::make_shared<RecordingPickerDelegate>();
    // Members are built in the order they are declared: the application takes this delegate, the
    // host takes the application's window, and the driver takes parts of the host. Moving one
    // above what it needs would use an unbuilt object.
    std::shared_ptr<kit::ApplicationDelegate> appDelegate_ = std::make_shared<kit::ApplicationDelegate>();
    kit::Application app_{appDelegate_};
    kit::HeadlessHost host_{app_.window(), env_.loop(), env_.clock()};
    kit::AutomationDriver driver_{host_.window(), host_.pointer(), host_.compositor(), env_.loop()};
    std::shared_ptr<kit::ViewController> root_ = std::make_shared<kit::ViewController>();
};

}  // namespace zova::test

/*
 * Checks the behaviour of the licence, identity card and other document forms against a delegate
 * that records what they send. One group of tests calls form methods and sends control events
 * directly, covering refusal of incomplete forms, lookup answers, the date picker, row cells, the
 * city chooser and the fitting of the company hint. The second group shows one form at a time and
 * works it with simulated taps, so there it matters what covers what on screen. Both fixtures
 * reset shared analytics before and after each test and let queued work run out after their forms
 * leave the window.
 */
#include "services/ZVArbitrationView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/graphics/BitmapContext.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewIndex.h"
#include "platform/ui/TextField.h"
#include "selection/ZVCityCateVM.h"
#include "services/ZVArbitrationDelegate.h"
#include "services/ZVCheckCell.h"
#include "services/ZVCheckCellB.h"
#include "services/ZVCheckCellC.h"
#include "services/ZVIdentityCardView.h"
#include "services/ZVIdentityViewDelegate.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVOtherCheckViewDelegate.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorder serves all three forms, and their submissions land in the same list, so an empty
// uploads proves that no form got past its own checks. Photo requests are ignored and the
// submitted images are not kept.
class RecordingLicenceDelegate : public ZVArbitrationDelegate,
                                 public ZVOtherCheckViewDelegate,
                                 public ZVIdentityViewDelegate {
public:
    std::vector<std::string> lookups;
    std::vector<std::vector<std::string>> uploads;
    void takePhoto(ZVArbitrationView&) override {}
    void getContentInput(ZVArbitrationView&, const std::string& companyName) override {
        // Names are kept in call order with repeats, so comparing the whole list also checks how
        // many lookups were made.
        lookups.push_back(companyName);
    }
    void arbitrationViewUploadMessage(ZVArbitrationView&, const std::vector<std::string>& messages,
                                      const kit::ImagePtr&) override {
        uploads.push_back(messages);
    }
    void otherCheckViewTakePhoto(ZVOtherCheckView&) override {}
    void otherCheckViewUploadMessage(ZVOtherCheckView&, const std::vector<std::string>& messages,
                                     const kit::ImagePtr&) override {
        uploads.push_back(messages);
    }
    void identityViewtakePhoto(ZVIdentityCardView&, long) override {}
    void identityCardViewUploadMessage(ZVIdentityCardView&, const std::vector<std::string>& messages,
                                       const std::vector<kit::ImagePtr>&) override {
        uploads.push_back(messages);
    }
};

// The content is irrelevant here; the forms only need some image to count as having a photo.
kit::ImagePtr licenceTestImage() {
    kit::BitmapContext bitmap({80, 60}, 1);
    bitmap.context().setFillColor(kit::Color::red());
    bitmap.context().fillRect({0, 0, 80, 60});
    return bitmap.makeImage();
}

class ZVArbitrationViewTest : public ::testing::Test {
protected:
    ZVArbitrationViewTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        licence_ = ZVArbitrationView::make({0, 0, 375, 559});
        licence_->setDelegate(delegate_);
        other_ = ZVOtherCheckView::make({0, 0, 375, 559});
        other_->setDelegate(delegate_);
        // Both forms have the same frame and lie on top of each other. That works because tests on
        // this fixture call methods or send control events to a given form instead of tapping at a
        // position.
        window_.app.window()->addSubview(licence_);
        window_.app.window()->addSubview(other_);
    }
    ~ZVArbitrationViewTest() override {
        // Two tests take both forms out themselves, so these calls also run on views that have no
        // superview.
        licence_->removeFromSuperview();
        other_->removeFromSuperview();
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }

    // Must stay above window_, which is constructed from it and has to be destroyed before it.
    zova::test::TestRuntime env_;
    zova::test::ServicesWindow window_{env_};
    // The fixture owns the delegate for the whole test, whatever hold the forms take on it.
    std::shared_ptr<RecordingLicenceDelegate> delegate_ = std::make_shared<RecordingLicenceDelegate>();
    std::shared_ptr<ZVArbitrationView> licence_;
    std::shared_ptr<ZVOtherCheckView> other_;
};

TEST_F(ZVArbitrationViewTest, EachPageRefusesAnIncompleteFormWithItsMessage) {
    const auto& fields = licence_->inputTFArray();
    ASSERT_EQ(fields.size(), 7u);
    // With the company field empty the lookup stops at a message and never reaches the delegate.
    licence_->getContentInput();
    EXPECT_EQ(zova::test::indicatorTexts(*licence_), std::vector<std::string>{ZVArbitrationView::kEmptyCompanyText});
    EXPECT_TRUE(delegate_->lookups.empty());

    // Everything typed but no photo and no city.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->setText("值" + std::to_string(i));
    licence_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    licence_->reSetImage(licenceTestImage());
    licence_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // One message from the refused lookup and one from each of the two submits. No time is
    // advanced in between, so all three are still there to count.
    EXPECT_EQ(zova::test::indicatorTexts(*licence_).size(), 3u);
    EXPECT_EQ(zova::test::indicatorTexts(*licence_).back(), ZVCheckFormView::kIncompleteText);
    EXPECT_TRUE(delegate_->uploads.empty()) << "the typed city name is no city";

    // Here the account and the photo are given, and only the date in field 0 is left out, which is
    // enough for a refusal.
    other_->inputTFArray()[1]->setText("shop_8861");
    other_->reSetImage(licenceTestImage());
    other_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(zova::test::indicatorTexts(*other_), std::vector<std::string>{ZVCheckFormView::kIncompleteText});
    EXPECT_TRUE(delegate_->uploads.empty());
}

TEST_F(ZVArbitrationViewTest, ALookupAnswerFillsTheFieldsAfterTheCompanyAndEmptiesTheAccount) {
    const auto& fields = licence_->inputTFArray();
    fields[0]->setText("北京鑫源商贸有限公司");
    fields[6]->setText("shop_8861");
    // Called by hand because setText fills the field without an editing session, so no end of
    // editing is reported otherwise.
    licence_->textFieldDidEndEditing(*fields[0]);
    licence_->getContentInput();
    EXPECT_EQ(delegate_->lookups, std::vector<std::string>{"北京鑫源商贸有限公司"});

    // The five answers go to fields 1 to 5. Field 0 keeps the company that was looked up, and
    // field 6 loses shop_8861 although the answer has no entry for it.
    licence_->updateData(std::vector<std::string>{"110105012345678", "", "", "", ""});
    const std::vector<std::string> expected{"北京鑫源商贸有限公司", "110105012345678", "", "", "", "", ""};
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->text(), expected[i]) << i;
    // Writing to the city field selects no city model; a submit needs the model and not just the
    // text.
    EXPECT_FALSE(licence_->selectedCityModel());
}

TEST_F(ZVArbitrationViewTest, TheOtherDocumentsDateIsWrittenOnlyByThePickerAndNeverBeforeToday) {
    auto& picker = *other_->datePicker();
    ASSERT_TRUE(picker.minimumDate());
    // Refusing to begin editing keeps the keyboard away; the same call shows the picker as a side
    // effect.
    EXPECT_FALSE(other_->textFieldShouldBeginEditing(*other_->inputTFArray()[0]));
    EXPECT_FALSE(picker.isHidden());
    EXPECT_EQ(other_->inputTFArray()[0]->text(), "") << "opening the picker writes nothing";
    // Three days before the minimum, in seconds. The picker is expected to pull the date back up
    // to the minimum instead of keeping it.
    picker.setDate(picker.minimumDate()->addingTimeInterval(-86400 * 3));
    EXPECT_EQ(picker.date(), *picker.minimumDate());
    // Moving to an ordinary field both allows editing and puts the picker away.
    EXPECT_TRUE(other_->textFieldShouldBeginEditing(*other_->inputTFArray()[1]));
    EXPECT_TRUE(picker.isHidden());
}

TEST_F(ZVArbitrationViewTest, TheLicenceRowsAreTheCompanyTermAndPlainCells) {
    auto& table = *licence_->myTabelView();
    // Asks the form for the cell directly, so the result does not depend on which rows are
    // scrolled into view.
    const auto row = [&](long index) { return licence_->tableViewCellForRowAtIndexPath(table, {0, index}); };
    const auto company = std::dynamic_pointer_cast<ZVCheckCellC>(row(2));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->titleLable()->text(), "企业名称");
    EXPECT_EQ(company->contentInput(), licence_->inputTFArray()[0]);
    EXPECT_EQ(company->inputBtn()->backgroundColor(), ZV::colorWithHexString("#44c1fe"));
    const auto term = std::dynamic_pointer_cast<ZVCheckCellB>(row(5));
    ASSERT_TRUE(term);
    // Both term dates sit in one row, so their tags are checked as well as their places in the
    // field array.
    EXPECT_EQ(term->startDateTF()->tag(), 20);
    EXPECT_EQ(term->endDateTF()->tag(), 21);
    EXPECT_EQ(term->startDateTF(), licence_->inputTFArray()[3]);
    EXPECT_EQ(term->endDateTF(), licence_->inputTFArray()[4]);
    // Row and field numbers drift apart: fields 0 to 2 are in rows 2 to 4, row 5 holds fields 3
    // and 4, and so fields 5 and 6 are in rows 6 and 7. Adding or moving a row means updating this
    // table.
    const struct {
        long row;
        const char* title;
        std::size_t field;
    } plain[] = {{3, "注册号", 1}, {4, "法人代表", 2}, {6, "所在地", 5}, {7, "Zova账户名", 6}};
    for (const auto& c : plain) {
        const auto cell = std::dynamic_pointer_cast<ZVCheckCell>(row(c.row));
        ASSERT_TRUE(cell) << c.row;
        EXPECT_EQ(cell->titleLbel()->text(), c.title);
        EXPECT_EQ(cell->titleLbel()->textColor(), ZV::colorWithHexString("#686868"));
        EXPECT_EQ(cell->contentInput(), licence_->inputTFArray()[c.field]);
        // Asking twice must give the same cell, because the field array points at the text fields
        // inside these cells.
        EXPECT_EQ(row(c.row), cell) << "each row is built once";
    }
    EXPECT_EQ(term->titleLabel()->textColor(), ZV::colorWithHexString("#686868"));
    EXPECT_EQ(company->titleLable()->textColor(), ZV::colorWithHexString("#686868"));
}

// The company hint is long: on a wide and on a narrow screen it shows whole, in the field, which
// ends before the lookup button.
TEST_F(ZVArbitrationViewTest, TheCompanyHintShowsWholeBeforeTheLookupButton) {
    // The fixture's forms are taken out so that only the page made for each width is in the
    // window.
    licence_->removeFromSuperview();
    other_->removeFromSuperview();
    for (const double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        const auto page = ZVArbitrationView::make({0, 0, width, 559});
        window_.app.window()->addSubview(page);
        window_.driver.advance(0.5);
        const auto& company = page->companyCell();
        // A cell has a window only once the table has really placed it, so this guards the frame
        // checks below against measuring a row that was never laid out.
        ASSERT_TRUE(company->window()) << "the company row shows";
        EXPECT_DOUBLE_EQ(company->frame().size.width, width);
        const kit::TextField& field = *company->contentInput();
        EXPECT_LE(field.frame().maxX(), company->inputBtn()->frame().minX());
        // Compares against the text rectangle, the room the text really has, and not the field's
        // whole frame.
        EXPECT_LE(kit::TextMeasurer::lineSize(field.placeholder(), field.font()).width, field.textRect().size.width);
        EXPECT_LE(field.font().pointSize(), 14);
        page->removeFromSuperview();
    }
}

// The city field opens the chooser over the form with every city and the letters' index (the
// chooser loads them when it first opens); a city chosen fills the field and closes it.
TEST_F(ZVArbitrationViewTest, TheCityFieldOpensTheChooserWithTheCitiesAndTheirLetters) {
    const auto city = [](long id, const char* name) {
        auto model = std::make_shared<ZVCityModel>();
        model->cityid = id;
        model->cityname = name;
        return model;
    };
    const auto vm = ZVCityCateVM::sharedCityCateVM();
    // Sections and letters pair up by position: section 0 under B holds one city, section 1 under
    // S holds two. Hence the two sections, the two rows in section 1 and the last city at {1, 1}
    // expected below.
    vm->setSortedFullCityArray(ZVCityCateVM::CitySections{{city(1, "北京")}, {city(2, "上海"), city(3, "深圳")}});
    vm->setCityFullLetterArray(ZVCityCateVM::Letters{"B", "S"});
    window_.driver.advance(0.5);
    const kit::TableView& chooser = *licence_->cityTabelView();
    EXPECT_TRUE(chooser.isHidden());

    kit::TextField& field = *licence_->inputTFArray()[ZVArbitrationView::kCityIndex];
    EXPECT_FALSE(licence_->textFieldShouldBeginEditing(field)) << "the chooser, not the keyboard";
    window_.driver.advance(0.5);
    EXPECT_FALSE(chooser.isHidden());
    auto& table = *licence_->cityTabelView();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);
    const auto cell = table.cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), "深圳");
    // The letter index is looked for by type among the table's subviews, and hidden ones are
    // skipped. If none shows, the list stays empty and the comparison fails.
    std::vector<std::string> letters;
    for (const auto& child : table.subviews()) {
        if (const auto* index = dynamic_cast<const kit::TableViewIndex*>(child.get()); index && !index->isHidden()) {
            letters = index->titles();
        }
    }
    EXPECT_EQ(letters, (std::vector<std::string>{"B", "S"}));

    // Section first, then row: 1 and 0 give the first city under S.
    licence_->selectCity(1, 0);
    EXPECT_EQ(field.text(), "上海");
    EXPECT_TRUE(chooser.isHidden());
    // The shared model would otherwise carry these three cities into later tests in the same
    // process.
    ZVCityCateVM::resetSharedCityCateVMForTests();
}

// The company field's font is the largest half-point size up to 14 at which its hint fits, and
// it follows the hint and the field's width when either changes on the same row.
TEST_F(ZVArbitrationViewTest, TheCompanyFieldsFontFollowsItsHintAndWidth) {
    licence_->removeFromSuperview();
    other_->removeFromSuperview();
    const auto page = ZVArbitrationView::make({0, 0, 375, 559});
    window_.app.window()->addSubview(page);
    // Taken once before the loop, so every step measures the same field on the same row.
    const kit::TextField& field = *page->companyCell()->contentInput();
    const std::string longHint = field.placeholder();
    // The order matters: width and hint go down and come back, so a font that could only shrink,
    // or was fitted only once, would fail at a later step.
    const struct {
        const char* name;
        double width;
        std::string hint;
    } steps[] = {
        {"the long hint on a wide screen", 375, longHint},
        {"narrower: a smaller size", 320, longHint},
        {"a short hint: the form's size again", 320, "请填写企业名称"},
        {"the long hint back", 320, longHint},
        {"wider again", 375, longHint},
        {"a narrow field: the smallest sizes", 200, longHint},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        page->setFrame({0, 0, step.width, 559});
        page->companyCell()->contentInput()->setPlaceholder(step.hint);
        // The hint is changed on the field itself, so the row is marked for layout explicitly; the
        // time advanced next lets that layout run before anything is measured.
        page->companyCell()->setNeedsLayout();
        window_.driver.advance(0.5);
        const double size = field.font().pointSize();
        const double room = field.textRect().size.width;
        // Measures the hint at any size in the system font, so the checks below hold only while
        // the field uses that font too.
        const auto widthAt = [&](double points) {
            return kit::TextMeasurer::lineSize(step.hint, kit::Font::systemFont(points)).width;
        };
        EXPECT_LE(widthAt(size), room);
        EXPECT_LE(size, 14);
        // Halves are exact in binary, so the remainder can be compared with 0 directly: 12.5
        // passes, 12.25 leaves 0.25.
        EXPECT_EQ(std::fmod(size, 0.5), 0);
        // At 14 the cap is reached and there is no larger size to rule out. Below it the next step
        // must overflow: a size of 11.5 is right only if the hint is too wide at 12.
        if (size < 14) {
            EXPECT_GT(widthAt(size + 0.5), room) << size << " pt is not the largest that fits";
        }
    }
    page->removeFromSuperview();
}

// A tap on a form row closes what is open: the date picker over the submit button and the
// keyboard. Then the submit button can be reached at once.
class ZVCheckFormRowTapTest : public ::testing::Test {
protected:
    ZVCheckFormRowTapTest() { ZVAnalytics::resetSharedInstanceForTests(); }
    ~ZVCheckFormRowTapTest() override {
        // The tests clear page_ at the end of each case, so it is still set here only when a
        // failed assertion ended a test early.
        if (page_) page_->removeFromSuperview();
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }

    void show(const std::shared_ptr<ZVCheckFormView>& page) {
        // Remembered before the page goes into the window, so the destructor can take it out even
        // if the test stops halfway.
        page_ = page;
        window_.app.window()->addSubview(page);
        window_.driver.advance(0.5);
        // The last rows in view.
        auto& form = *page->myTabelView();
        // The offset is clamped at 0 for a form shorter than its view. The first advance has to
        // come before this, since the content height is known only after layout.
        form.setContentOffset({0, std::max(0.0, form.contentSize().height - form.bounds().size.height)});
        window_.driver.advance(0.5);
    }
    // The title of a form row.
    const kit::Label& title(long row) {
        // Returns the first label with text in the row's content view. The label is handed out by
        // reference while cell is only a local pointer, so this relies on the page holding on to
        // its rows.
        const auto cell = page_->tableViewCellForRowAtIndexPath(*page_->myTabelView(), {0, row});
        for (const auto& child : cell->contentView().subviews()) {
            if (const auto* label = dynamic_cast<const kit::Label*>(child.get()); label && !label->text().empty()) {
                return *label;
            }
        }
        ADD_FAILURE() << "no title in row " << row;
        // A reference has to refer to something, so after recording the failure the cell's own
        // label is returned and the test can go on.
        return cell->textLabel();
    }

    zova::test::TestRuntime env_;
    zova::test::ServicesWindow window_{env_};
    std::shared_ptr<RecordingLicenceDelegate> delegate_ = std::make_shared<RecordingLicenceDelegate>();
    std::shared_ptr<ZVCheckFormView> page_;
};

TEST_F(ZVCheckFormRowTapTest, ARowTapHidesTheDatePickerSoTheSubmitButtonCanBeTapped) {
    // Covers each date field once; otherRow is a row other than the one holding that date, so the
    // tap does not simply land on the field again.
    const struct {
        const char* name;
        bool licence;
        std::size_t dateField;
        long otherRow;
    } cases[] = {{"licence start", true, 3, 7}, {"licence end", true, 4, 3}, {"other validity", false, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held as ZVDocumentFormView because datePicker is called through it; show takes the more
        // general form type.
        std::shared_ptr<ZVDocumentFormView> page;
        if (c.licence) {
            auto licence = ZVArbitrationView::make({0, 0, 375, 559});
            licence->setDelegate(delegate_);
            page = licence;
        } else {
            auto other = ZVOtherCheckView::make({0, 0, 375, 559});
            other->setDelegate(delegate_);
            page = other;
        }
        show(page);
        auto& driver = window_.driver;
        // Real taps are used from here on: tap fails when something else covers the target, and
        // the covered button below depends on that.
        ASSERT_TRUE(driver.tap(*page->inputTFArray()[c.dateField])) << driver.lastError();
        driver.advance(0.5);
        ASSERT_FALSE(page->datePicker()->isHidden());
        EXPECT_FALSE(driver.tap(*page->uploadButton())) << "the open picker covers the submit button";

        EXPECT_TRUE(driver.tap(title(c.otherRow))) << driver.lastError();
        driver.advance(0.5);
        EXPECT_TRUE(page->datePicker()->isHidden());
        EXPECT_TRUE(driver.tap(*page->uploadButton())) << driver.lastError();
        driver.advance(0.5);
        // The message proves that the last tap ran the button's action. There being exactly one
        // also shows that the blocked tap before it did nothing.
        EXPECT_EQ(zova::test::indicatorTexts(*page), std::vector<std::string>{ZVCheckFormView::kIncompleteText});
        // Each case clears up after itself, so the next page is alone in the window and the
        // destructor has nothing left to remove.
        page->removeFromSuperview();
        page_.reset();
        driver.advance(3);
    }
}

TEST_F(ZVCheckFormRowTapTest, ARowTapEndsEditingOnEveryPage) {
    const struct {
        const char* name;
        // Three different page types are made behind one signature, and each page is built only
        // when its case runs.
        std::function<std::shared_ptr<ZVCheckFormView>()> make;
        std::size_t field;  // the account field
        long tappedRow;     // the row above it
    } cases[] = {
        {"licence",
         [this] {
             auto page = ZVArbitrationView::make({0, 0, 375, 559});
             page->setDelegate(delegate_);
             return std::static_pointer_cast<ZVCheckFormView>(page);
         },
         6, 6},
        {"identity",
         [this] {
             auto page = ZVIdentityCardView::make({0, 0, 375, 559});
             page->setDelegate(delegate_);
             return std::static_pointer_cast<ZVCheckFormView>(page);
         },
         2, 3},
        {"other",
         [this] {
             auto page = ZVOtherCheckView::make({0, 0, 375, 559});
             page->setDelegate(delegate_);
             return std::static_pointer_cast<ZVCheckFormView>(page);
         },
         1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.make());
        auto& driver = window_.driver;
        const auto& field = page_->inputTFArray()[c.field];
        ASSERT_TRUE(driver.tap(*field)) << driver.lastError();
        driver.advance(0.5);
        // Checked first, because the later check that the field has lost focus means nothing
        // unless it had it.
        ASSERT_TRUE(field->isFirstResponder());
        driver.typeText("shundajiazheng");
        EXPECT_TRUE(driver.tap(title(c.tappedRow))) << driver.lastError();
        driver.advance(0.5);
        EXPECT_FALSE(field->isFirstResponder());
        // contentArray is the form's own copy, in the same order as the fields. It must hold the
        // typed text once the tap has ended editing.
        EXPECT_EQ(page_->contentArray()[c.field], "shundajiazheng");
        page_->removeFromSuperview();
        page_.reset();
        driver.advance(1);
    }
}

}  // namespace

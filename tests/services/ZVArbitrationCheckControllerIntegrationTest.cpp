/*
 * Drives the document check screen against the in-process sandbox: form layout, uploads, company
 * lookup, the credit certification flow, failure texts and the question on leaving. A test signs
 * in, shows the screen in a navigation controller, fills its pages through their fields and
 * buttons, and waits on the manual clock for the answers. It then compares what the page shows
 * with what the sandbox server recorded. The shared analytics, credit client and city list outlive
 * a test, so the fixture resets them.
 */
#include "services/ZVArbitrationCheckController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/credit/CreditAuthClient.h"
#include "platform/credit/CreditAuthPage.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerController.h"
#include "platform/net/URLSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenInspector.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/TextField.h"
#include "sandbox/Fault.h"
#include "sandbox/PaperUploadStore.h"
#include "selection/ZVCityCateVM.h"
#include "services/ZVArbitrationView.h"
#include "services/ZVCheckCellC.h"
#include "services/ZVCreditView.h"
#include "services/ZVDocumentFormView.h"
#include "services/ZVSegmentScrollView.h"
#include "services/ZVSegmentView.h"
#include "services/ZVIdentityCardView.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVSingleInputView.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using zova::test::ServicesScreenHost;

// One flat colour lets a single pixel identify the picture after upload, and a scale of 1 makes
// its pixel size exactly 64 by 48.
kit::ImagePtr checkPhoto(kit::Color colour) {
    kit::BitmapContext bitmap({64, 48}, 1);
    bitmap.context().setFillColor(colour);
    bitmap.context().fillRect({0, 0, 64, 48});
    return bitmap.makeImage();
}

// Every value of the JPEG's quantisation tables (8- and 16-bit), in file order; empty when the
// markers cannot be walked.
std::vector<int> quantisationValues(const std::string& jpeg) {
    // Walks the segments one by one: a 0xFF byte, a marker byte, a two-byte length and the
    // content. Tables are gathered from each 0xDB segment met before the scan.
    std::vector<int> values;
    std::size_t at = 2;  // after the start marker
    // Four bytes must be left to read a segment's head, and a head that does not begin with 0xFF
    // ends the walk with the values found so far.
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        // The length is stored high byte first. The casts matter because a plain char may be
        // signed, which would turn bytes from 0x80 up into negative numbers.
        const std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u + static_cast<unsigned char>(jpeg[at + 3]);
        if (marker == 0xDA || at + 2 + length > jpeg.size()) break;  // the scan: no tables after it
        if (marker == 0xDB) {
            // One segment may hold several tables, so this goes on until its end. The length
            // counts its own two bytes: 67 means 2 + 1 + 64, which is one 8-bit table, ending at
            // at + 69.
            for (std::size_t p = at + 4; p < at + 2 + length;) {
                // The high half of a table's first byte tells the width of its values: 0x01 starts
                // a table of single bytes, 0x11 one of two-byte values.
                const bool wide = (static_cast<unsigned char>(jpeg[p]) >> 4) != 0;
                ++p;
                for (int i = 0; i < 64 && p < at + 2 + length; ++i) {
                    values.push_back(wide ? static_cast<unsigned char>(jpeg[p]) * 256 + static_cast<unsigned char>(jpeg[p + 1])
                                          : static_cast<unsigned char>(jpeg[p]));
                    p += wide ? 2 : 1;
                }
            }
        }
        // Steps over the marker's two bytes and then the length, which already includes itself.
        at += 2 + length;
    }
    return values;
}

class ZVArbitrationCheckControllerIntegrationTest : public ::testing::Test {
protected:
    // The window and the session are members and already exist when these resets run, but no
    // screen has been made yet.
    ZVArbitrationCheckControllerIntegrationTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        kit::CreditAuthClient::resetSharedForTests();
    }
    // The screen is taken down and its pending work finished before the shared objects go. The
    // city list is emptied because the tests put their own city into it.
    ~ZVArbitrationCheckControllerIntegrationTest() override {
        host_.window.app.setRootViewController(nullptr);
        host_.session.env().runUntilIdle();
        kit::CreditAuthClient::resetSharedForTests();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVCityCateVM::sharedCityCateVM()->setSortedFullCityArray(std::nullopt);
    }

    // liuyang, in the plus-menu layout, with the face page switched on.
    std::shared_ptr<ZVArbitrationCheckController> open() {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(host_.session.signIn("liuyang", "Zova@100002"));
        // The user is there only after signing in, and the switch has to be set before the
        // controller is created so that it finds the face page on.
        ZVParamModel::sharedParamModel()->user()->interfaceCtrl["zp_zx"] = 1;
        host_.shell->crmLayout = false;
        screen_ = std::make_shared<ZVArbitrationCheckController>();
        host_.show(screen_, true);
        return screen_;
    }

    // Looks for the path anywhere in the request target, so a query string does no harm, but a
    // path that is the beginning of another would count both. The result holds copies in the
    // server's order.
    std::vector<sandbox::SandboxServer::Exchange> exchangesTo(const std::string& path) {
        std::vector<sandbox::SandboxServer::Exchange> found;
        for (const auto& exchange : host_.session.sandbox().server().exchanges()) {
            if (exchange.target.find(path) != std::string::npos) found.push_back(exchange);
        }
        return found;
    }

    // A condition that is not met in time is recorded as a failure and the test goes on. The extra
    // 0.2 seconds let the screen take in what has just arrived.
    void waitFor(const std::function<bool()>& done) {
        EXPECT_TRUE(host_.session.env().runUntil(done));
        host_.driver.advance(0.2);
    }

    // Until the server has answered one more request to `path` than the `before` it had, and the
    // client has read the answer (the server records a request before the client has its reply).
    void waitForAnswer(const std::string& path, std::size_t before) {
        // The count must be taken before the request is sent; taken later, it could already
        // include the answer and the wait would not end.
        waitFor([&] { return exchangesTo(path).size() > before && kit::URLSession::shared().requestsInFlight() == 0; });
    }

    // Texts go in by field index: company, licence number, legal person, start date, end date, an
    // empty one, account. The city is not typed: the list has to be in place first, since
    // selectCity(0, 0) takes the first city of its first section.
    void fillLicence(ZVArbitrationView& page) {
        auto city = std::make_shared<ZVCityModel>();
        city->cityid = 2;
        city->cityname = "上海";
        ZVCityCateVM::sharedCityCateVM()->setSortedFullCityArray(ZVCityCateVM::CitySections{{city}});
        const auto& fields = page.inputTFArray();
        const std::vector<std::string> texts{"北京顺达家政服务有限公司", "91110105MA01B3KQ4D", "王建国",
                                             "2016-05-12", "2036-05-11", "", "shundajiazheng"};
        for (std::size_t i = 0; i < texts.size(); ++i) fields[i]->setText(texts[i]);
        page.selectCity(0, 0);
        page.reSetImage(photo_);
    }

    // Declared first and so destroyed last, after the screen and the photo that were used with it.
    ServicesScreenHost host_;
    std::shared_ptr<ZVArbitrationCheckController> screen_;
    kit::ImagePtr photo_ = checkPhoto(kit::Color::green());
};

// The texts a view and its subviews draw.
void collectTexts(const kit::View& view, std::vector<const kit::View*>& texts) {
    // Parents come before their children. The pointers are not owning, so the list is good only
    // while the view tree stays as it is.
    if (kit::ScreenInspector::drawnTextOf(view)) texts.push_back(&view);
    for (const auto& child : view.subviews()) collectTexts(*child, texts);
}

// What a salesperson sees of each document form: the form reaches down to the submit button
// (no blank band between them), and scrolled to its end it shows its last row whole above the
// button, and above the date picker while that is open.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, EachDocumentFormShowsItsLastRowWholeAboveTheButtonAndThePicker) {
    const auto screen = open();
    host_.driver.advance(1);
    struct Page {
        const char* name;
        long tab;
        std::shared_ptr<ZVCheckFormView> form;
        std::shared_ptr<ZVDocumentFormView> document;  // with a date picker
        long dateField;
    };
    // The tab counts from 1. The identity form has no date picker; its null document makes the
    // picker round skip, so the field index of -1 is not used.
    const Page pages[] = {{"licence", 1, screen->arbitrationView(), screen->arbitrationView(), 3},
                          {"identity", 2, screen->identityView(), nullptr, -1},
                          {"other", 4, screen->otherView(), screen->otherView(), 0}};
    constexpr double kBand = 10;  // a wider blank strip above the button reads as the form's end
    kit::Window& window = *host_.window.app.window();
    for (const auto& page : pages) {
        // The segment buttons are driven by TouchDown, unlike the submit buttons, which get
        // TouchUpInside in the other tests.
        screen->segmentView()->segmentToolView()->btns()[static_cast<std::size_t>(page.tab - 1)]->sendActionsForControlEvents(
            kit::ControlEvents::TouchDown);
        host_.driver.advance(1);
        auto& table = *page.form->myTabelView();
        {
            const kit::ScreenInspector inspector(window);
            const auto form = inspector.visibleRect(table);
            const auto button = inspector.visibleRect(*page.form->uploadButton());
            ASSERT_TRUE(form && button) << page.name;
            // A form ending at 500 with the button at 508 passes with a gap of 8; a button at 512
            // fails.
            EXPECT_LE(button->minY() - form->maxY(), kBand) << page.name << ": a blank band above the submit button";
        }
        // Scrolled to the end; then, where the page has one, with the date picker open.
        for (const bool picker : {false, true}) {
            if (picker) {
                if (!page.document) continue;
                // Calls the text field's delegate method directly, which is what opens the picker;
                // no keyboard or tap is needed.
                page.form->textFieldShouldBeginEditing(*page.form->inputTFArray()[static_cast<std::size_t>(page.dateField)]);
                ASSERT_FALSE(page.document->datePicker()->isHidden()) << page.name;
            }
            // The largest offset is read again in each round, because the one found without the
            // picker need not fit once it is open.
            table.setContentOffset(table.maximumContentOffset());
            host_.driver.advance(1);
            const long last = table.numberOfRowsInSection(0) - 1;
            const auto cell = table.cellForRowAtIndexPath({0, last});
            ASSERT_TRUE(cell) << page.name;
            const kit::ScreenInspector inspector(window);
            const auto shown = inspector.visibleRect(*cell);
            ASSERT_TRUE(shown) << page.name;
            // The visible height must equal the full height to within half a point, so a row cut
            // off at either end fails.
            EXPECT_NEAR(shown->size.height, cell->bounds().size.height, 0.5) << page.name << (picker ? " with the picker" : "");
            // The casts give both branches one type; the picker and the button are different
            // classes and the conditional needs a common one.
            const kit::View& below = picker ? static_cast<const kit::View&>(*page.document->datePicker())
                                            : static_cast<const kit::View&>(*page.form->uploadButton());
            const auto limit = inspector.visibleRect(below);
            ASSERT_TRUE(limit) << page.name;
            EXPECT_LE(shown->maxY(), limit->minY()) << page.name << (picker ? " with the picker" : "");
            std::vector<const kit::View*> texts;
            collectTexts(*cell, texts);
            // Without this a row that draws no text would pass, since the loop below would have
            // nothing to check.
            EXPECT_FALSE(texts.empty()) << page.name;
            for (const kit::View* text : texts) {
                const auto check = inspector.checkText(*text);
                ASSERT_TRUE(check);
                EXPECT_EQ(check->drawing, kit::ScreenInspector::Drawing::Whole)
                    << page.name << (picker ? " with the picker: " : ": ") << kit::ScreenInspector::drawnTextOf(*text)->second.text
                    << " " << check->reason;
            }
        }
        if (page.document) page.form->tableViewDidSelectRowAtIndexPath(table, {0, 0});  // closes the picker
        table.setContentOffset({0, 0});
    }
}

TEST_F(ZVArbitrationCheckControllerIntegrationTest, EachUploadCarriesItsFieldsAndTheJpegParts) {
    const auto screen = open();

    fillLicence(*screen->arbitrationView());
    screen->arbitrationView()->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // The wait relies on the button being disabled within the tap itself and enabled again when
    // the upload is over; otherwise the condition would hold at once.
    waitFor([&] { return screen->arbitrationView()->uploadButton()->isEnabled(); });

    const auto other = screen->otherView();
    other->inputTFArray()[0]->setText("2030-01-01");
    other->inputTFArray()[1]->setText("shundajiazheng");
    other->reSetImage(photo_);
    other->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return other->uploadButton()->isEnabled(); });

    const auto identity = screen->identityView();
    identity->inputTFArray()[0]->setText("王建国");
    identity->inputTFArray()[1]->setText("110105197803152310");
    identity->inputTFArray()[2]->setText("shundajiazheng");
    // The two photos have different colours, so that sending them under each other's part name
    // shows up in the check of the pixels.
    identity->reSetImage(photo_, 1);
    identity->reSetImage(checkPhoto(kit::Color::red()), 2);
    identity->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return identity->uploadButton()->isEnabled(); });

    // The sandbox answers an upload only when its type, its fields and its JPEG parts are all there.
    const auto licences = exchangesTo("/api/phone/paperscheck/license");
    const auto identities = exchangesTo("/api/phone/paperscheck/realnameauth");
    ASSERT_EQ(licences.size(), 2u);
    ASSERT_EQ(identities.size(), 1u);
    for (const auto* exchange : {&licences[0], &licences[1], &identities[0]}) {
        EXPECT_EQ(exchange->method, "POST");
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(exchange->contentType.rfind("multipart/form-data; boundary=", 0), 0u) << exchange->contentType;
        EXPECT_EQ(exchange->status, 200);
    }
    // The casts are needed because a braced list in a loop must have one element type and the
    // three pages have three classes.
    for (const auto& page : {std::static_pointer_cast<kit::View>(screen->arbitrationView()),
                             std::static_pointer_cast<kit::View>(other), std::static_pointer_cast<kit::View>(identity)}) {
        // The overlay texts come oldest first, so the last one belongs to the upload just made.
        EXPECT_EQ(zova::test::indicatorTexts(*page).back(), ZVArbitrationCheckController::kUploadedText);
    }

    // What the sandbox kept: each photo under its part, named "<part>.png", typed image/jpeg, a
    // JPEG at full quality (every quantisation step 1) of the picture that was picked.
    struct Expected {
        const char* papersType;
        const char* part;
        kit::Color colour;
    };
    const auto uploads = host_.session.sandbox().server().paperUploads().uploads();
    ASSERT_EQ(uploads.size(), 3u);
    // The outer list follows the order of sending, licence, other document, identity, and the
    // inner one holds the photos of that upload.
    const std::vector<std::vector<Expected>> expected{{{"501", "papersPic", kit::Color::green()}},
                                                      {{"624", "papersPic", kit::Color::green()}},
                                                      {{"110", "positiveImage", kit::Color::green()},
                                                       {"110", "imageWithHand", kit::Color::red()}}};
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        ASSERT_EQ(uploads[i].photos.size(), expected[i].size());
        for (const Expected& e : expected[i]) {
            SCOPED_TRACE(std::string(e.papersType) + " " + e.part);
            EXPECT_EQ(uploads[i].papersType, e.papersType);
            EXPECT_EQ(uploads[i].account, "liuyang");
            // A part that did not arrive makes at() throw, which fails the test.
            const auto& photo = uploads[i].photos.at(e.part);
            EXPECT_EQ(photo.fileName, std::string(e.part) + ".png");
            EXPECT_EQ(photo.contentType, "image/jpeg");
            const std::vector<int> steps = quantisationValues(photo.content);
            // At least one whole table of 64 values must be found, because the check that follows
            // would also hold for an empty list.
            ASSERT_GE(steps.size(), 64u);
            EXPECT_TRUE(std::all_of(steps.begin(), steps.end(), [](int step) { return step == 1; }));
            // The span only looks at the stored bytes, so the list of uploads must stay alive
            // while the picture is decoded.
            const auto decoded = kit::Image::fromData(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(photo.content.data()), photo.content.size()));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->pixelWidth(), 64);
            EXPECT_EQ(decoded->pixelHeight(), 48);
            // The middle of a flat picture stands for the whole. JPEG's colour conversion loses a
            // little, hence 0.02, about five steps of an 8-bit channel.
            const kit::Color centre = decoded->pixel(32, 24);
            EXPECT_NEAR(centre.r, e.colour.r, 0.02);
            EXPECT_NEAR(centre.g, e.colour.g, 0.02);
            EXPECT_NEAR(centre.b, e.colour.b, 0.02);
        }
    }
    EXPECT_EQ(uploads[2].fields.find("number")->second, "110105197803152310");
}

TEST_F(ZVArbitrationCheckControllerIntegrationTest, ALookupFillsTheLicenceAndARefusedUploadKeepsTheInput) {
    const auto screen = open();
    const auto licence = screen->arbitrationView();
    const auto& fields = licence->inputTFArray();
    fields[0]->setText("北京顺达家政服务有限公司");
    // The account is filled in beforehand, so that finding it empty later proves the lookup
    // cleared it.
    fields[6]->setText("shundajiazheng");
    // Editing of the company name is ended before the lookup is asked for, the same order as in
    // the test of the failure texts.
    licence->textFieldDidEndEditing(*fields[0]);
    licence->getContentInput();
    waitFor([&] { return fields[1]->text() == "91110105MA01B3KQ4D"; });
    EXPECT_EQ(fields[2]->text(), "王建国");
    EXPECT_EQ(fields[3]->text(), "2016-05-12");
    EXPECT_EQ(fields[4]->text(), "2036-05-11");
    EXPECT_EQ(fields[6]->text(), "") << "the account is emptied";

    fillLicence(*licence);
    // Makes the server turn the coming upload down, so the form can be checked after a refusal.
    host_.session.sandbox().server().injectFault(sandbox::Fault::Refused);
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // The second tap follows at once, with no turn of the loop between, so it falls while the
    // first upload is still open.
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return licence->uploadButton()->isEnabled(); });
    EXPECT_EQ(exchangesTo("/api/phone/paperscheck/license").size(), 1u) << "a double tap sends once";
    EXPECT_EQ(zova::test::indicatorTexts(*licence).back(), "该账号已停用，请联系管理员");
    // The typed texts and the picked photo must survive, so that the person can try again without
    // filling in the form anew.
    EXPECT_EQ(fields[1]->text(), "91110105MA01B3KQ4D");
    EXPECT_EQ(fields[6]->text(), "shundajiazheng");
    EXPECT_TRUE(licence->hasSelectImg());
}

// One screen goes through the flow twice, first to the end and then broken off. The navigation
// stack tells where it stands: one controller is the check screen alone, two mean the credit
// client has put its page on top.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, TheCreditFlowEndsFinishedOrCancelled) {
    const auto screen = open();
    const auto credit = screen->creditView();
    ASSERT_TRUE(credit);
    const auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        credit->countInputView()->inputTF()->setText("shundajiazheng");
        credit->nextPage();
        waitFor([&] { return credit->getMesResult(); });
        // The identity number comes back masked, with its first three and last four characters
        // left readable.
        EXPECT_EQ(credit->idPutView()->inputTF()->text(), "110***********2310");
        credit->uploadMess();
        waitFor([&] { return navigation->viewControllers().size() == 2; });
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the client's pages need the bar";
        const auto summary = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
        ASSERT_TRUE(summary);
        if (finish) {
            // From the summary the flow goes on to the liveness step, which wants a photo, and
            // from there to the result.
            summary->proceed();
            host_.driver.advance(1);
            const auto liveness = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
            ASSERT_TRUE(liveness && liveness->step() == kit::CreditAuthPage::Step::Liveness);
            kit::ImagePickerMediaInfo info;
            info.originalImage = photo_;
            auto picker = std::make_shared<kit::ImagePickerController>();
            // The photo is handed to the page through the picker's delegate method, with a picker
            // that is not shown, so no camera is involved.
            liveness->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
            host_.driver.advance(1);
            const auto result = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
            ASSERT_TRUE(result && result->step() == kit::CreditAuthPage::Step::Result);
            result->proceed();
            // The request for the mobile check is the sign that the screen has taken up the
            // finished result; by then the certification data must have been sent exactly once.
            waitFor([&] { return !exchangesTo("/api/phone/paperscheck/checkusermobile").empty(); });
            EXPECT_EQ(exchangesTo("/api/phone/paperscheck/supplybodyauthdata").size(), 1u);
            EXPECT_EQ(credit->countInputView()->inputTF()->text(), "") << "a finished certification clears the page";
        } else {
            // Going back from the client's first page counts as a cancel.
            navigation->popViewControllerAnimated(false);
            host_.driver.advance(1);
            EXPECT_EQ(credit->countInputView()->inputTF()->text(), "shundajiazheng") << "a cancel keeps the input";
        }
        host_.driver.advance(1);
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        // Turns the credit view back to its first step, because the next round starts again with
        // the account and nextPage.
        credit->lastPage();
        host_.driver.advance(1);
    }
}

TEST_F(ZVArbitrationCheckControllerIntegrationTest, TheCreditClientPushesNoPageForASignTheServiceRefuses) {
    const auto screen = open();
    const auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    const auto credit = screen->creditView();
    credit->countInputView()->inputTF()->setText("shundajiazheng");
    credit->nextPage();
    waitFor([&] { return credit->getMesResult(); });
    // The operator's parameters, signed by someone else.
    std::vector<kit::Json> results;
    // Calls the client directly with a made-up signature of 64 letters, so the refusal comes from
    // the service and not from the screen's own checks.
    kit::CreditAuthClient::shared().certify(
        "2016051600001234", std::string(64, 'a'), "Yml6X25vPVpWMDEmY2VydF9uYW1lPXg=", screen, kit::Json(),
        [&](const kit::Json& result) { results.push_back(result); });
    waitFor([&] { return !results.empty(); });
    // The callback must run once; a list rather than a single value would show a second call.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0][kit::CreditAuthClient::kResultKey], kit::CreditAuthClient::kFailed);
    EXPECT_EQ(results[0][kit::CreditAuthClient::kErrorKey], "签名校验失败");
    // The stack still holds the check screen alone: the refusal arrives before a page is pushed,
    // and its text appears in an alert as well as in the result.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    const auto alerts = kit::AlertView::visibleAlerts(*host_.window.app.window());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "签名校验失败");
    ASSERT_EQ(exchangesTo("/credit/verify").size(), 1u);
    EXPECT_TRUE(exchangesTo("/credit/verify")[0].secure);
    EXPECT_EQ(exchangesTo("/credit/verify")[0].status, 403);
}

// The text parts of one kept upload: each name once, with its value.
std::map<std::string, std::string> uploadFields(const sandbox::PaperUploadStore::Upload& upload) {
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : upload.fields) {
        // emplace leaves an existing entry alone and returns false for it, so a repeated name is
        // reported and the first value is kept.
        EXPECT_TRUE(fields.emplace(name, value).second) << name << " sent twice";
    }
    return fields;
}

// Every field of the licence and other-documents uploads goes out under its own name with what was
// typed into its own field: the values all differ, so two fields swapped fail.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, EachDocumentFieldReachesTheServerUnderItsOwnName) {
    // Reads back what the sandbox kept and compares whole sets of fields, so a missing, additional
    // or misnamed one fails as well as a wrong value.
    const auto screen = open();
    const auto user = ZVParamModel::sharedParamModel()->user();
    // An empty name would make the later comparison of the real name field mean little.
    ASSERT_FALSE(user->realname.empty());

    const auto licence = screen->arbitrationView();
    auto city = std::make_shared<ZVCityModel>();
    // The city reaches the server by its id, not its name: 52 here must come back as the text "52"
    // in localId.
    city->cityid = 52;
    city->cityname = "杭州";
    ZVCityCateVM::sharedCityCateVM()->setSortedFullCityArray(ZVCityCateVM::CitySections{{city}});
    const std::vector<std::string> typed{"北京顺达家政服务有限公司", "91110105MA01B3KQ4D", "王建国",
                                         "2016-05-12", "2036-05-11", "", "shundajiazheng"};
    for (std::size_t i = 0; i < typed.size(); ++i) licence->inputTFArray()[i]->setText(typed[i]);
    licence->selectCity(0, 0);
    licence->reSetImage(photo_);
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return licence->uploadButton()->isEnabled(); });

    const auto other = screen->otherView();
    other->inputTFArray()[0]->setText("2030-01-01");
    other->inputTFArray()[1]->setText("jiameizhuangshi");
    other->reSetImage(photo_);
    other->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return other->uploadButton()->isEnabled(); });

    const auto uploads = host_.session.sandbox().server().paperUploads().uploads();
    ASSERT_EQ(uploads.size(), 2u);
    // These go with both uploads and are taken from the signed-in user where they describe the
    // sender.
    const std::map<std::string, std::string> common{{"oa", user->username},
                                                    {"realName", user->realname},
                                                    {"xiaoShouUserId", user->userId.value_or("")},
                                                    {"os", "ios"},
                                                    {"isForever", "0"},
                                                    {"picURL", ""}};
    std::map<std::string, std::string> licenceFields{{"papersType", "501"},
                                                     {"corpname", "北京顺达家政服务有限公司"},
                                                     {"number", "91110105MA01B3KQ4D"},
                                                     {"legalperson", "王建国"},
                                                     {"entlicense_effectivebgtime", "2016-05-12"},
                                                     {"entlicense_effectiveendtime", "2036-05-11"},
                                                     {"localId", "52"},
                                                     {"userName", "shundajiazheng"}};
    // Fields this form does not have are still sent, but empty. The start date is the exception:
    // its name must be absent altogether, which comparing the whole maps makes sure of.
    std::map<std::string, std::string> otherFields{{"papersType", "624"},
                                                   {"corpname", ""},
                                                   {"number", ""},
                                                   {"legalperson", ""},
                                                   {"entlicense_effectiveendtime", "2030-01-01"},
                                                   {"localId", ""},
                                                   {"userName", "jiameizhuangshi"}};
    // insert would not replace an entry that is already there, but the names in the two lists do
    // not overlap, so the result is their sum.
    licenceFields.insert(common.begin(), common.end());
    otherFields.insert(common.begin(), common.end());
    EXPECT_EQ(uploadFields(uploads[0]), licenceFields);
    EXPECT_EQ(uploadFields(uploads[1]), otherFields) << "no start date for another document";
}

TEST(ZVArbitrationCheckControllerFacePageTest, TheSwitchKeyGoesByProductLineAndAgency) {
    const struct {
        std::int32_t productLine;
        std::int32_t isAgency;
        kit::Json switches;
        bool face;
    } cases[] = {
        // The yellow-pages line reads "hy_…", every other line "zp_…"; agencies "…_qd", others "…_zx".
        {100001, 0, {{"hy_zx", true}}, true},
        {100001, 0, {{"hy_qd", true}, {"zp_zx", true}}, false},
        {100001, 1, {{"hy_qd", 1}}, true},
        {100001, 1, {{"hy_zx", 1}, {"zp_qd", 1}}, false},
        {100002, 0, {{"zp_zx", "1"}}, true},
        {100002, 0, {{"hy_zx", true}, {"zp_qd", true}}, false},
        {100002, 2, {{"zp_qd", true}}, true},
        {100002, 1, {{"zp_zx", true}, {"hy_qd", true}}, false},
        {100007, 0, {{"zp_zx", 1}}, true},
        // How the value reads.
        {100002, 0, {{"zp_zx", "0"}}, false},
        {100002, 0, {{"zp_zx", false}}, false},
        {100002, 0, {{"zp_zx", 0}}, false},
        {100002, 0, {{"zp_zx", nullptr}}, false},
        {100002, 0, kit::Json::object(), false},
        {100002, 0, kit::Json(), false},
    };
    for (const auto& c : cases) {
        // Prints the case with its switches when a check fails, since the rows have no names.
        SCOPED_TRACE(std::to_string(c.productLine) + "/" + std::to_string(c.isAgency) + " " + c.switches.dump());
        ZVUserModel user;
        user.productLine = c.productLine;
        user.isAgency = c.isAgency;
        user.interfaceCtrl = c.switches;
        EXPECT_EQ(ZVArbitrationCheckController::showsFacePage(&user), c.face);
    }
    // Without a user there is no face page, and the call must put up with the null pointer.
    EXPECT_FALSE(ZVArbitrationCheckController::showsFacePage(nullptr));
}

// What the person reads when a request of the screen goes wrong, and where.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, FailuresShowTheirOwnTexts) {
    const auto screen = open();
    auto& server = host_.session.sandbox().server();
    const auto licence = screen->arbitrationView();
    const auto credit = screen->creditView();
    ASSERT_TRUE(credit);
    // Looks up a company the way a person would: type, end editing, press the button in the
    // company row. The button is enabled again when the answer has been dealt with.
    const auto lookup = [&](const std::string& company) {
        licence->inputTFArray()[0]->setText(company);
        licence->textFieldDidEndEditing(*licence->inputTFArray()[0]);
        licence->companyCell()->inputBtn()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
        waitFor([&] { return licence->inputBtn()->isEnabled(); });
    };
    // Calls the controller's upload directly and so skips the pages of the credit view. The count
    // is taken first, so that the wait is for this request and not for an earlier one.
    const auto bindCheck = [&](const std::string& account, const std::string& name, const std::string& number) {
        const auto before = exchangesTo("/api/phone/paperscheck/checkuserbind").size();
        screen->uploadMessage(*credit, account, name, number);
        waitForAnswer("/api/phone/paperscheck/checkuserbind", before);
        host_.driver.advance(0.5);
    };
    // Gives an empty string when no overlay is shown, so a missing text fails as a plain
    // comparison.
    const auto lastOn = [](const kit::View& view) {
        const auto texts = zova::test::indicatorTexts(view);
        return texts.empty() ? std::string() : texts.back();
    };

    lookup("北京不存在的公司");
    EXPECT_EQ(lastOn(*licence), "未查询到该企业的工商信息");
    // The answer breaks off in the middle, so there is no server text to show and the screen falls
    // back on its own. The fault is spent on one request: the first bind check below, made without
    // setting a new one, gets a proper answer.
    server.injectFault(sandbox::Fault::TruncatedBody);
    lookup("北京顺达家政服务有限公司");
    EXPECT_EQ(lastOn(*licence), ZVArbitrationCheckController::kLookupFailedText);
    EXPECT_EQ(licence->inputTFArray()[1]->text(), "") << "a failed lookup fills nothing";

    fillLicence(*licence);
    server.injectFault(sandbox::Fault::TruncatedBody);
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return licence->uploadButton()->isEnabled(); });
    EXPECT_EQ(lastOn(*licence), ZVArbitrationCheckController::kUploadFailedText);

    // The bind check answering with a text, refusing, and not reached; the client is never asked.
    bindCheck("shundajiazheng", "王建民", "110105197803152310");
    // The name differs from the registered one in its last character, which the server answers
    // with a text of its own. These messages appear on the screen's view, those of the licence on
    // its page.
    EXPECT_EQ(lastOn(*screen->view()), "姓名与身份证号码不一致");
    server.injectFault(sandbox::Fault::Refused);
    bindCheck("shundajiazheng", "王建国", "110105197803152310");
    EXPECT_EQ(lastOn(*screen->view()), "该账号已停用，请联系管理员");
    server.injectFault(sandbox::Fault::TruncatedBody);
    bindCheck("shundajiazheng", "王建国", "110105197803152310");
    EXPECT_EQ(lastOn(*screen->view()), ZVArbitrationCheckController::kNetworkFailedText);
    // After three failed checks the navigation is as it was at the start, with no page pushed and
    // the bar still hidden.
    EXPECT_EQ(screen->navigationController()->viewControllers().size(), 1u);
    EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
}

// Both accounts finish the certification, but only the first still has to bind its mobile and gets
// the notice.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, AFinishedCertificationAsksToBindAnUnverifiedMobile) {
    const auto screen = open();
    const struct {
        const char* account;
        bool notice;
    } cases[] = {{"xinhuabanjia", true}, {"shundajiazheng", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // Overlays may still be on the view, so the number before the call is kept and the test
        // looks for exactly one more, or none.
        const auto before = zova::test::indicatorTexts(*screen->view()).size();
        const auto checks = exchangesTo("/api/phone/paperscheck/checkusermobile").size();
        // Hands the controller a finished result directly, as the credit client would after its
        // last page.
        screen->certificationFinished(kit::Json{{kit::CreditAuthClient::kResultKey, kit::CreditAuthClient::kFinished}},
                                      c.account);
        waitForAnswer("/api/phone/paperscheck/checkusermobile", checks);
        host_.driver.advance(0.5);
        const auto texts = zova::test::indicatorTexts(*screen->view());
        if (c.notice) {
            ASSERT_EQ(texts.size(), before + 1);
            EXPECT_EQ(texts.back(), ZVArbitrationCheckController::kBindMobileText);
        } else {
            EXPECT_EQ(texts.size(), before);
        }
        // Gives the notice time to go away, so that it does not disappear between the two counts
        // of the next round.
        host_.driver.advance(3);
    }
    // The certification data goes out once for each account, whether or not a notice follows.
    EXPECT_EQ(exchangesTo("/api/phone/paperscheck/supplybodyauthdata").size(), 2u);
}

// Leaving the own-bar screen asks first: "取消" stays, "确定" closes the screen.
TEST_F(ZVArbitrationCheckControllerIntegrationTest, LeavingAsksForConfirmation) {
    // Does not use the fixture's open(), because here the screen must be presented by another
    // controller: only then can it be closed, and the presenter tells whether that happened.
    EXPECT_TRUE(host_.session.signIn("liuyang", "Zova@100002"));
    host_.shell->crmLayout = false;
    auto base = std::make_shared<kit::ViewController>();
    host_.show(base, false);
    screen_ = std::make_shared<ZVArbitrationCheckController>();
    base->presentViewController(std::make_shared<kit::NavigationController>(screen_), false);
    host_.driver.advance(1);
    ASSERT_TRUE(screen_->navigationView());

    // Cancelling comes first, since confirming closes the screen and leaves nothing for a second
    // round.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "确定" : "取消");
        screen_->returnBack(nullptr);
        host_.driver.advance(1);
        const auto alerts = kit::AlertView::visibleAlerts(*host_.window.app.window());
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), ZVArbitrationCheckController::kLeaveTitle);
        EXPECT_FALSE(alerts[0]->message());
        ASSERT_EQ(alerts[0]->numberOfButtons(), 2);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), "取消");
        // With two buttons at 0 and 1, one minus the cancel index is the other button, whichever
        // order the alert puts them in.
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1 - alerts[0]->cancelButtonIndex()), "确定");
        EXPECT_TRUE(host_.driver.tap(kit::ViewQuery::withText(confirm ? "确定" : "取消", 0))) << host_.driver.lastError();
        host_.driver.advance(1);
        EXPECT_TRUE(kit::AlertView::visibleAlerts(*host_.window.app.window()).empty());
        // After a cancel the base controller still presents the screen; after a confirmation it
        // presents nothing.
        EXPECT_EQ(static_cast<bool>(base->presentedViewController()), !confirm);
    }
}

}  // namespace

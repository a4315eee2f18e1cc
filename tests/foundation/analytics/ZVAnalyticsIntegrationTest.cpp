/*
 * Sends the recorder's event file over the real request path to a local sandbox server and checks
 * both ends. recordAndSignIn() makes two records, waits until they are in the file, remembers its
 * bytes and then uploads as a sign-in does. The first fixture looks at the exchange and at what
 * becomes of the file after success or failure. The second replaces the endpoint's handler with
 * one that stores the parsed request, so the parts and the decoded records can be compared with
 * what was sent.
 */
#include "foundation/analytics/ZVAnalytics.h"

#include "foundation/analytics/EventLogFile.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "sandbox/LogUploadStore.h"
#include "sandbox/SandboxServer.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The recorder's upload through the request builder and the transport to the sandbox, which
// accepts only the gzip of a JSON array of records.
class ZVAnalyticsIntegrationTest : public ::testing::Test {
protected:
    explicit ZVAnalyticsIntegrationTest(zova::test::SandboxFixture::Options options = {})
        : sandbox_(std::move(options)) {
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
        previousSink_ = kit::Log::setSink([](std::string_view) {});
        // A stored page name opens the recorder's gate; without it the taps would be dropped and
        // there would be no file to upload.
        kit::UserDefaults::standardUserDefaults().setString("page_view_login", ZVAnalytics::kFromPageKey);
    }

    // The test's own reference is released before the shared instance is reset, and the log sink
    // comes back last, so that teardown stays quiet too.
    ~ZVAnalyticsIntegrationTest() override {
        analytics_.reset();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
        kit::Log::setSink(previousSink_);
    }

    std::filesystem::path eventFile() const {
        return kit::Runtime::current().dataFolder().documents() / EventLogFile::kFileName;
    }

    // Records two taps and uploads the file as a sign-in does; returns the bytes sent.
    std::string recordAndSignIn() {
        ZVAnalytics::doEvent("btn_click_login");
        ZVAnalytics::doEvent("btn_click_search");
        analytics_->waitUntilIdle();
        // Read before the upload starts, because a successful one empties the file and the sent
        // bytes could no longer be compared.
        const auto bytes = kit::Files::read(eventFile());
        // EXPECT rather than ASSERT, since a fatal gtest assertion returns without a value and
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(bytes && !bytes->empty());

        ZVAnalytics::startWthReportPolicy(2);
        EXPECT_TRUE(analytics_->isUpLoading());
        // The end of the upload is handled while the environment runs, so the test has to keep it
        // running instead of just waiting for the flag.
        EXPECT_TRUE(sandbox_.env().runUntil([&] { return !analytics_->isUpLoading(); }));
        return bytes.value_or("");
    }

    // Declared before analytics_, so the sandbox is up when the shared recorder is first fetched
    // and outlives the reference to it.
    zova::test::SandboxFixture sandbox_;
    std::shared_ptr<ZVAnalytics> analytics_ = ZVAnalytics::shareInstance();
    kit::Log::Sink previousSink_;
};

TEST_F(ZVAnalyticsIntegrationTest, TheSandboxAcceptsTheEventFile) {
    recordAndSignIn();

    EXPECT_EQ(kit::Files::fileSize(eventFile()), 0u) << "accepted, so the file is emptied";
    const auto exchanges = sandbox_.server().exchanges();
    ASSERT_FALSE(exchanges.empty());
    const auto& upload = exchanges.back();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_TRUE(upload.target.starts_with("/api/phone/log/logupload?token=")) << upload.target;
    EXPECT_TRUE(upload.contentType.starts_with("multipart/form-data")) << upload.contentType;
    EXPECT_EQ(upload.status, 200);
}

// The recorder must treat a response cut short as a failure: the file keeps exactly the bytes that
// were sent, ready for a later attempt.
TEST_F(ZVAnalyticsIntegrationTest, AnUploadThatFailsOnTheWayKeepsTheFile) {
    sandbox_.server().injectFault(sandbox::Fault::TruncatedBody);
    const std::string sent = recordAndSignIn();
    EXPECT_EQ(kit::Files::read(eventFile()), sent);
}

// The same upload taken apart by an endpoint that keeps what it reads with the sandbox's store.
class ZVAnalyticsUploadContentIntegrationTest : public ZVAnalyticsIntegrationTest {
protected:
    struct Received {
        // A multimap, so that a parameter sent twice would show as two entries.
        std::multimap<std::string, std::string> parameters;
        std::vector<std::pair<std::string, sandbox::ApiRequest::File>> files;
    };

    // Made before the server starts, which the server's threads then reach.
    struct Capture {
        std::mutex mutex;
        std::vector<Received> received;
        sandbox::LogUploadStore store;
    };

    // Delegates in order to have the capture ready before the base class is built: the base
    // constructor starts the server, and the route needs the capture by then.
    ZVAnalyticsUploadContentIntegrationTest() : ZVAnalyticsUploadContentIntegrationTest(std::make_shared<Capture>()) {}

    std::shared_ptr<Capture> capture_;

private:
    // The base is initialised before the member, so options() has taken its copy of the pointer by
    // the time capture is moved from.
    explicit ZVAnalyticsUploadContentIntegrationTest(std::shared_ptr<Capture> capture)
        : ZVAnalyticsIntegrationTest(options(capture)), capture_(std::move(capture)) {}

    static zova::test::SandboxFixture::Options options(const std::shared_ptr<Capture>& capture) {
        zova::test::SandboxFixture::Options options;
        options.routes = [capture](sandbox::SandboxServer& server) {
            server.route("POST", "api/phone/log/logupload", [capture](const sandbox::ApiRequest& request) {
                // Requests are handled on the server's threads while the test body reads the same
                // lists.
                std::lock_guard lock(capture->mutex);
                capture->received.push_back({request.parameters, {request.files.begin(), request.files.end()}});
                for (const auto& [name, file] : request.files) {
                    std::string error;
                    // Content the store refuses is answered with ret 1 and the store's message;
                    // the success answer is reached once each file part has been kept.
                    if (!capture->store.keep(request.deviceId, file.content, error)) {
                        return kit::Json{{"ret", 1}, {"msg", error}};
                    }
                }
                return kit::Json{{"ret", 0}, {"data", kit::Json::object()}};
            });
        };
        return options;
    }
};

TEST_F(ZVAnalyticsUploadContentIntegrationTest, CarriesTheRecordsAsTheFilePartUploadLog) {
    const std::string sent = recordAndSignIn();

    std::lock_guard lock(capture_->mutex);
    ASSERT_EQ(capture_->received.size(), 1u);
    const Received& upload = capture_->received[0];
    // The whole map is compared, so an additional form parameter fails the test as much as a
    // missing one.
    EXPECT_EQ(upload.parameters, (std::multimap<std::string, std::string>{{"os", "IOS"}}));
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].first, "uploadLog");
    EXPECT_EQ(upload.files[0].second.fileName, "vim_go.gz");
    EXPECT_EQ(upload.files[0].second.content, sent) << "the file's bytes, unchanged";

    const auto kept = capture_->store.uploads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].deviceId, ZVNetwork::getUUID());
    // The two taps come out of the store decoded and in the order they were made.
    ASSERT_EQ(kept[0].records.size(), 2u);
    EXPECT_EQ(kept[0].records[0]["operateType"], "btn_click_login");
    EXPECT_EQ(kept[0].records[1]["operateType"], "btn_click_search");
    EXPECT_EQ(kept[0].records[1].size(), 16u);
    EXPECT_EQ(kit::Files::fileSize(eventFile()), 0u);
}

}  // namespace

/*
 * Runs real exchanges between URLSession and servers on the loopback address. A test creates a
 * session on the runtime's loop, sends through an HttpClient and runs the loop until the
 * completion arrives, because completions are delivered there. The first part covers requests,
 * headers, cookies, limits, timeouts and error kinds over plain http. The rest covers
 * certificates, redirects from https, sending from many threads, and the sandbox's own https
 * listener.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/URLSession.h"

#include "sandbox/SandboxServer.h"
#include "sandbox/WideBacklog.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/TestRuntime.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using kit::HttpClient;
using kit::Json;
using kit::URLSession;
using Kind = kit::TransportError::Kind;
using zova::test::TestRuntime;

// A plain http server on a free loopback port with the endpoints the tests below need.
class LocalServer {
    // Enough workers for every connection the concurrency test may open at once.
    static constexpr std::size_t kServerThreads = 48;

public:
    LocalServer() {
        server_.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            // The target is returned as it arrived, with its escapes still in place, so a test can
            // compare the exact encoding.
            const Json echo{{"target", request.target},
                            {"userAgent", request.get_header_value("User-Agent")},
                            {"acceptLanguage", request.get_header_value("Accept-Language")},
                            {"cookie", request.get_header_value("Cookie")}};
            response.set_content(echo.dump(), "application/json");
        });
        server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            Json parts = Json::array();
            // The server keeps the parts in a map ordered by name, so the list comes out in name
            // order whatever order they were sent in.
            for (const auto& [name, part] : request.files) {
                parts.push_back({{"name", name},
                                 {"content", part.content},
                                 {"fileName", part.filename},
                                 {"contentType", part.content_type}});
            }
            // For a multipart request the body field stays empty, as the content is already in the
            // parts.
            const Json echo{{"contentType", request.get_header_value("Content-Type")},
                            {"body", request.is_multipart_form_data() ? std::string() : request.body},
                            {"parts", parts}};
            response.set_content(echo.dump(), "application/json");
        });
        server_.Get("/login", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=abc123; Path=/");
            response.set_content("{}", "application/json");
        });
        server_.Get("/status/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            // Sent with every status but meaningful for 302: a client that followed it would end
            // at /echo with a 200.
            response.set_header("Location", "/echo");
            response.set_content("{}", "application/json");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            // The whole body is set at once, so its length of 5000 is announced in the headers.
            response.set_content(std::string(5000, ' '), "application/json");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                // Ends after 50 pieces of 1000 bytes. No length is announced, so a client can
                // notice the excess just by counting what it receives.
                if (offset >= 50000) {
                    sink.done();
                    return true;
                }
                // The temporary string lives until the end of the statement, so its data is still
                // valid while the sink writes it.
                return sink.write(std::string(1000, ' ').data(), 1000);
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // Holds this worker until the server is being destroyed. The condition covers a
            // wake-up without cause and a release that came before the wait began.
            released_.wait(lock, [this] { return release_; });
            response.set_content("{}", "application/json");
        });
        server_.set_tcp_nodelay(true);
        // The server takes ownership of the pool returned here and deletes it when listening ends.
        server_.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
        // Binding picks the port before the thread starts, so url() gives the right address as
        // soon as the constructor is done.
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.widenBacklog();
        // Listening blocks, so it gets its own thread. The constructor then waits until the server
        // is running, so that no test connects too early and stop() finds something to stop.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }

    ~LocalServer() {
        {
            // The flag changes under the lock, so a handler that has just checked it and is about
            // to sleep cannot miss the notification.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        // Waiting handlers are let go before the server stops. A worker still stuck in /slow would
        // keep the listening thread from ending, and the join would hang.
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    sandbox::WideBacklog<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

class URLSessionTest : public ::testing::Test {
protected:
    static URLSession::Configuration plainHttp(std::size_t cap = URLSession::kDefaultMaxReplyBytes) {
        URLSession::Configuration configuration;
        // Plain http is refused by default, and the local server speaks nothing else.
        configuration.allowPlainHttp = true;
        configuration.maxReplyBytes = cap;
        return configuration;
    }

    // Sends with a fresh client and runs the main loop until the one completion has come.
    HttpClient::Reply fetch(const std::function<void(const HttpClient&, HttpClient::Completion)>& send,
                            double timeout = 10) {
        // No session is named, so the client uses the one already in place. The test must have
        // created its session before it calls this.
        HttpClient client;
        client.setTimeoutInterval(kit::seconds(timeout));
        std::optional<HttpClient::Reply> reply;
        int calls = 0;
        send(client, [&](HttpClient::Reply r) {
            ++calls;
            reply = std::move(r);
        });
        // The method returns a value, which rules out a fatal assertion. If no reply comes, the
        // failure is recorded and an empty reply is returned below.
        EXPECT_TRUE(env_.runUntil([&] { return reply.has_value(); }));
        // One more pass over the loop, so that a completion called twice would be counted.
        env_.runUntilIdle();
        EXPECT_EQ(calls, 1);
        return reply.value_or(HttpClient::Reply{});
    }

    HttpClient::Reply get(const std::string& url, const Json& parameters = Json::object(), double timeout = 10) {
        return fetch([&](const HttpClient& client, HttpClient::Completion done) {
            client.GET(url, parameters, std::move(done));
        }, timeout);
    }

    TestRuntime env_{Json{{"app", {{"executable", "zova"}, {"build", "100"}}},
                          {"device", {{"machine", "iPhone7,2"}, {"systemVersion", "9.3"}}}}};
    LocalServer server_;
};

TEST_F(URLSessionTest, GetAppendsTheParametersToAnExistingQueryAfterAnAmpersand) {
    URLSession session(env_.loop(), plainHttp());
    // The query already in the address has to go out untouched, with +, / and = not escaped again.
    // The parameters follow in key order, a before b, and the list gives b[] twice.
    const auto signedReply = get(server_.url("/echo?token=ab+c/d=="), Json{{"b", {1, 2}}, {"a", "x y"}});
    ASSERT_FALSE(signedReply.error) << signedReply.error->description();
    EXPECT_EQ((*signedReply.object)["target"], "/echo?token=ab+c/d==&a=x%20y&b[]=1&b[]=2");

    // Without an existing query the parameters begin with a question mark instead.
    const auto bare = get(server_.url("/echo"), Json{{"k", "v"}});
    EXPECT_EQ((*bare.object)["target"], "/echo?k=v");
}

TEST_F(URLSessionTest, EveryRequestCarriesTheDefaultHeaders) {
    URLSession session(env_.loop(), plainHttp());
    const auto reply = get(server_.url("/echo"));
    ASSERT_TRUE(reply.object);
    EXPECT_EQ((*reply.object)["userAgent"], "zova/100 (iPhone7,2; iOS 9.3; Scale/2.00)");
    // The expected text comes from the client itself, as it can differ from one machine to
    // another.
    EXPECT_EQ((*reply.object)["acceptLanguage"], HttpClient::defaultAcceptLanguage());
}

TEST_F(URLSessionTest, PostSendsAFormEncodedBody) {
    URLSession session(env_.loop(), plainHttp());
    const auto reply = fetch([&](const HttpClient& client, HttpClient::Completion done) {
        client.POST(server_.url("/echo"), Json{{"os", "ios"}, {"latlng", "39.908692_116.397477"}}, std::move(done));
    });
    ASSERT_TRUE(reply.object);
    EXPECT_EQ((*reply.object)["contentType"], "application/x-www-form-urlencoded");
    // The keys are sorted, so latlng comes before os although it was given second.
    EXPECT_EQ((*reply.object)["body"], "latlng=39.908692_116.397477&os=ios");
}

TEST_F(URLSessionTest, MultipartSendsTextPartsThenFileParts) {
    URLSession session(env_.loop(), plainHttp());
    // The length counts 4 + 1 + 4 + 2 + 2 characters. Without it the string would end at the zero
    // byte after jpeg.
    const std::string bytes = std::string("jpeg\0data\r\n--", 13);  // a zero byte and a boundary-like tail
    const auto reply = fetch([&](const HttpClient& client, HttpClient::Completion done) {
        client.POST(server_.url("/echo"), Json{{"user", {{"id", 7}}}},
                    {{"papersPic", bytes, "papersPic.png", "image/jpeg"}}, std::move(done));
    });
    ASSERT_TRUE(reply.object) << reply.error->description();
    // The boundary is generated by the client, so just the beginning of the header can be
    // compared.
    EXPECT_TRUE((*reply.object)["contentType"].get<std::string>().starts_with("multipart/form-data; boundary="))
        << (*reply.object)["contentType"];
    // In a multipart body the nested key appears as user[id] without escapes, and the number 7 as
    // text.
    const Json expected = Json::array({
        {{"name", "papersPic"}, {"content", bytes}, {"fileName", "papersPic.png"}, {"contentType", "image/jpeg"}},
        {{"name", "user[id]"}, {"content", "7"}, {"fileName", ""}, {"contentType", ""}},
    });
    EXPECT_EQ((*reply.object)["parts"], expected);
}

TEST_F(URLSessionTest, CookiesAreSharedByEveryRequestOfTheSession) {
    URLSession session(env_.loop(), plainHttp());
    // Each call to get makes a new client, so a cookie that survives from one to the next must be
    // kept by the session. The empty value here shows that it was not there before the login.
    EXPECT_EQ((*get(server_.url("/echo")).object)["cookie"], "");
    get(server_.url("/login"));
    EXPECT_EQ((*get(server_.url("/echo")).object)["cookie"], "session=abc123");
}

TEST_F(URLSessionTest, StatusesOutside2xxAreTransportErrorsAndRedirectsAreNotFollowed) {
    URLSession session(env_.loop(), plainHttp());
    for (const long status : {302L, 404L, 503L}) {
        const auto reply = get(server_.url("/status/" + std::to_string(status)));
        // The 302 points to /echo, so following it would have given a success and no error.
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->kind, Kind::BadStatus);
        EXPECT_EQ(reply.error->code, status);
    }
}

TEST_F(URLSessionTest, CountsTheRequestsWhoseCompletionHasNotRun) {
    URLSession session(env_.loop(), plainHttp());
    HttpClient client;
    std::optional<std::size_t> countedInCompletion;
    client.GET(server_.url("/echo"), Json::object(), [&](HttpClient::Reply) {
        countedInCompletion = session.requestsInFlight();
    });
    // The loop has not run since the request was sent, so its completion cannot have run either.
    EXPECT_EQ(session.requestsInFlight(), 1u);
    ASSERT_TRUE(env_.runUntil([&] { return countedInCompletion.has_value(); }));
    EXPECT_EQ(countedInCompletion, 1u) << "still counted while its completion runs";
    // The count falls after the completion has returned, not before it is called.
    EXPECT_EQ(session.requestsInFlight(), 0u);
}

TEST_F(URLSessionTest, ARequestEndsAtItsTotalTimeout) {
    URLSession session(env_.loop(), plainHttp());
    // The handler gives no answer while the server lives, so the 0.2 seconds are what ends the
    // request.
    const auto reply = get(server_.url("/slow"), Json::object(), 0.2);
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->kind, Kind::TimedOut);
}

TEST_F(URLSessionTest, RepliesPastTheCapFailWithOrWithoutALength) {
    URLSession session(env_.loop(), plainHttp(1000));
    // The cap is 1000 bytes. The first path announces 5000, and the second sends 50000 without
    // saying so.
    for (const char* path : {"/big", "/big-chunked"}) {
        const auto reply = get(server_.url(path));
        ASSERT_TRUE(reply.error) << path;
        EXPECT_EQ(reply.error->kind, Kind::ReplyTooLarge) << path;
    }
}

TEST_F(URLSessionTest, PlainHttpIsRefusedUnlessAllowed) {
    // The server is up and would answer, so the refusal has to come from the session's default
    // settings.
    URLSession session(env_.loop(), URLSession::Configuration{});
    const auto reply = get(server_.url("/echo"));
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->kind, Kind::InsecureAddress);
}

TEST_F(URLSessionTest, ARequestForHttpsOnlyIsRefusedOverPlainHttpEvenWhereItIsAllowed) {
    URLSession session(env_.loop(), plainHttp());
    std::vector<kit::HttpResult> results;
    // The refused request goes first, and each round waits for its result before the next begins.
    // That fixes which entry of results belongs to which request.
    for (const bool httpsOnly : {true, false}) {
        kit::HttpRequest request;
        request.url = server_.url("/echo");
        request.httpsOnly = httpsOnly;
        session.send(std::move(request), [&](kit::HttpResult result) { results.push_back(std::move(result)); });
        ASSERT_TRUE(env_.runUntil([&] { return results.size() == (httpsOnly ? 1u : 2u); }));
    }
    const auto* refused = std::get_if<kit::TransportError>(&results[0]);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, Kind::InsecureAddress);
    EXPECT_TRUE(std::holds_alternative<kit::HttpResponse>(results[1]));
}

TEST_F(URLSessionTest, ErrorTextsNeverNameTheAddress) {
    URLSession session(env_.loop(), plainHttp());
    const std::string secret = "token=SECRETTOKEN";
    // The two addresses fail in different ways, one while connecting and the other because of its
    // scheme, so two sources of error text are covered.
    for (const std::string& url : {"http://127.0.0.1:1/x?" + secret, "gopher://127.0.0.1/?" + secret}) {
        const auto reply = get(url);
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->description().find("SECRETTOKEN"), std::string::npos);
        EXPECT_EQ(reply.error->description().find("127.0.0.1"), std::string::npos);
    }
    EXPECT_EQ(get("http://127.0.0.1:1/").error->kind, Kind::CannotConnect);
    EXPECT_EQ(get("gopher://127.0.0.1/").error->kind, Kind::InvalidRequest);
}

TEST_F(URLSessionTest, ClosingTheSessionCancelsWhatIsStillRunning) {
    // Declared outside the block because the completion writes to it after the session has gone.
    std::optional<HttpClient::Reply> reply;
    {
        URLSession session(env_.loop(), plainHttp());
        // The handler is still holding this request when the block ends, so the session's
        // destructor meets work in progress.
        HttpClient(session).GET(server_.url("/slow"), Json::object(), [&](HttpClient::Reply r) { reply = std::move(r); });
    }
    // Cancelling still owes the caller its completion, and that is delivered the next time the
    // loop runs.
    env_.runUntilIdle();
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->kind, Kind::Cancelled);
}

// A https server on a free loopback port with a certificate of a test authority, which answers
// every request with a redirect to `location`.
class RedirectingTlsServer {
public:
    RedirectingTlsServer(const zova::test::TestAuthority::Issued& issued, std::string location)
        : server_(issued.certificate.get(), issued.key.get()) {
        server_.Get(".*", [location = std::move(location)](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(location, 302);
        });
        server_.set_keep_alive_max_count(1);  // no idle connection to wait for when stopping
        // Binding comes before the thread starts, so the port is already known when url() is
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~RedirectingTlsServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

class URLSessionTlsNamesTest : public URLSessionTest {
protected:
    // The folder and the authority are built before this body runs. The file has to be in place
    // before a test creates a session that reads it.
    URLSessionTlsNamesTest() { authority_.writeCertificate(authorityFile_.path() / "ca.pem"); }

    URLSession::Configuration trusting(bool allowPlainHttp) const {
        URLSession::Configuration configuration;
        // Names the file with the test authority, so that certificates it issues can be verified.
        configuration.extraAuthorities = authorityFile_.path() / "ca.pem";
        configuration.allowPlainHttp = allowPlainHttp;
        return configuration;
    }

    zova::test::TemporaryFolder authorityFile_;
    zova::test::TestAuthority authority_;
};

// A certificate of a trusted authority is still refused when it names another host than the one
// in the address; the same authority's certificate for the right address is taken.
TEST_F(URLSessionTlsNamesTest, ACertificateForAnotherHostIsRefused) {
    ASSERT_TRUE(authority_.valid());
    // The second name begins with the address as text but is another host, which would catch a
    // comparison of beginnings. The third differs in the last number alone.
    const std::pair<const char*, bool> cases[] = {
        {"DNS:other.example", false},
        {"DNS:127.0.0.1.other.example", false},
        {"IP:127.0.0.2", false},
        {"IP:127.0.0.1", true},
    };
    URLSession session(env_.loop(), trusting(false));
    for (const auto& [names, accepted] : cases) {
        SCOPED_TRACE(names);
        const auto issued = authority_.issue(names);
        ASSERT_TRUE(issued.certificate);
        RedirectingTlsServer server(issued, server_.url("/echo"));
        const auto reply = get(server.url("/x"));
        ASSERT_TRUE(reply.error);
        // Taken: the redirect arrives as a status; refused: no exchange at all.
        EXPECT_EQ(reply.error->kind, accepted ? Kind::BadStatus : Kind::SecureConnectionFailed);
    }
}

// An https address that redirects to http never leads to a plain request, whether or not plain
// http is allowed for addresses given directly.
TEST_F(URLSessionTlsNamesTest, AnHttpsAddressRedirectingToHttpIsRefused) {
    httplib::Server plain;
    // Counted on the server's threads and read by the test's thread, so it has to be atomic.
    std::atomic<int> plainRequests{0};
    plain.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++plainRequests;
        response.set_content("{}", "application/json");
    });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&] { plain.listen_after_bind(); });
    while (!plain.is_running()) std::this_thread::yield();

    const auto issued = authority_.issue("IP:127.0.0.1");
    ASSERT_TRUE(issued.certificate);
    // The redirect leads to a server that is really listening, so a client that followed it would
    // be counted.
    RedirectingTlsServer server(issued, "http://127.0.0.1:" + std::to_string(plainPort) + "/account");
    for (const bool allowPlainHttp : {false, true}) {
        SCOPED_TRACE(allowPlainHttp ? "plain http allowed" : "https only");
        URLSession session(env_.loop(), trusting(allowPlainHttp));
        const auto reply = get(server.url("/account"));
        ASSERT_TRUE(reply.error);
        // The 302 itself must come back as the error. Another kind would mean that the exchange
        // had failed before the redirect arrived.
        EXPECT_EQ(reply.error->kind, Kind::BadStatus);
        EXPECT_EQ(reply.error->code, 302);
    }
    // The server is stopped and its thread joined before the count is read, so no handler can
    // still add to it.
    plain.stop();
    plainThread.join();
    EXPECT_EQ(plainRequests.load(), 0) << "a plain request followed the redirect";
}

using URLSessionConcurrencyTest = URLSessionTest;

TEST_F(URLSessionConcurrencyTest, RequestsFromManyThreadsEachCompleteOnceOnTheMainLoop) {
    URLSession session(env_.loop(), plainHttp());
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10;
    // One slot for each of the 40 requests, made before the threads start so that the vector does
    // not grow under them. The completions are expected on the loop's thread, so plain integers
    // are enough.
    std::vector<int> calls(kThreads * kPerThread, 0);
    // Atomic because a completion in the wrong place would run on some other thread, and that is
    // exactly the case to be counted.
    std::atomic<int> offLoop{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Gives each request its own slot: thread 2 with i = 3 uses 2 * 10 + 3 = 23.
                const int index = t * kPerThread + i;
                // The client is a temporary and gone once GET returns, so the request must not
                // depend on it.
                HttpClient().GET(server_.url("/echo"), Json{{"i", index}}, [&, index](HttpClient::Reply r) {
                    if (!env_.loop().isLoopThread()) ++offLoop;
                    EXPECT_FALSE(r.error);
                    ++calls[index];
                });
            }
        });
    }
    // Sending does not wait for a reply, so the threads can finish before the loop has run.
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(env_.runUntil([&] { return std::all_of(calls.begin(), calls.end(), [](int c) { return c > 0; }); }));
    // The wait above ends when each slot has reached at least 1. This extra pass lets a second
    // completion arrive, and the last check then asks for exactly 1.
    env_.runUntilIdle();
    EXPECT_EQ(offLoop.load(), 0);
    EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](int c) { return c == 1; }));
}

// TLS: the sandbox's https listener, whose certificate is issued by its own test authority.
TEST(URLSessionTlsTest, TrustsTheExtraAuthorityOnTopOfTheSystemOnes) {
    // The test makes no session of its own, so the request goes through the one that comes with
    // the fixture.
    zova::test::SandboxFixture sandbox;
    std::optional<HttpClient::Reply> reply;
    HttpClient().GET(sandbox.server().httpsBase(), Json::object(), [&](HttpClient::Reply r) { reply = std::move(r); });
    ASSERT_TRUE(sandbox.env().runUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(reply->error) << reply->error->description();
    EXPECT_EQ(reply->statusCode, 200);
}

TEST(URLSessionTlsTest, RefusesAServerWhoseAuthorityIsNotTrusted) {
    sandbox::SandboxServer::Options options;
    // The same state folder as in the test above, so the server presents a certificate from the
    // same authority. What changes is the session's trust.
    options.stateFolder = zova::test::SandboxFixture::stateFolder();
    // Started by hand instead of through the fixture, so the test can choose the session. Declared
    // before the session, it also outlives it.
    sandbox::SandboxServer server(std::move(options));
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    TestRuntime env;
    URLSession session(env.loop(), URLSession::Configuration{});  // system authorities only
    std::optional<HttpClient::Reply> reply;
    HttpClient().GET(server.httpsBase(), Json::object(), [&](HttpClient::Reply r) { reply = std::move(r); });
    ASSERT_TRUE(env.runUntil([&] { return reply.has_value(); }));
    ASSERT_TRUE(reply->error);
    // The kind matters: a server that was merely down would also give an error, but not this one.
    EXPECT_EQ(reply->error->kind, Kind::SecureConnectionFailed);
}

}  // namespace

// A server may close a kept-alive connection just as the client sends the next request on it
// (its idle timeout ends at that moment). The session sends such a request once more on a new
// connection, but only when no byte of a reply had come.
#include "platform/net/HttpClient.h"
#include "platform/net/URLSession.h"

#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using kit::HttpClient;
using kit::Json;
using kit::URLSession;
using zova::test::TestRuntime;

// A plain http server that answers the first request of its first connection and keeps the
// connection, then resets that connection as soon as the next request's head arrives. Later
// connections are answered normally. With `partialReply`, it reads the next request whole and
// resets the connection in the middle of its reply instead.
class ResettingServer {
public:
    explicit ResettingServer(bool partialReply) : partialReply_(partialReply) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }

    ~ResettingServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int connections() const { return connections_; }

private:
    void serve() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            const int number = ++connections_;
            if (number == 1) {
                answer(connection, readRequest(connection, true));
                if (partialReply_) {
                    readRequest(connection, true);
                    send(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
                } else {
                    readRequest(connection, false);
                }
                reset(connection);
            } else {
                while (const auto request = readRequest(connection, true)) answer(connection, request);
                ::close(connection);
            }
        }
    }

    // Reads one request's head and, when asked, its body; false when the connection ended first.
    static bool readRequest(int connection, bool withBody) {
        std::string text;
        char buffer[65536];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        for (;;) {
            if (headEnd == std::string::npos && (headEnd = text.find("\r\n\r\n")) != std::string::npos) {
                headEnd += 4;
                if (!withBody) return true;
                const auto length = text.find("Content-Length: ");
                wanted = length != std::string::npos && length < headEnd ? std::stoul(text.substr(length + 16)) : 0;
            }
            if (headEnd != std::string::npos && text.size() >= headEnd + wanted) return true;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void answer(int connection, bool requested) const {
        if (!requested) return;
        const std::string body = "{\"connection\":" + std::to_string(connections_.load()) + "}";
        send(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    static void send(int connection, const std::string& text) { ::send(connection, text.data(), text.size(), MSG_NOSIGNAL); }

    // Closes with a reset rather than an orderly end, as a server does that drops what it has not read.
    static void reset(int connection) {
        const linger option{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &option, sizeof option);
        ::close(connection);
    }

    const bool partialReply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

class URLSessionKeptConnectionTest : public ::testing::Test {
protected:
    HttpClient::Reply send(const std::function<void(const HttpClient&, HttpClient::Completion)>& start) {
        HttpClient client;
        std::optional<HttpClient::Reply> reply;
        start(client, [&](HttpClient::Reply r) { reply = std::move(r); });
        EXPECT_TRUE(env_.runUntil([&] { return reply.has_value(); }));
        return reply.value_or(HttpClient::Reply{});
    }

    // A first request that leaves its connection open, then a form post large enough to be still
    // on its way when the server resets the connection.
    HttpClient::Reply postAfterAKeptConnection(const ResettingServer& server) {
        const auto first = send([&](const HttpClient& client, HttpClient::Completion done) {
            client.GET(server.url("/first"), Json::object(), std::move(done));
        });
        EXPECT_FALSE(first.error);
        return send([&](const HttpClient& client, HttpClient::Completion done) {
            client.POST(server.url("/second"), Json{{"text", std::string(8u << 20, 'x')}}, std::move(done));
        });
    }

    static URLSession::Configuration plainHttp() {
        URLSession::Configuration configuration;
        configuration.allowPlainHttp = true;
        return configuration;
    }

    TestRuntime env_;
};

TEST_F(URLSessionKeptConnectionTest, ARequestCutOffBeforeAnyReplyGoesOutAgainOnANewConnection) {
    const ResettingServer server(false);
    URLSession session(env_.loop(), plainHttp());
    const auto reply = postAfterAKeptConnection(server);
    ASSERT_FALSE(reply.error) << reply.error->description();
    ASSERT_TRUE(reply.object);
    EXPECT_EQ((*reply.object)["connection"], 2);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(URLSessionKeptConnectionTest, ARequestCutOffAfterPartOfItsReplyIsNotSentAgain) {
    const ResettingServer server(true);
    URLSession session(env_.loop(), plainHttp());
    const auto reply = postAfterAKeptConnection(server);
    EXPECT_TRUE(reply.error);
    EXPECT_EQ(server.connections(), 1);
}

}  // namespace

// libFuzzer harness for the sandbox's reading of requests: each input is the raw bytes of one
// HTTP request (request line, headers, a url-encoded or multipart body), parsed by the server
// library as it would parse them off a socket and then read into an ApiRequest, with the token
// taken from the raw query.

#include "sandbox/RequestFields.h"
#include "sandbox/RequestTokenVerifier.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A connection whose peer sends the input and then closes; what the server answers is dropped.
class InputStream final : public httplib::Stream {
public:
    explicit InputStream(std::string_view input) : input_(input) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, input_.size());
        std::copy_n(input_.data(), n, ptr);
        input_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 18080;
    }
    socket_t socket() const override { return -1; }

private:
    std::string_view input_;
};

class Server final : public httplib::Server {
public:
    Server() {
        const auto handler = [](const httplib::Request& request, httplib::Response& response) {
            sandbox::ApiRequest api;
            api.method = request.method;
            const std::string_view target = request.target;
            const auto queryStart = target.find('?');
            api.path = sandbox::RequestFields::normalisedPath(target.substr(0, queryStart));
            if (queryStart != std::string_view::npos) {
                (void)sandbox::RequestTokenVerifier::tokenOfQuery(target.substr(queryStart + 1));
            }
            sandbox::RequestFields::read(request, api);
            response.set_content("{}", "application/json");
        };
        Get(".*", handler);
        Post(".*", handler);
    }

    void serve(std::string_view input) {
        InputStream stream(input);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    server.serve(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sandbox {

// A page of one of the sandbox's web services (the pages that the client's web screens show).
// Pages are plain http exchanges: no RequestToken, no envelope.
struct WebPageRequest {
    std::string path;                   // without the leading "/" and with "//" folded
    std::vector<std::string> captures;  // the groups of the page's pattern, in order
    std::multimap<std::string, std::string> parameters;  // the query, decoded
    bool secure = false;
};

struct WebPage {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

// Called on the server's worker threads, possibly several at once.
using WebPageHandler = std::function<WebPage(const WebPageRequest& request)>;

}  // namespace sandbox

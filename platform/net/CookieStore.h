#pragma once

#include <curl/curl.h>

namespace kit {

// The cookies of a URL session: kept in memory for the session's life, shared by every request
// the session sends, never written to disk. Like the transfers that use it, it lives on the
// session's network thread and is touched from no other.
class CookieStore {
public:
    CookieStore();
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // Makes the transfer send the stored cookies that match its address and keep the ones its
    // reply sets.
    void attach(CURL* transfer) const;

private:
    CURLSH* share_;
};

}  // namespace kit

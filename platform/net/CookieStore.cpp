#include "platform/net/CookieStore.h"

namespace kit {

CookieStore::CookieStore() : share_(curl_share_init()) {
    if (share_) curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieStore::~CookieStore() {
    if (share_) curl_share_cleanup(share_);
}

void CookieStore::attach(CURL* transfer) const {
    // An empty file name switches the cookie engine on without reading any file.
    curl_easy_setopt(transfer, CURLOPT_COOKIEFILE, "");
    if (share_) curl_easy_setopt(transfer, CURLOPT_SHARE, share_);
}

}  // namespace kit

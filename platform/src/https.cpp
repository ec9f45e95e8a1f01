#include "platform/src/https.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>

namespace pool_platform::https {
namespace {

// Worker threads ("stats", "ws") may be inside a TLS call when the program
// exits; OpenSSL's own exit-time clean-up would pull its tables out from under
// them. The first initialisation decides, so it runs before main.
const bool OPENSSL_KEPT = [] {
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
}();

struct Reply {
    std::size_t got = 0;
    std::size_t cap = 0;
    bool capped = false;
};

std::size_t on_data(char*, std::size_t size, std::size_t n, void* user) {
    auto* r = static_cast<Reply*>(user);
    const std::size_t len = size * n;
    r->got += len;
    if (r->got >= r->cap) {
        r->capped = true;
        return 0; // stop reading; only the status matters
    }
    return len;
}

struct Easy {
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Easy() {
        curl_slist_free_all(headers);
        if (h) curl_easy_cleanup(h);
    }
};

} // namespace

pool_core::Result<int> post(const Post& p) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Easy e;
    if (!e.h) return pool_core::err("curl: no handle");
    for (const std::string& h : p.headers) e.headers = curl_slist_append(e.headers, h.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    e.headers = curl_slist_append(e.headers, "Expect:");

    Reply reply{0, p.reply_cap, false};
    char why[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e.h, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, p.connect_ms);
    curl_easy_setopt(e.h, CURLOPT_TIMEOUT_MS, p.connect_ms + p.transfer_ms);
    curl_easy_setopt(e.h, CURLOPT_POST, 1L);
    curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, p.body.data());
    curl_easy_setopt(e.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.body.size()));
    curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(e.h, CURLOPT_ERRORBUFFER, why);
    curl_blob ca{};
    if (!p.ca_pem.empty()) {
        ca.data = const_cast<char*>(p.ca_pem.data());
        ca.len = p.ca_pem.size();
        ca.flags = CURL_BLOB_COPY;
        curl_easy_setopt(e.h, CURLOPT_CAINFO_BLOB, &ca);
    }

    const CURLcode rc = curl_easy_perform(e.h);
    long code = 0;
    curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &code);
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && reply.capped && code > 0)) {
        std::string text = why[0] ? why : curl_easy_strerror(rc);
        return pool_core::err(std::move(text));
    }
    if (code <= 0 || code > 65535) return pool_core::err("no status in the reply");
    return static_cast<int>(code);
}

} // namespace pool_platform::https

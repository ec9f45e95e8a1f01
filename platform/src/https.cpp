#include "platform/src/https.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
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
    std::string head; // the start of the reply, for a reply that makes no sense
};

constexpr std::size_t HEAD_KEEP = 80;

std::size_t on_head(char* data, std::size_t size, std::size_t n, void* user) {
    auto* r = static_cast<Reply*>(user);
    const std::size_t len = size * n;
    if (r->head.size() < HEAD_KEEP) r->head.append(data, std::min(len, HEAD_KEEP - r->head.size()));
    return len;
}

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

// The step a failed transfer stopped at: from the code where it names one,
// else from how far the exchange had come.
Step step_of(CURLcode rc, CURL* h, std::size_t body) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: return Step::Resolve;
    case CURLE_COULDNT_CONNECT: return Step::Connect;
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE: return Step::Tls;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return Step::Handshake;
    case CURLE_SEND_ERROR: return Step::Write;
    case CURLE_RECV_ERROR: return Step::Read;
    default: break;
    }
    curl_off_t connected = 0, secured = 0, sent = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &secured);
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &sent);
    if (connected == 0) return Step::Connect;
    if (secured == 0) return Step::Handshake;
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return static_cast<std::size_t>(sent) < body ? Step::Write : Step::Read;
    return Step::Reply;
}

} // namespace

Outcome post(const Post& p) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Easy e;
    if (!e.h) return {0, Failure{Step::Tls, "no curl handle"}};
    for (const std::string& h : p.headers) e.headers = curl_slist_append(e.headers, h.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    e.headers = curl_slist_append(e.headers, "Expect:");

    Reply reply{0, p.reply_cap, false, {}};
    char why[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e.h, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, p.connect_ms);
    // Sockets are non-blocking inside curl: a stall of every byte for the
    // limit is what a read or write time-out is on a blocking socket.
    curl_easy_setopt(e.h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e.h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (p.stall_ms + 999) / 1000));
    curl_easy_setopt(e.h, CURLOPT_POST, 1L);
    curl_easy_setopt(e.h, CURLOPT_POSTFIELDS, p.body.data());
    curl_easy_setopt(e.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.body.size()));
    curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(e.h, CURLOPT_HEADERFUNCTION, on_head);
    curl_easy_setopt(e.h, CURLOPT_HEADERDATA, &reply);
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
    // A reply cut short after its status still counts.
    const bool cut = (rc == CURLE_WRITE_ERROR && reply.capped) || rc == CURLE_PARTIAL_FILE;
    if (rc != CURLE_OK && !(cut && code > 0)) {
        const Step step = step_of(rc, e.h, p.body.size());
        if (step == Step::Reply) return {0, Failure{step, reply.head}};
        return {0, Failure{step, why[0] ? why : curl_easy_strerror(rc)}};
    }
    if (code <= 0 || code > 65535) return {0, Failure{Step::Reply, reply.head}};
    return {static_cast<int>(code), std::nullopt};
}

} // namespace pool_platform::https

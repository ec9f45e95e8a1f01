#include "platform/src/https.h"

#include "platform/src/thread.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <variant>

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

std::atomic<Resolver> RESOLVER{nullptr};

// The look-up runs on a thread of its own so that it keeps to the budget; one
// that outlasts it finishes there and is dropped.
struct Lookup {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    int rc = 0;
    int err = 0;
    addrinfo* list = nullptr;
    ~Lookup() {
        if (list) freeaddrinfo(list);
    }
};

// One look-up at a time: a resolver that never answers keeps its thread, and
// this slot, so later posts wait on it rather than pile up threads of their own.
struct Slot {
    std::mutex mu;
    std::condition_variable cv;
    bool busy = false;
};

Slot& slot() {
    static Slot* s = new Slot; // never destroyed: a look-up may outlive main
    return *s;
}

// The numeric form of the host's first address, or why there is none.
std::variant<std::string, Failure> first_address(const std::string& host, const std::string& port,
                                                 std::chrono::milliseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    const auto late = [&](const char* what) {
        return Failure{Step::Resolve, what + std::to_string(budget.count()) + " ms"};
    };
    Slot& s = slot();
    {
        std::unique_lock lock(s.mu);
        if (!s.cv.wait_until(lock, until, [&] { return !s.busy; }))
            return late("an earlier look-up was still running after ");
        s.busy = true;
    }
    auto l = std::make_shared<Lookup>();
    Resolver resolve = RESOLVER.load();
    if (!resolve) resolve = getaddrinfo;
    auto t = thread::spawn("lookup", [l, host, port, resolve] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const int rc = resolve(host.c_str(), port.c_str(), &hints, &list);
        const int err = errno;
        // The slot is free before the answer is out: a post that had it in
        // time never leaves the next one waiting.
        {
            Slot& s = slot();
            std::lock_guard lock(s.mu);
            s.busy = false;
            s.cv.notify_all();
        }
        std::lock_guard lock(l->mu);
        l->rc = rc;
        l->err = err;
        l->list = list;
        l->done = true;
        l->cv.notify_all();
    });
    if (!t) {
        std::lock_guard lock(s.mu);
        s.busy = false;
        s.cv.notify_all();
        return Failure{Step::Resolve, t.error()};
    }
    t->detach();
    std::unique_lock lock(l->mu);
    if (!l->cv.wait_until(lock, until, [&] { return l->done; }))
        return late("the look-up took longer than ");
    if (l->rc != 0)
        return Failure{Step::Resolve,
                       l->rc == EAI_SYSTEM ? std::strerror(l->err) : gai_strerror(l->rc)};
    if (!l->list) return Failure{Step::NotFound, {}};
    // An address that has no numeric form was found all the same: not "no address".
    char name[NI_MAXHOST] = {};
    if (const int rc = getnameinfo(l->list->ai_addr, l->list->ai_addrlen, name, sizeof name,
                                   nullptr, 0, NI_NUMERICHOST);
        rc != 0)
        return Failure{Step::Resolve, rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc)};
    if (l->list->ai_family != AF_INET6) return std::string(name);
    std::string bracketed = "[";
    bracketed += name;
    bracketed += ']';
    return bracketed;
}

bool inet_addr_literal(const std::string& host) {
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

struct Url {
    std::string scheme, host, port;
};

std::optional<Url> parse(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Url> out;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        out = Url{scheme, host, port};
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return out;
}

} // namespace

void set_resolver(Resolver r) {
    RESOLVER.store(r);
}

Outcome post(const Post& p) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Easy e;
    if (!e.h) return {0, Failure{Step::Tls, "no curl handle"}};
    for (const std::string& h : p.headers) e.headers = curl_slist_append(e.headers, h.c_str());
    // No "Expect: 100-continue" round trip for larger bodies.
    e.headers = curl_slist_append(e.headers, "Expect:");

    // The host is looked up here, not by curl: the system's reason for a
    // failed look-up is kept, and only the first address is tried.
    long connect_ms = p.connect_ms;
    curl_slist* pinned = nullptr;
    struct Pinned {
        curl_slist*& list;
        ~Pinned() { curl_slist_free_all(list); }
    } pinned_hold{pinned};
    if (const std::optional<Url> u = parse(p.url); u && u->scheme == "https") {
        const bool literal = u->host.starts_with('[') || inet_addr_literal(u->host);
        if (!literal) {
            const auto start = std::chrono::steady_clock::now();
            auto addr = first_address(u->host, u->port, std::chrono::milliseconds(connect_ms));
            if (auto* f = std::get_if<Failure>(&addr)) return {0, std::move(*f)};
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            connect_ms = std::max(1L, connect_ms - static_cast<long>(spent.count()));
            pinned = curl_slist_append(
                nullptr, (u->host + ":" + u->port + ":" + std::get<std::string>(addr)).c_str());
        }
    }

    Reply reply{0, p.reply_cap, false, {}};
    char why[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e.h, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e.h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    if (pinned) curl_easy_setopt(e.h, CURLOPT_RESOLVE, pinned);
    curl_easy_setopt(e.h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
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

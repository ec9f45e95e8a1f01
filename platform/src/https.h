#pragma once
// One HTTPS POST over libcurl, as HTTP/1.1: the reply's status code or the
// step that failed. Certificates and host names are always checked; plain
// http is refused.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct addrinfo;

namespace pool_platform::https {

struct Post {
    std::string url; // https only
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    // The host's look-up and the connection together.
    long connect_ms = 5000;
    long stall_ms = 10000;         // a read or a write that moves no byte for this long fails
    std::size_t reply_cap = 65536; // reading stops here; the status is already known
    std::string ca_pem;            // empty: the system's trusted roots (tests trust their own CA)
};

// Where an exchange broke off. The host is looked up here, and only its first
// address is tried; NotFound: the look-up succeeded with no address. One
// look-up runs at a time: a post that finds another still running waits for
// it within its own connect budget, and fails at Resolve when that runs out.
enum class Step { Resolve, NotFound, Connect, Tls, Handshake, Write, Read, Reply };

struct Failure {
    Step step;
    std::string why; // the library's reason; for Reply, the start of what came back
};

struct Outcome {
    int status = 0; // the reply's HTTP status when there is no failure
    std::optional<Failure> failure;
};

Outcome post(const Post& p);

// The host look-up, in the shape of getaddrinfo; its lists are freed with
// freeaddrinfo. Tests put their own in the system's place; nullptr restores it.
using Resolver = int (*)(const char* host, const char* port, const ::addrinfo* hints,
                         ::addrinfo** out);
void set_resolver(Resolver r);

} // namespace pool_platform::https

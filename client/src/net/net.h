#pragma once
// The server link: one "ws" thread per connection, talking to the UI thread only
// through two unbounded channels.

#include "core/src/proto.h"
#include "core/src/proto_out.h"
#include "core/src/result.h"
#include "platform/src/chan.h"
#include "platform/src/ws.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace pool_client::net {

// The link's channel ends.
using pool_platform::chan::Receiver;
using pool_platform::chan::Recv;
using pool_platform::chan::Sender;

// ---- events ----

struct Msg {
    std::unique_ptr<pool_core::proto::ToClient> msg;
};
struct Down {
    std::string reason;
};
// Server messages in arrival order, then exactly one Down.
using NetEvent = std::variant<Msg, Down>;

// ---- the link ----

struct Link {
    Sender<pool_core::proto::ToServer> out;
    Receiver<NetEvent> events;

    // Starts the "ws" thread and returns at once; queues nothing. The options are
    // the transport's defaults except in tests.
    static Link connect(std::string address, pool_platform::ws::Options options = {});

    // Queues the message; never blocks.
    void send(pool_core::proto::ToServer msg);

    // The next event, if any; never blocks.
    std::optional<NetEvent> poll() { return events.try_recv(); }
};

// How an address reads, or the reason it cannot be used.
pool_core::Result<pool_platform::ws::Target> parse_address(std::string_view address);

// The thread body: one run from opening to the single Down.
void run(std::string address, Receiver<pool_core::proto::ToServer> rx, Sender<NetEvent> tx,
         pool_platform::ws::Options options = {});

} // namespace pool_client::net

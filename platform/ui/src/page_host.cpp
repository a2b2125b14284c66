#include "ui/page_host.hpp"

#include <utility>

namespace ui {

namespace {

// The channel exists before the runtime (the runtime sends through it), so it starts with a forwarding sink.
class ForwardTransport final : public Transport {
public:
    void send(std::string message) override { channel->send(std::move(message)); }
    PageChannel* channel = nullptr;
};

struct Owned {
    ForwardTransport transport;
    Runtime runtime;
    Owned(Node (*root)(), Dispatcher& dispatcher) : runtime(root, dispatcher, transport) {}
};

}  // namespace

base::Result<std::unique_ptr<PageHost>> PageHost::start(Node (*root)(), Dispatcher& dispatcher) {
    auto owned = std::make_shared<Owned>(root, dispatcher);
    std::weak_ptr<Owned> weak = owned;
    // Jobs reach the runtime only while it lives; the server threads never touch it.
    PageChannel::Callbacks callbacks{[weak, &dispatcher] {
                                         dispatcher.post([weak] {
                                             if (auto live = weak.lock())
                                                 live->runtime.page_connected();
                                         });
                                     },
                                     [weak, &dispatcher](std::string body) {
                                         dispatcher.post([weak, body = std::move(body)] {
                                             if (auto live = weak.lock())
                                                 live->runtime.receive(body);
                                         });
                                     }};
    auto channel = TRY(PageChannel::start(std::move(callbacks)));
    owned->transport.channel = channel.get();
    std::unique_ptr<PageHost> host(new PageHost());
    host->channel_ = std::move(channel);
    host->runtime_ = std::shared_ptr<Runtime>(owned, &owned->runtime);
    return host;
}

PageHost::~PageHost() {
    // The server stops first, so nothing posts for a runtime that is going away.
    channel_.reset();
    runtime_.reset();
}

}  // namespace ui

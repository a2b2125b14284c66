#include "ui/page_host.hpp"

#include <chrono>
#include <utility>

namespace ui {

namespace {

// A frame at 60 Hz: a batch waits at most that long for quick work, which a page hardly sees.
constexpr std::chrono::milliseconds kLongestHold{16};

// The runtime exists before the transport that calls into it, so it sends through a forwarding sink.
class ForwardTransport final : public Transport {
public:
    void send(std::string message) override { transport->send(std::move(message)); }
    PageTransport* transport = nullptr;
};

struct Owned {
    ForwardTransport transport;
    Runtime runtime;
    Owned(Node (*root)(), Dispatcher& dispatcher) : runtime(root, dispatcher, transport) {
        runtime.hold_batches_for_work(kLongestHold);
    }
};

}  // namespace

base::Result<std::unique_ptr<PageHost>> PageHost::start(Node (*root)(), Dispatcher& dispatcher,
                                                        const PageTransport::Open& open) {
    auto owned = std::make_shared<Owned>(root, dispatcher);
    std::weak_ptr<Owned> weak = owned;
    // Jobs reach the runtime only while it lives; the transport's threads never touch it.
    PageTransport::Callbacks callbacks{[weak, &dispatcher](bool new_load) {
                                           dispatcher.post([weak, new_load] {
                                               if (auto live = weak.lock())
                                                   live->runtime.page_connected(new_load);
                                           });
                                       },
                                       [weak, &dispatcher](std::string body) {
                                           dispatcher.post([weak, body = std::move(body)] {
                                               if (auto live = weak.lock())
                                                   live->runtime.receive(body);
                                           });
                                       },
                                       [weak, &dispatcher](std::string why) {
                                           dispatcher.post([weak, why = std::move(why)] {
                                               if (auto live = weak.lock())
                                                   live->runtime.page_refused(why);
                                           });
                                       }};
    auto transport = TRY(open(std::move(callbacks)));
    owned->transport.transport = transport.get();
    std::unique_ptr<PageHost> host(new PageHost());
    host->transport_ = std::move(transport);
    host->runtime_ = std::shared_ptr<Runtime>(owned, &owned->runtime);
    return host;
}

PageHost::~PageHost() {
    // The transport stops first, so nothing posts for a runtime that is going away.
    transport_.reset();
    runtime_.reset();
}

}  // namespace ui

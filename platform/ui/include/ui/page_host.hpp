#pragma once

#include <memory>

#include "base/result.hpp"
#include "ui/page_transport.hpp"
#include "ui/runtime.hpp"

namespace ui {

// A runtime behind a page transport, driven by a dispatcher the embedder provides: the headless host passes its
// EventLoop and the HTTP page channel, the desktop window a dispatcher over its toolkit's main loop and the web
// view's transport. Create, use and destroy it on the UI thread (the thread the dispatcher runs jobs on).
class PageHost {
public:
    [[nodiscard]] static base::Result<std::unique_ptr<PageHost>> start(Node (*root)(), Dispatcher& dispatcher,
                                                                       const PageTransport::Open& open);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // Set the root context, error handler and initial path before the page connects.
    Runtime& runtime() { return *runtime_; }

private:
    PageHost() = default;
    std::shared_ptr<Runtime> runtime_;
    std::unique_ptr<PageTransport> transport_;
};

}  // namespace ui

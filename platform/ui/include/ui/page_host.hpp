#pragma once

#include <memory>
#include <string>

#include "base/result.hpp"
#include "ui/page_channel.hpp"
#include "ui/runtime.hpp"

namespace ui {

// A runtime behind a page channel, driven by a dispatcher the embedder provides: the headless host passes its
// EventLoop, the desktop window a dispatcher over its toolkit's main loop. Create, use and destroy it on the
// UI thread (the thread the dispatcher runs jobs on).
class PageHost {
public:
    [[nodiscard]] static base::Result<std::unique_ptr<PageHost>> start(Node (*root)(), Dispatcher& dispatcher);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // Set the root context, error handler and initial path before the page connects.
    Runtime& runtime() { return *runtime_; }
    [[nodiscard]] std::string url() const { return channel_->url(); }

private:
    PageHost() = default;
    std::shared_ptr<Runtime> runtime_;
    std::unique_ptr<PageChannel> channel_;
};

}  // namespace ui

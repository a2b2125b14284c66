#pragma once

#include <memory>
#include <string>

#include "base/result.hpp"
#include "ui/event_loop.hpp"
#include "ui/page_channel.hpp"
#include "ui/page_host.hpp"

namespace ui {

// Components behind the loopback HTTP page channel on a UI-thread loop of our own: what the browser tests and the
// benchmark open in Chromium. run() blocks the calling thread, which becomes the UI thread.
class HeadlessHost {
public:
    [[nodiscard]] static base::Result<std::unique_ptr<HeadlessHost>> start(Node (*root)());

    Runtime& runtime() { return page_->runtime(); }
    [[nodiscard]] std::string url() const { return channel_->url(); }
    EventLoop& loop() { return loop_; }
    void run() { loop_.run(); }
    void quit() { loop_.quit(); }

private:
    HeadlessHost() = default;
    EventLoop loop_;
    std::unique_ptr<PageHost> page_;
    PageChannel* channel_ = nullptr;  // owned by page_
};

}  // namespace ui

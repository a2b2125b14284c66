#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "ui/runtime.hpp"

namespace ui {

// The UI-thread loop of the headless host: runs posted jobs in order on the thread that calls run().
class EventLoop final : public Dispatcher {
public:
    void post(std::function<void()> job) override;
    void post_after(std::chrono::milliseconds delay, std::function<void()> job) override;
    // Runs jobs until quit(); returns at once when quit() came first.
    void run();
    // Ends run() after the job that runs now; callable from any thread.
    void quit();

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers_;
    bool quitting_ = false;
};

}  // namespace ui

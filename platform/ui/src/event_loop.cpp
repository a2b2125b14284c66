/*
 * Runs jobs one at a time on the thread that calls run(), while post(), post_after() and quit()
 * change the shared state under one mutex and wake the loop. A timer becomes an ordinary job once
 * it falls due, so it queues behind the jobs already waiting.
 */
#include "ui/event_loop.hpp"

namespace ui {

void EventLoop::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void EventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        timers_.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
    }
    wake_.notify_one();
}

void EventLoop::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                // Timers that are due join the jobs, in the order they fall due.
                const auto now = std::chrono::steady_clock::now();
                while (!timers_.empty() && timers_.begin()->first <= now) {
                    jobs_.push_back(std::move(timers_.begin()->second));
                    timers_.erase(timers_.begin());
                }
                if (quitting_ || !jobs_.empty())
                    break;
                if (timers_.empty())
                    wake_.wait(lock);
                else
                    wake_.wait_until(lock, timers_.begin()->first);
            }
            // Quitting wins over queued work: jobs still waiting are not run.
            if (quitting_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released by now, so a job can itself post or quit without deadlocking.
        job();
    }
}

void EventLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_all();
}

}  // namespace ui

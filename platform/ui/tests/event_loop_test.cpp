// The headless host's UI-thread loop: jobs in the order posted, timers in the order they fall due.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ui/event_loop.hpp"

using namespace std::chrono_literals;

TEST(EventLoop, runs_posted_jobs_at_once_and_timers_when_due) {
    ui::EventLoop loop;
    std::string ran;
    std::thread other;
    // Never due: a job posted from another thread must wake the loop that waits for it.
    loop.post_after(10min, [&] { ran += "never "; });
    loop.post_after(20ms, [&] {
        ran += "later ";
        other = std::thread([&] {
            loop.post([&] {
                ran += "posted ";
                loop.quit();
            });
        });
    });
    loop.post_after(10ms, [&] { ran += "soon "; });
    loop.post([&] { ran += "now "; });
    loop.run();
    other.join();
    EXPECT_EQ(ran, "now soon later posted ");
}

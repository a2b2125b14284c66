#pragma once

#include <chrono>
#include <functional>

namespace shell {

// Queues `work` to run on the thread that runs GTK's main loop; callable from any thread. Work queued before the
// loop runs waits for it.
void post_to_main_loop(std::function<void()> work);

// Queues `work` to run on that thread once `delay` has passed.
void post_to_main_loop_after(std::chrono::milliseconds delay, std::function<void()> work);

// Runs GTK's main loop for a moment, handling what is pending (tests and start-up queries).
void run_pending_main_loop_work();

}  // namespace shell

// Blocking work (SQLite, HTTP, files) runs here; results travel back to the UI thread by post.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime_impl.hpp"
#include "ui/detail/reactive.hpp"
#include "ui/runtime.hpp"

namespace ui::detail {

namespace {

class WorkerPool final : public Workers {
public:
    explicit WorkerPool(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~WorkerPool() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_)
            thread.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void run_in_pool(std::function<void()> job) {
    current_runtime().workers().submit(std::move(job));
}

}  // namespace ui::detail

namespace ui {

Workers& shared_workers() {
    static detail::WorkerPool pool(4);
    return pool;
}

}  // namespace ui

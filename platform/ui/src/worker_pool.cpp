// Blocking work (SQLite, files; HTTP on a pool of its own) runs here; results travel back to the UI thread by post.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime_impl.hpp"
#include "ui/detail/reactive.hpp"
#include "ui/runtime.hpp"
#include "ui/task.hpp"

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

    void wait_idle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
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
                ++busy_;
            }
            job();
            job = nullptr;
            std::lock_guard lock(mutex_);
            if (--busy_ == 0 && jobs_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    unsigned busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

WorkerPool& local_pool() {
    static WorkerPool pool(4);
    return pool;
}

// Threads that mostly wait: enough for a page's downloads to run side by side.
WorkerPool& network_pool() {
    static WorkerPool pool(8);
    return pool;
}

}  // namespace

void run_in_pool(Pool pool, std::function<void()> job) {
    auto& runtime = current_runtime();
    // Only local work is quick enough for a batch to wait for it.
    runtime.workers(pool).submit(pool == Pool::Work ? runtime.counted_work(std::move(job)) : std::move(job));
}

}  // namespace ui::detail

namespace ui {

Workers& shared_workers() {
    return detail::local_pool();
}

Workers& shared_network_workers() {
    return detail::network_pool();
}

void wait_for_background_work() {
    detail::network_pool().wait_idle();
    detail::local_pool().wait_idle();
}

}  // namespace ui

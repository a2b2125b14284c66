/*
 * Carries log lines from the calling threads to one writer thread, so callers do not wait for the
 * console or the disk. write() puts an entry on a queue under queue_mutex; run_writer() takes the
 * whole queue, writes it unlocked and then raises written_count, which flush() waits on. The
 * configuration is kept apart from the queue and published once through an atomic pointer. After
 * finish(), write() skips the queue and writes in the caller's thread.
 */
#include <qm_logger/logger.hpp>

#include "log_writer.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace qm_logger {

namespace {

// How long the process exit waits for queued lines; a stuck console must not hold the exit forever.
constexpr std::chrono::milliseconds kExitFlushLimit{2000};

}  // namespace

struct Logger::State {
    explicit State(ConsoleOutputs console) : outputs(console) {}

    const ConsoleOutputs outputs;

    // Held only by set_config(); readers go through the atomic pointer, which points into
    // config_storage.
    std::mutex config_mutex;
    std::unique_ptr<const LoggerConfig> config_storage;
    std::atomic<const LoggerConfig*> config{nullptr};

    std::mutex queue_mutex;
    std::condition_variable queue_changed;
    std::condition_variable lines_written;
    std::deque<LogEntry> queue;
    // Both counts only grow and are guarded by queue_mutex; their difference is the number of
    // lines queued or being written.
    std::uint64_t queued_count = 0;
    std::uint64_t written_count = 0;
    bool stopping = false;
    bool synchronous = false;
    std::thread writer;

    void run_writer() {
        std::unique_lock lock(queue_mutex);
        for (;;) {
            queue_changed.wait(lock, [this] { return stopping || !queue.empty(); });
            // Stopping alone does not end the loop: the thread returns only once the queue is
            // empty too.
            if (queue.empty())
                return;
            std::deque<LogEntry> batch;
            // Taking the whole queue lets callers add lines while this batch is written, and one
            // writer taking batches in turn keeps the order.
            batch.swap(queue);
            lock.unlock();
            for (const LogEntry& entry : batch)
                write_log_line(outputs, entry);
            lock.lock();
            written_count += batch.size();
            lines_written.notify_all();
        }
    }
};

Logger::Logger(ConsoleOutputs outputs) : state_(std::make_unique<State>(outputs)) {}

Logger::~Logger() {
    flush(kExitFlushLimit);
    {
        std::lock_guard lock(state_->queue_mutex);
        state_->stopping = true;
    }
    state_->queue_changed.notify_all();
    // The thread exists only if a line was ever queued.
    if (state_->writer.joinable())
        state_->writer.join();
}

bool Logger::set_config(LoggerConfig config) {
    std::lock_guard lock(state_->config_mutex);
    if (state_->config_storage)
        return false;
    state_->config_storage = std::make_unique<const LoggerConfig>(std::move(config));
    // The release store pairs with the acquire load in config(), so a reader that sees the pointer
    // sees the finished configuration.
    state_->config.store(state_->config_storage.get(), std::memory_order_release);
    return true;
}

std::optional<LoggerConfig> Logger::config() const {
    // Set once and never changed afterwards, so a reader needs no lock.
    if (const LoggerConfig* config = state_->config.load(std::memory_order_acquire))
        return *config;
    // Written directly, since no configuration names an output for it.
    write_all(state_->outputs.standard_output,
              "QUILLMORE qm_logger " + log_timestamp() + " W get_logger|>|QM Logger is not initialized\n");
    return std::nullopt;
}

void Logger::write(const LoggerConfig& config, std::string line) {
    LogEntry entry{std::move(line), config.output_mode, config.log_file};
    {
        std::lock_guard lock(state_->queue_mutex);
        if (!state_->synchronous) {
            // Started by the first queued line; holding the lock keeps two callers from starting
            // two threads.
            if (!state_->writer.joinable())
                state_->writer = std::thread([state = state_.get()] { state->run_writer(); });
            state_->queue.push_back(std::move(entry));
            ++state_->queued_count;
            state_->queue_changed.notify_one();
            return;
        }
    }
    write_log_line(state_->outputs, entry);
}

bool Logger::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->queue_mutex);
    // The target is fixed at the call: with 5 queued and 3 written it waits for 5, even if more
    // lines arrive. Synchronous lines change neither count.
    const std::uint64_t target = state_->queued_count;
    return state_->lines_written.wait_for(lock, limit, [&] { return state_->written_count >= target; });
}

void Logger::finish() {
    flush(kExitFlushLimit);
    std::lock_guard lock(state_->queue_mutex);
    state_->synchronous = true;
}

Logger& global_logger() {
    // Never destroyed: code that runs during static destruction may still log. At exit the queue is written
    // and every later line goes out synchronously.
    static Logger* const logger = [] {
        auto* created = new Logger();
        // The handler is registered while the logger is being created, but runs only at exit, when
        // global_logger() returns the finished pointer.
        std::atexit([] { global_logger().finish(); });
        return created;
    }();
    return *logger;
}

bool set_logger_config(LoggerConfig config) {
    return global_logger().set_config(std::move(config));
}

std::optional<LoggerConfig> get_logger() {
    return global_logger().config();
}

void log_message(const LoggerConfig& config, std::string_view message, LogLevel level, std::string_view module,
                 std::string_view function) {
    global_logger().write(config, format_log_message(config, message, level, module, function));
}

void flush_logger() {
    global_logger().flush(kExitFlushLimit);
}

}  // namespace qm_logger

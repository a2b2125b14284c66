/*
 * Lends SQLite connections to callers and takes them back, keeping at most max_connections open.
 * An acquire() queues under a ticket, then gets an idle connection or a place to open a new one;
 * the PooledConnection it returns calls release() when destroyed, which puts the connection back
 * in idle_ and wakes the queue. The mutex guards idle_, open_ and the queue, while opening,
 * closing and rolling back happen outside it.
 */
#include <qm_dbutils/connection_pool.hpp>

#include "connection.hpp"

#include <qm_logger/logger.hpp>

#include <algorithm>

namespace qm_dbutils {

namespace {
constexpr std::string_view kModule = "qm_dbutils::connection_pool";
}  // namespace

PooledConnection::PooledConnection(std::shared_ptr<ConnectionPool> pool, std::unique_ptr<Connection> connection)
    : pool_(std::move(pool)), connection_(std::move(connection)) {}

PooledConnection::PooledConnection(PooledConnection&& other) noexcept = default;

// A moved-from object holds no connection, so each connection is released once.
PooledConnection::~PooledConnection() {
    if (connection_ != nullptr)
        pool_->release(std::move(connection_));
}

ConnectionPool::ConnectionPool(std::string path, PoolSettings settings) : path_(std::move(path)), settings_(settings) {}

ConnectionPool::~ConnectionPool() = default;

base::Result<std::shared_ptr<ConnectionPool>> ConnectionPool::create(std::string path, PoolSettings settings) {
    std::shared_ptr<ConnectionPool> pool(new ConnectionPool(std::move(path), settings));
    // Opens one connection at once, so an unusable path fails here and not at the first query; the
    // unused result then releases it into idle_. The pool must already be owned by a shared_ptr,
    // because acquire() calls shared_from_this().
    TRY(pool->acquire());
    return pool;
}

bool ConnectionPool::expired(const Idle& idle, std::chrono::steady_clock::time_point now) const {
    return now - idle.since > settings_.idle_timeout || now - idle.connection->opened_at() > settings_.max_lifetime;
}

base::Result<PooledConnection> ConnectionPool::acquire() {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + settings_.acquire_timeout;
    std::vector<Idle> stale;  // closed after the lock is let go
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    // Only the front ticket may take a connection, so waiters are served in order of arrival. If 7
    // and 8 wait and 8 wakes first, it waits again until 7 has left the queue.
    queue_.push_back(ticket);

    std::unique_ptr<Connection> lent;
    bool open_new = false;
    for (;;) {
        if (queue_.front() == ticket) {
            const auto now = std::chrono::steady_clock::now();
            while (!idle_.empty() && lent == nullptr) {
                // Takes from the end where release() adds, so surplus connections stay unused and
                // can reach their idle timeout.
                Idle candidate = std::move(idle_.back());
                idle_.pop_back();
                if (expired(candidate, now)) {
                    --open_;
                    stale.push_back(std::move(candidate));
                } else {
                    lent = std::move(candidate.connection);
                }
            }
            if (lent == nullptr && open_ < settings_.max_connections) {
                // The place is counted before the lock is dropped, or several threads could open
                // past the limit at once; a failed open gives it back below.
                ++open_;
                open_new = true;
            }
            if (lent != nullptr || open_new)
                break;
        }
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // An abandoned ticket left at the front would block everyone behind it.
            queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
            changed_.notify_all();
            return base::Error("timed out after " + std::to_string(settings_.acquire_timeout.count()) +
                               " ms waiting for a free connection to '" + path_ + "'");
        }
    }
    queue_.pop_front();
    changed_.notify_all();
    lock.unlock();
    stale.clear();

    if (open_new) {
        auto connection = Connection::open(path_, OpenMode::Existing);
        if (connection.is_error()) {
            lock.lock();
            --open_;
            changed_.notify_all();
            return connection.release_error();
        }
        lent = connection.release_value();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited > settings_.slow_acquire) {
        qm_logger::log(qm_logger::kWarning, kModule, "acquire", [&] {
            return "Waited " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()) +
                   " ms for a connection to '" + path_ + "'";
        });
    }
    return PooledConnection(shared_from_this(), std::move(lent));
}

void ConnectionPool::release(std::unique_ptr<Connection> connection) {
    // A borrower that left a transaction open gets it rolled back; a connection that cannot be cleaned is closed.
    if (!connection->idle() && connection->run_script("ROLLBACK;").is_error())
        connection.reset();
    const auto now = std::chrono::steady_clock::now();
    if (connection != nullptr && now - connection->opened_at() > settings_.max_lifetime)
        connection.reset();
    // Locked only now, so a rollback or a close holds up no other thread.
    std::lock_guard lock(mutex_);
    if (connection != nullptr)
        idle_.push_back({std::move(connection), now});
    else
        --open_;
    changed_.notify_all();
}

}  // namespace qm_dbutils

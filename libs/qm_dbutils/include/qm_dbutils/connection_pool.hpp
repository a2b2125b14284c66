#pragma once

#include <base/result.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm_dbutils {

class Connection;
class ConnectionPool;

struct PoolSettings {
    std::size_t max_connections = 10;
    std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
    std::chrono::milliseconds idle_timeout = std::chrono::seconds(600);
    std::chrono::milliseconds max_lifetime = std::chrono::seconds(1800);
    // An acquire that waits longer than this is logged as a warning.
    std::chrono::milliseconds slow_acquire = std::chrono::seconds(2);
};

// A connection lent by the pool; it goes back when this is destroyed. A connection handed back inside a
// transaction is rolled back first, and closed when that fails, so the next borrower finds none open.
class PooledConnection {
public:
    PooledConnection(std::shared_ptr<ConnectionPool> pool, std::unique_ptr<Connection> connection);
    PooledConnection(PooledConnection&&) noexcept;
    PooledConnection& operator=(PooledConnection&&) = delete;
    PooledConnection(const PooledConnection&) = delete;
    PooledConnection& operator=(const PooledConnection&) = delete;
    ~PooledConnection();

    [[nodiscard]] const Connection& operator*() const { return *connection_; }
    [[nodiscard]] const Connection* operator->() const { return connection_.get(); }

private:
    std::shared_ptr<ConnectionPool> pool_;
    std::unique_ptr<Connection> connection_;
};

// Up to max_connections connections to one database file, opened on demand and reused. Acquirers are served in
// arrival order and wait at most acquire_timeout. Idle connections past their idle time or lifetime are closed
// instead of being lent. Thread-safe.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
public:
    // Opens a first connection to check that the file opens, and keeps it.
    static base::Result<std::shared_ptr<ConnectionPool>> create(std::string path, PoolSettings settings = {});
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    [[nodiscard]] base::Result<PooledConnection> acquire();

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    friend class PooledConnection;
    struct Idle {
        std::unique_ptr<Connection> connection;
        std::chrono::steady_clock::time_point since;
    };

    ConnectionPool(std::string path, PoolSettings settings);
    void release(std::unique_ptr<Connection> connection);
    [[nodiscard]] bool expired(const Idle& idle, std::chrono::steady_clock::time_point now) const;

    const std::string path_;
    const PoolSettings settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Idle> idle_;
    std::deque<std::uint64_t> queue_;  // tickets of waiting acquirers, oldest first
    std::uint64_t next_ticket_ = 0;
    std::size_t open_ = 0;  // lent and idle
};

}  // namespace qm_dbutils

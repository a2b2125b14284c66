#pragma once

#include <base/result.hpp>

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A loopback HTTP server that a local user without the right to use it cannot wear down: connections are capped,
// a request's header must arrive whole within a short time before a thread is spent on it, idle connections
// wait without holding a thread, and a refused request (any 4xx or 5xx answer) ends its connection.
// Requests are parsed, routed and answered by cpp-httplib.
namespace http_server {

struct Limits {
    std::size_t workers = 4;            // threads that answer requests
    std::size_t max_connections = 128;  // open at once; a newcomer beyond it closes the longest-waiting idle one
    std::size_t max_queued = 64;        // complete requests waiting for a worker; more are answered 503
    std::size_t max_header_bytes = 16 * 1024;
    std::chrono::milliseconds header_timeout{2000};  // from a request's first byte to the end of its header
    std::chrono::milliseconds idle_timeout{5000};    // a connection without a request under way
    std::chrono::milliseconds io_timeout{5000};      // each wait while reading a body or writing an answer
    std::size_t max_requests_per_connection = 1000;
    // Requests for this path (a stream that never ends) are answered on a thread of their own, at most
    // `long_lived_threads` at once, so they never hold a worker.
    std::string long_lived_path;
    std::size_t long_lived_threads = 2;
};

class BoundedServer {
public:
    explicit BoundedServer(Limits limits = {});
    // Call after run() has returned (or when it never ran).
    ~BoundedServer();
    BoundedServer(const BoundedServer&) = delete;
    BoundedServer& operator=(const BoundedServer&) = delete;

    // Where handlers are registered. Its own listening, thread pool, time-out and keep-alive settings and its
    // logger are not used.
    [[nodiscard]] httplib::Server& routes();

    // Listens on 127.0.0.1:port (0: a free port) and returns the port; an error when it is taken.
    [[nodiscard]] base::Result<std::uint16_t> bind(std::uint16_t port);

    // Serves on the calling thread until stop(); returns once every connection is closed and every thread ended.
    void run();
    // From any thread, a handler's included.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace http_server

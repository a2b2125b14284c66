#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace http_server::detail {

using Clock = std::chrono::steady_clock;

// One accepted connection (non-blocking) and the bytes received on it that no request has read yet.
struct Connection {
    explicit Connection(int socket, Clock::time_point now) : fd(socket), idle_since(now) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    enum class Received : std::uint8_t { Waiting, Header, TooLarge, Closed };
    // Takes what the socket has without blocking; Header once a whole request header is there.
    Received receive(std::size_t max_header_bytes, std::chrono::milliseconds header_timeout, Clock::time_point now);
    // The path of the request whose header is complete.
    [[nodiscard]] std::string_view request_path() const;
    // After an answer on a kept connection: what is left is the start of the next request.
    void await_next_request(Clock::time_point now, std::chrono::milliseconds idle_timeout);

    int fd;
    std::string received;
    std::size_t consumed = 0;  // of `received`, read by the request being answered
    std::size_t scanned = 0;   // of `received`, searched for the end of the header
    Clock::time_point idle_since;
    Clock::time_point deadline;
    std::size_t answered = 0;
    bool request_started = false;
};

// cpp-httplib's view of a connection: received bytes first, then the socket, each wait bounded.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(Connection& connection, std::chrono::milliseconds timeout)
        : connection_(connection), timeout_(timeout) {}

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return connection_.fd; }

private:
    [[nodiscard]] bool wait_for(short events) const;

    Connection& connection_;
    std::chrono::milliseconds timeout_;
};

// Writes a bodiless answer with Connection: close, as far as the socket takes it without waiting.
void answer_and_close(int fd, std::string_view status_line);

}  // namespace http_server::detail

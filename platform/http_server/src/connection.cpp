/*
 * Reads HTTP request headers from a non-blocking socket into a buffer, then hands that buffer and
 * the socket to cpp-httplib as one stream. receive() fills `received` until the blank line that
 * ends a header; ConnectionStream::read() drains those bytes through `consumed` before it turns to
 * the socket. await_next_request() then drops what was consumed, so the same connection can go
 * through receive() again.
 */
#include "connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace http_server::detail {

namespace {

using AddressOf = int (*)(int, sockaddr*, socklen_t*);

void address_of(int fd, AddressOf query, std::string& ip, int& port) {
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    // On failure, or for an address that is not IPv4, `ip` and `port` keep the caller's values.
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
        return;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    ip = text;
    port = ntohs(address.sin_port);
}

}  // namespace

Connection::~Connection() {
    ::close(fd);
}

Connection::Received Connection::receive(std::size_t max_header_bytes, std::chrono::milliseconds header_timeout,
                                         Clock::time_point now) {
    char buffer[4096];
    // The size is checked before a read, so `received` can pass the limit by up to one buffer; the
    // checks after the loop sort that out.
    while (received.size() <= max_header_bytes) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0)
            return Received::Closed;
        if (!request_started) {
            // From its first byte a request has a short time to show its whole header.
            request_started = true;
            // Set once per request, so a client that sends its header byte by byte does not push
            // the deadline back.
            deadline = now + header_timeout;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
    // The blank line may be split between two calls: with 100 bytes scanned and "\r\n\r" at 97 to
    // 99, the search restarts at 97 and finds it once byte 100 arrives.
    const std::size_t from = scanned > 3 ? scanned - 3 : 0;
    scanned = received.size();
    const std::size_t end = received.find("\r\n\r\n", from);
    if (end != std::string::npos)
        return end + 4 <= max_header_bytes ? Received::Header : Received::TooLarge;
    return received.size() > max_header_bytes ? Received::TooLarge : Received::Waiting;
}

// The view points into `received` and dies when that changes. "GET /stream?t=good HTTP/1.1" gives
// "/stream"; a line without a space gives an empty view.
std::string_view Connection::request_path() const {
    std::string_view line(received);
    line = line.substr(0, line.find("\r\n"));
    const std::size_t target = line.find(' ');
    if (target == std::string_view::npos)
        return {};
    line.remove_prefix(target + 1);
    return line.substr(0, std::min(line.find(' '), line.find('?')));
}

void Connection::await_next_request(Clock::time_point now, std::chrono::milliseconds idle_timeout) {
    received.erase(0, consumed);
    consumed = 0;
    // Bytes left over were never searched as a header of their own, so the next receive() starts
    // at 0.
    scanned = 0;
    ++answered;
    request_started = !received.empty();
    idle_since = now;
    deadline = now + idle_timeout;
}

bool ConnectionStream::wait_for(short events) const {
    pollfd entry{connection_.fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(timeout_.count()));
    } while (ready < 0 && errno == EINTR);
    // A hang-up or socket error also counts as ready; the recv or send that follows reports it.
    return ready > 0;
}

bool ConnectionStream::is_readable() const {
    return connection_.consumed < connection_.received.size() || wait_for(POLLIN);
}

bool ConnectionStream::is_writable() const {
    return wait_for(POLLOUT);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    Connection& c = connection_;
    if (c.consumed < c.received.size()) {
        const std::size_t count = std::min(size, c.received.size() - c.consumed);
        std::memcpy(ptr, c.received.data() + c.consumed, count);
        c.consumed += count;
        return static_cast<ssize_t>(count);
    }
    if (!wait_for(POLLIN))
        return -1;
    ssize_t got = 0;
    do {
        got = ::recv(c.fd, ptr, size, 0);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!wait_for(POLLOUT))
        return -1;
    ssize_t sent = 0;
    do {
        // May take fewer than `size` bytes. Without MSG_NOSIGNAL a peer that has gone would raise
        // SIGPIPE.
        sent = ::send(connection_.fd, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    address_of(connection_.fd, ::getpeername, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    address_of(connection_.fd, ::getsockname, ip, port);
}

void answer_and_close(int fd, std::string_view status_line) {
    const std::string answer =
        "HTTP/1.1 " + std::string(status_line) + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace http_server::detail

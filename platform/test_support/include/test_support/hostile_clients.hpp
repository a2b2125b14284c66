#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A blocking TCP connection to 127.0.0.1:port, for what no HTTP client sends; -1 when it cannot be made.
inline int connect_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Local clients without the right to use a loopback server that try to wear it down, each as long as the object
// lives, reconnecting whenever the server closes on them.
class HostileClients {
public:
    enum class Kind : std::uint8_t {
        Trickle,           // send a request header a byte at a time, never finishing it
        RefusedKeepAlive,  // repeat a request the server refuses, on one kept-alive connection
        Idle,              // hold connections open and send nothing
    };

    struct Load {
        Kind kind;
        int count;  // clients, or idle connections
    };
    // What every loopback server of ours must answer through.
    static constexpr std::array<Load, 3> kLoads = {
        {{Kind::Trickle, 8}, {Kind::RefusedKeepAlive, 8}, {Kind::Idle, 500}}};

    // Returns once the load is in place.
    HostileClients(Kind kind, std::uint16_t port, int count) : port_(port) {
        if (kind == Kind::Idle) {
            threads_.emplace_back([this, count] { hold_idle(count); });
        } else {
            for (int i = 0; i < count; ++i)
                threads_.emplace_back([this, kind] { kind == Kind::Trickle ? trickle() : refused_keep_alive(); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~HostileClients() {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    HostileClients(const HostileClients&) = delete;
    HostileClients& operator=(const HostileClients&) = delete;

    static const char* name(Kind kind) {
        switch (kind) {
            case Kind::Trickle:
                return "clients trickling bytes";
            case Kind::RefusedKeepAlive:
                return "keep-alive clients repeating refused requests";
            case Kind::Idle:
                return "idle connections";
        }
        return "";
    }

private:
    [[nodiscard]] int connect_to_server() const { return connect_loopback(port_); }

    [[nodiscard]] std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

    // Whether the server closed the connection (waits at most `ms`).
    static bool closed_by_server(int fd, int ms) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, ms) <= 0)
            return false;
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
    }

    void trickle() const {
        const std::string header = "GET /?t=guess HTTP/1.1\r\n" + host() + "X-Padding: " + std::string(4000, 'a');
        while (!stop_) {
            const int fd = connect_to_server();
            for (std::size_t i = 0; fd >= 0 && i < header.size() && !stop_; ++i) {
                if (::send(fd, &header[i], 1, MSG_NOSIGNAL) != 1 || closed_by_server(fd, 20))
                    break;
            }
            if (fd >= 0)
                ::close(fd);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void refused_keep_alive() const {
        const std::string request = "GET /?t=guess HTTP/1.1\r\n" + host() + "Connection: keep-alive\r\n\r\n";
        char buffer[4096];
        while (!stop_) {
            const int fd = connect_to_server();
            while (fd >= 0 && !stop_ && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
                pollfd entry{fd, POLLIN, 0};
                if (::poll(&entry, 1, 100) > 0 && ::recv(fd, buffer, sizeof(buffer), 0) <= 0)
                    break;
            }
            if (fd >= 0)
                ::close(fd);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Each connection the server closes is opened again at once.
    void hold_idle(int count) const {
        std::vector<pollfd> held(static_cast<std::size_t>(count), pollfd{-1, POLLIN, 0});
        for (pollfd& entry : held)
            entry.fd = connect_to_server();
        while (!stop_) {
            if (::poll(held.data(), held.size(), 50) < 0)
                continue;
            for (pollfd& entry : held) {
                if (entry.fd >= 0 && (entry.revents == 0 || !closed_by_server(entry.fd, 0)))
                    continue;
                if (entry.fd >= 0)
                    ::close(entry.fd);
                entry.fd = connect_to_server();
                entry.revents = 0;
            }
        }
        for (const pollfd& entry : held) {
            if (entry.fd >= 0)
                ::close(entry.fd);
        }
    }

    std::uint16_t port_;
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace test_support

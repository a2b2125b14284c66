#pragma once

#include <test_support/loopback_server.hpp>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// A loopback server that remembers each request's path, Authorization and User-Agent headers.
class TestServer {
public:
    struct Seen {
        std::string path;
        std::string authorization;  // empty when the request had none
        std::string user_agent;
    };

    httplib::Server& server() { return loopback_.server(); }
    [[nodiscard]] std::string url(const std::string& path) const { return loopback_.url(path); }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::mutex mutex_;
    std::vector<Seen> seen_;
    // Last, so that it stops before what its handlers use goes.
    LoopbackServer loopback_{[this](httplib::Server& server) {
        // Recorded before the answer goes out, so a client that has its answer finds its request here.
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            seen_.push_back(
                {request.path, request.get_header_value("Authorization"), request.get_header_value("User-Agent")});
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }};
};

// A loopback server that reads each request's head and answers with the same bytes, as written: what cpp-httplib
// would not send, such as a status line without a reason phrase (HTTP/2 has none). With no answer at all it
// accepts every connection and stays silent, as a host on a network that drops packets.
class RawAnswerServer {
public:
    explicit RawAnswerServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        if (::bind(listener_, raw, size) != 0 || ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, raw, &size) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawAnswerServer() {
        ::shutdown(listener_, SHUT_RDWR);  // ends the accept below
        thread_.join();
        ::close(listener_);
        for (const int client : silent_)
            ::close(client);
    }
    RawAnswerServer(const RawAnswerServer&) = delete;
    RawAnswerServer& operator=(const RawAnswerServer&) = delete;

    [[nodiscard]] std::string url(const std::string& path) const { return loopback_url(port_, path); }
    [[nodiscard]] int accepted() const { return accepted_; }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            ++accepted_;
            if (answer_.empty()) {
                silent_.push_back(client);
                continue;
            }
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            (void)::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::vector<int> silent_;  // the serving thread's own until it ends
    std::thread thread_;
};

// Loopback only: whatever the machine's proxy settings, the tests reach their own servers directly.
inline const bool kLoopbackProxySettings = [] {
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    ::setenv("https_proxy", "http://127.0.0.1:9", 1);
    ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    return true;
}();

}  // namespace test_support

#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace qm_oauth_login::testing {

// A loopback HTTP server on a free port, set up by the test before start().
class StubServer {
public:
    httplib::Server server;

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~StubServer() {
        server.stop();
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace qm_oauth_login::testing

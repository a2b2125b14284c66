/*
 * Drives a real BoundedServer over loopback and checks which connections it keeps, refuses or
 * drops under its limits. RunningServer runs the server on its own thread, and its /stream handler
 * blocks on a condition variable until release() is called. Requests come either from client(), an
 * ordinary HTTP client, or from Raw, which writes bytes as given and can therefore send half a
 * header or nothing at all. A test that uses Raw must read one answer before it sends the next
 * request.
 */
#include <http_server/bounded_server.hpp>

#include <test_support/hostile_clients.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

using http_server::BoundedServer;
using http_server::Limits;
using test_support::HostileClients;
using namespace std::chrono_literals;

// A server on a free port, run on a thread of its own for the life of the object. GET /ok answers 200 with the
// token "good", anything else 403; GET /stream answers when released.
class RunningServer {
public:
    explicit RunningServer(Limits limits = {}) : server_(std::move(limits)) {
        server_.routes().set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
            // Unhandled lets the request go on to its route; Handled ends it here with the 403.
            if (request.get_param_value("t") == "good")
                return httplib::Server::HandlerResponse::Unhandled;
            response.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        });
        server_.routes().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok", "text/plain");
        });
        server_.routes().Get("/stream", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // The predicate covers a release() that came before the request: the wait then returns
            // at once.
            released_.wait(lock, [&] { return release_; });
            response.set_content("streamed", "text/plain");
        });
        server_.routes().Get("/stop", [this](const httplib::Request&, httplib::Response& response) {
            server_.stop();
            response.set_content("stopping", "text/plain");
        });
        // Port 0 lets the system pick a free port. The port is stored before the thread starts, so
        // tests can read it without a lock.
        port_ = server_.bind(0).value();
        thread_ = std::thread([this] { server_.run(); });
    }
    ~RunningServer() {
        // Released first, because a /stream handler still waiting would otherwise never return and
        // could keep the join below from ending.
        release();
        server_.stop();
        // After wait_until_stopped() the thread is already joined, and a second join would throw.
        if (thread_.joinable())
            thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    void release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // Does not ask the server to stop; it returns once run() has ended for some other reason, such
    // as a request for /stop.
    void wait_until_stopped() { thread_.join(); }

private:
    BoundedServer server_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Each call makes a new client and so a new connection. The time-outs turn a server that does not
// answer into a failed result instead of a hanging test.
httplib::Client client(std::uint16_t port) {
    httplib::Client made("127.0.0.1", port);
    made.set_connection_timeout(5s);
    made.set_read_timeout(5s);
    return made;
}

// A raw connection for what no HTTP client sends.
class Raw {
public:
    explicit Raw(std::uint16_t port) : fd_(test_support::connect_loopback(port)) {
        EXPECT_GE(fd_, 0) << "cannot connect";
        // Bounds each recv, so receive() also gives "" after five seconds of silence.
        const timeval limit{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~Raw() { ::close(fd_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    void send(const std::string& text) { (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    // One whole answer (header and Content-Length bytes), or "" when the server closed the connection first.
    std::string receive() {
        // Local to the call: bytes that arrive behind the first answer are dropped with it.
        std::string answer;
        char buffer[4096];
        for (;;) {
            const std::size_t end = answer.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t length = answer.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". For "HTTP/1.1 200 OK", a length of 2 and
                // the body "ok", the blank line starts at 34 and the answer is whole at 34 + 4 + 2
                // = 40 bytes. Without the field the body counts as empty.
                const std::size_t body = length == std::string::npos ? 0 : std::stoul(answer.substr(length + 16));
                if (answer.size() >= end + 4 + body)
                    return answer;
            }
            const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return {};
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int fd_;
};

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

TEST(BoundedServer, keeps_a_good_connection_and_ends_one_after_a_refusal) {
    RunningServer server;
    Raw good(server.port());
    // The same socket is used three times, so the second and third answers show that the
    // connection was kept.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        good.send(get("/ok?t=good"));
        EXPECT_EQ(good.receive().substr(0, 15), "HTTP/1.1 200 OK");
    }
    Raw refused(server.port());
    refused.send(get("/ok?t=bad"));
    EXPECT_EQ(refused.receive().substr(0, 12), "HTTP/1.1 403");
    refused.send(get("/ok?t=good"));
    EXPECT_EQ(refused.receive(), "") << "no second request after a refusal";
}

TEST(BoundedServer, a_header_that_is_too_slow_or_too_large_loses_its_connection) {
    Limits limits;
    limits.header_timeout = 300ms;
    limits.max_header_bytes = 1024;
    RunningServer server(limits);

    Raw slow(server.port());
    // The request line alone, without the blank line that ends a header, so the header time-out of
    // 300 ms has to end the wait.
    slow.send("GET /ok?t=good HTTP/1.1\r\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(slow.receive(), "");
    // receive() would give "" after its own five seconds too; less than three shows that the
    // server closed the connection.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

    Raw large(server.port());
    // The header is whole but has more than 2048 bytes against a limit of 1024, so it is refused
    // for its size and not for its slowness.
    large.send("GET /ok?t=good HTTP/1.1\r\nX-Big: " + std::string(2048, 'a') + "\r\n\r\n");
    EXPECT_EQ(large.receive().substr(0, 12), "HTTP/1.1 431");
}

TEST(BoundedServer, a_long_lived_answer_holds_no_worker) {
    Limits limits;
    // With a single worker, /ok can be answered during the stream only if the stream does not
    // occupy that worker.
    limits.workers = 1;
    limits.long_lived_path = "/stream";
    RunningServer server(limits);
    std::thread streaming([&] { EXPECT_EQ(client(server.port()).Get("/stream?t=good")->body, "streamed"); });
    // Gives the stream request time to reach its handler; if /ok came first, the test would show
    // nothing.
    std::this_thread::sleep_for(100ms);
    auto answer = client(server.port()).Get("/ok?t=good");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // Must come before the join, as the streaming client waits for this answer.
    server.release();
    streaming.join();
}

TEST(BoundedServer, at_the_connection_cap_a_newcomer_is_still_served) {
    Limits limits;
    limits.max_connections = 8;
    RunningServer server(limits);
    // Raw can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<Raw>(server.port()));
    // The ninth connection where eight are allowed; the eight before it have not sent a byte.
    auto answer = client(server.port()).Get("/ok?t=good");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(idle.front()->receive(), "") << "the connection that waited longest made room";
}

TEST(BoundedServer, a_good_request_is_answered_while_hostile_clients_press) {
    for (const auto& [kind, count] : HostileClients::kLoads) {
        SCOPED_TRACE(HostileClients::name(kind));
        RunningServer server;
        // Declared after the server and so destroyed before it: the hostile clients end while the
        // server still runs.
        HostileClients hostile(kind, server.port(), count);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto answer = client(server.port()).Get("/ok?t=good");
            ASSERT_TRUE(answer) << "no answer within the client's time-out";
            EXPECT_EQ(answer->status, 200);
        }
    }
}

// stop() is called from inside a request here, so it must not wait for that request to finish. The
// join then shows that run() returned, and the last request must find nobody answering.
TEST(BoundedServer, a_handler_may_stop_the_server_and_its_answer_still_arrives) {
    RunningServer server;
    auto answer = client(server.port()).Get("/stop?t=good");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "stopping");
    server.wait_until_stopped();
    EXPECT_FALSE(client(server.port()).Get("/ok?t=good"));
}

}  // namespace

#include <qm_oauth_login/redirect_server.hpp>

#include "test_logger.hpp"

#include <test_support/hostile_clients.hpp>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace qm_oauth_login::oauth {
namespace {

using ::testing::HasSubstr;

// A port nobody listens on right now.
std::uint64_t free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A raw loopback connection, for requests no HTTP client would send.
class RawConnection {
public:
    explicit RawConnection(std::uint64_t port)
        : fd_(test_support::connect_loopback(static_cast<std::uint16_t>(port))) {}
    ~RawConnection() {
        if (fd_ >= 0)
            close(fd_);
    }
    [[nodiscard]] bool connected() const { return fd_ >= 0; }
    void send_text(const std::string& text) { (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
    std::string receive_all() {
        std::string answer;
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(fd_, buffer, sizeof(buffer), 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
        return answer;
    }

private:
    int fd_;
};

class RedirectServerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::configure_quiet_logger(); }

    RedirectListener listen(std::vector<std::uint64_t> ports) {
        auto listener = listen_for_auth_code(
            ports, "/callback", [this] { ++wakes; }, "expected-state");
        EXPECT_TRUE(listener) << listener.error().text();
        return std::move(listener).release_value();
    }

    std::atomic<int> wakes{0};
};

TEST_F(RedirectServerTest, delivers_the_decoded_code_of_the_right_redirect_and_ends) {
    RedirectListener listener = listen({free_port()});
    httplib::Client browser("127.0.0.1", static_cast<int>(listener.port()));
    browser.set_url_encode(false);  // the targets below are sent as written

    // A site-icon request, a wrong state and a missing state leave the server waiting.
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    const Case before[] = {
        {"/favicon.ico", 404, ""},
        {"/callback", 400, "Missing code parameter"},
        {"/callback?code=stolen&state=other", 400, "Missing code parameter"},
        {"/callback?code=stolen", 400, "Missing code parameter"},
        {"/callback/extra?code=stolen&state=expected-state", 404, ""},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.target);
        auto answer = browser.Get(c.target);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
    }
    auto posted = browser.Post("/callback?code=stolen&state=expected-state", "", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    EXPECT_EQ(wakes, 0);

    auto answer = browser.Get("/callback?state=expected-state&code=a%2Fb+c&code=second");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, kRedirectAnswerOk);
    auto code = listener.receive_code();
    ASSERT_TRUE(code) << code.error().text();
    EXPECT_EQ(*code, "a/b c");
    EXPECT_EQ(wakes, 1);

    listener.stop();
    httplib::Client late("127.0.0.1", static_cast<int>(listener.port()));
    EXPECT_FALSE(late.Get("/callback?code=x&state=expected-state"));
}

TEST_F(RedirectServerTest, a_provider_error_redirect_fails_the_attempt_and_wakes_the_window) {
    RedirectListener listener = listen({free_port()});
    httplib::Client browser("127.0.0.1", static_cast<int>(listener.port()));
    browser.set_url_encode(false);  // the targets below are sent as written
    // With a wrong state the error redirect is ignored like any other stray request.
    auto forged = browser.Get("/callback?error=access_denied&state=forged");
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 400);
    EXPECT_EQ(wakes, 0);

    auto answer = browser.Get("/callback?error=access_denied&error_description=End-User+aborted&state=expected-state");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, kRedirectAnswerRefused);
    auto code = listener.receive_code();
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error().text(), "The sign-in was not completed: access_denied: End-User aborted");
    EXPECT_EQ(wakes, 1);
}

TEST_F(RedirectServerTest, idle_and_oversized_requests_do_not_block_the_redirect) {
    RedirectListener listener = listen({free_port()});
    RawConnection idle(listener.port());
    ASSERT_TRUE(idle.connected());

    RawConnection oversized(listener.port());
    oversized.send_text("GET /callback?code=big&state=expected-state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " +
                        std::string(64 * 1024, 'a') + "\r\n\r\n");
    EXPECT_THAT(oversized.receive_all(), ::testing::Not(HasSubstr(" 200 ")));

    httplib::Client browser("127.0.0.1", static_cast<int>(listener.port()));
    browser.set_connection_timeout(std::chrono::seconds(2));
    auto answer = browser.Get("/callback?code=real&state=expected-state");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    auto code = listener.receive_code();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, "real");
}

TEST_F(RedirectServerTest, the_redirect_is_received_while_local_clients_press) {
    using test_support::HostileClients;
    for (const auto& [kind, count] : HostileClients::kLoads) {
        SCOPED_TRACE(HostileClients::name(kind));
        RedirectListener listener = listen({free_port()});
        HostileClients hostile(kind, static_cast<std::uint16_t>(listener.port()), count);
        httplib::Client browser("127.0.0.1", static_cast<int>(listener.port()));
        browser.set_connection_timeout(std::chrono::seconds(5));
        browser.set_read_timeout(std::chrono::seconds(5));
        auto answer = browser.Get("/callback?code=real&state=expected-state");
        ASSERT_TRUE(answer) << "no answer within the client's time-out";
        EXPECT_EQ(answer->status, 200);
        auto code = listener.receive_code();
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, "real");
    }
}

TEST_F(RedirectServerTest, binds_the_next_port_when_the_first_is_taken) {
    httplib::Server other;
    const auto taken = static_cast<std::uint64_t>(other.bind_to_any_port("127.0.0.1"));
    const std::uint64_t open = free_port();
    RedirectListener listener = listen({taken, open});
    EXPECT_EQ(listener.port(), open);
}

TEST_F(RedirectServerTest, port_zero_binds_a_free_port_and_receives_the_redirect_there) {
    httplib::Server other;
    const auto taken = static_cast<std::uint64_t>(other.bind_to_any_port("127.0.0.1"));
    RedirectListener listener = listen({taken, 0});
    ASSERT_NE(listener.port(), 0U);
    ASSERT_NE(listener.port(), taken);
    httplib::Client browser("127.0.0.1", static_cast<int>(listener.port()));
    auto answer = browser.Get("/callback?code=any-port&state=expected-state");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    auto code = listener.receive_code();
    ASSERT_TRUE(code) << code.error().text();
    EXPECT_EQ(*code, "any-port");
}

TEST_F(RedirectServerTest, ports_held_by_other_programs_are_named_in_the_error) {
    httplib::Server first;
    httplib::Server second;
    const auto one = static_cast<std::uint64_t>(first.bind_to_any_port("127.0.0.1"));
    const auto two = static_cast<std::uint64_t>(second.bind_to_any_port("127.0.0.1"));
    auto listener = listen_for_auth_code({one, two, one, 70000}, "/callback", {}, "s");
    ASSERT_FALSE(listener);
    EXPECT_THAT(
        listener.error().text(),
        ::testing::EndsWith("Unable to start local server to receive redirections. Another program holds 127.0.0.1:" +
                            std::to_string(one) + ", 127.0.0.1:" + std::to_string(two) + "."));
    EXPECT_EQ(listener.error().code(), EADDRINUSE);
}

TEST_F(RedirectServerTest, fails_when_no_port_can_be_bound) {
    const std::vector<std::vector<std::uint64_t>> lists{{}, {65536}, {99999, 70000}};
    for (const auto& ports : lists) {
        SCOPED_TRACE(ports.size());
        auto listener = listen_for_auth_code(ports, "/callback", {}, "s");
        ASSERT_FALSE(listener);
        EXPECT_THAT(listener.error().text(), HasSubstr("Unable to start local server to receive redirections."));
    }
}

TEST_F(RedirectServerTest, stopping_before_a_redirect_closes_the_channel_and_frees_the_port) {
    const std::uint64_t port = free_port();
    {
        RedirectListener listener = listen({port});
        listener.stop();
        auto code = listener.receive_code();
        ASSERT_FALSE(code);
    }
    RedirectListener again = listen({port});
    EXPECT_EQ(again.port(), port);
}

}  // namespace
}  // namespace qm_oauth_login::oauth

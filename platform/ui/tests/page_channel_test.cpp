#include "ui/page_channel.hpp"

#include <gtest/gtest.h>
#include <test_support/hostile_clients.hpp>

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Request {
    const char* what;
    std::string path;
    httplib::Headers headers;
    bool post;
    int status;
};

TEST(PageChannel, serves_only_requests_with_the_token_the_host_and_the_origin) {
    auto channel = ui::PageChannel::start({[] {}, [](std::string) {}});
    ASSERT_TRUE(channel) << channel.error().text();
    const auto port = std::to_string((*channel)->port());
    const auto url = (*channel)->url();
    const auto token = url.substr(url.find("?t=") + 3);
    EXPECT_EQ(token.size(), 64U);  // 256 bits

    const std::string host = "127.0.0.1:" + port;
    const std::string origin = "http://" + host;
    const Request requests[] = {
        {"page with token", "/?t=" + token, {{"Host", host}}, false, 200},
        {"page without token", "/", {{"Host", host}}, false, 403},
        {"page with a wrong token", "/?t=" + std::string(64, 'a'), {{"Host", host}}, false, 403},
        {"page for a foreign host", "/?t=" + token, {{"Host", "evil.example:" + port}}, false, 403},
        {"post with origin", "/post?t=" + token, {{"Host", host}, {"Origin", origin}}, true, 204},
        {"post without origin", "/post?t=" + token, {{"Host", host}}, true, 403},
        {"post from a foreign origin",
         "/post?t=" + token,
         {{"Host", host}, {"Origin", "http://localhost:" + port}},
         true,
         403},
    };
    httplib::Client client("127.0.0.1", (*channel)->port());
    for (const auto& r : requests) {
        SCOPED_TRACE(r.what);
        auto headers = r.headers;
        auto response = r.post ? client.Post(r.path, headers, "[]", "text/plain") : client.Get(r.path, headers);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, r.status);
    }
}

TEST(PageChannel, each_page_served_runs_only_scripts_signed_with_a_nonce_of_its_own) {
    auto channel = ui::PageChannel::start({[] {}, [](std::string) {}});
    ASSERT_TRUE(channel) << channel.error().text();
    const auto url = (*channel)->url();
    httplib::Client client("127.0.0.1", (*channel)->port());
    const httplib::Headers headers{{"Host", "127.0.0.1:" + std::to_string((*channel)->port())}};
    std::vector<std::string> nonces;
    for (int load = 0; load < 2; ++load) {
        auto response = client.Get(url.substr(url.find("/?t=")), headers);
        ASSERT_TRUE(response);
        ASSERT_EQ(response->status, 200);
        const std::string policy = response->get_header_value("Content-Security-Policy");
        const std::string prefix = "script-src 'nonce-";
        ASSERT_TRUE(policy.starts_with(prefix)) << policy;
        const std::string nonce = policy.substr(prefix.size(), 32);
        EXPECT_EQ(policy, prefix + nonce + "' 'unsafe-eval'; object-src 'none'; base-uri 'none'");
        EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
        EXPECT_NE(response->body.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
        EXPECT_NE(response->body.find(", \"" + nonce + "\");</script>"), std::string::npos)
            << "handed to the page script";
        nonces.push_back(nonce);
    }
    EXPECT_NE(nonces[0], nonces[1]);
}

// A post sent in chunks of 64 KiB up to `total` bytes, as far as the channel reads it: the answer's status line
// (empty when none came) and how many body bytes left before the channel stopped reading.
struct ChunkedPost {
    std::string status_line;
    std::size_t sent = 0;
};

ChunkedPost post_in_chunks(std::uint16_t port, const std::string& token, std::size_t total) {
    const int fd = test_support::connect_loopback(port);
    EXPECT_GE(fd, 0);
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const auto send_all = [fd](const std::string& text) {
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    };
    ChunkedPost post;
    bool open = send_all("POST /post?t=" + token + " HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                         "\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    while (open && post.sent < total && send_all(chunk))
        post.sent += 0x10000;
    if (open && post.sent >= total)
        send_all("0\r\n\r\n");
    char answer[256] = {};
    const ssize_t got = ::recv(fd, answer, sizeof(answer) - 1, 0);
    const std::string text = got > 0 ? std::string(answer, static_cast<std::size_t>(got)) : "";
    post.status_line = text.substr(0, text.find("\r\n"));
    ::close(fd);
    return post;
}

TEST(PageChannel, a_chunked_post_is_read_up_to_the_cap_and_refused_beyond_it) {
    constexpr std::size_t kCap = 64 * 1024 * 1024;
    struct Case {
        const char* what;
        std::size_t total;
        const char* status_line;
        bool delivered;
    };
    const Case cases[] = {
        {"at the cap", kCap, "HTTP/1.1 204 No Content", true},
        {"three times the cap", 3 * kCap, "HTTP/1.1 413 Payload Too Large", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<std::size_t> delivered = 0;
        auto channel = ui::PageChannel::start({[] {}, [&](std::string body) { delivered = body.size(); }});
        ASSERT_TRUE(channel) << channel.error().text();
        const auto url = (*channel)->url();
        const auto post = post_in_chunks((*channel)->port(), url.substr(url.find("?t=") + 3), c.total);
        EXPECT_EQ(post.status_line, c.status_line);
        EXPECT_EQ(delivered, c.delivered ? c.total : 0);
        if (!c.delivered) {
            // The channel stopped reading at the cap: what got out beyond it sits in the sockets' buffers.
            EXPECT_LT(post.sent, kCap + kCap / 2);
        }
    }
}

TEST(PageChannel, the_page_goes_uncompressed_to_a_client_that_accepts_compression) {
    auto channel = ui::PageChannel::start({[] {}, [](std::string) {}});
    ASSERT_TRUE(channel) << channel.error().text();
    const auto url = (*channel)->url();
    httplib::Client client("127.0.0.1", (*channel)->port());
    client.set_decompress(false);
    for (const char* accepted : {"br", "gzip", "gzip, deflate, br"}) {
        SCOPED_TRACE(accepted);
        auto response =
            client.Get(url.substr(url.find("/?t=")),
                       {{"Host", "127.0.0.1:" + std::to_string((*channel)->port())}, {"Accept-Encoding", accepted}});
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_FALSE(response->has_header("Content-Encoding"));
        EXPECT_NE(response->body.find("uiPage(\""), std::string::npos);
    }
}

TEST(PageChannel, the_page_is_answered_while_local_clients_without_the_token_press) {
    using test_support::HostileClients;
    for (const auto& [kind, count] : HostileClients::kLoads) {
        SCOPED_TRACE(HostileClients::name(kind));
        std::atomic<int> posts = 0;
        auto channel = ui::PageChannel::start({[] {}, [&](std::string) { ++posts; }});
        ASSERT_TRUE(channel) << channel.error().text();
        const auto port = (*channel)->port();
        const auto url = (*channel)->url();
        const auto token = url.substr(url.find("?t=") + 3);
        const std::string host = "127.0.0.1:" + std::to_string(port);

        // The page's own event stream is open, as in the window.
        std::atomic<bool> streaming = true;
        std::thread stream([&] {
            httplib::Client page("127.0.0.1", port);
            page.Get("/events?t=" + token, {{"Host", host}},
                     [&](const char*, std::size_t) { return streaming.load(); });
        });
        HostileClients hostile(kind, port, count);

        httplib::Client page("127.0.0.1", port);
        page.set_connection_timeout(std::chrono::seconds(5));
        page.set_read_timeout(std::chrono::seconds(5));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto loaded = page.Get("/?t=" + token, {{"Host", host}});
            ASSERT_TRUE(loaded) << "no answer within the client's time-out";
            EXPECT_EQ(loaded->status, 200);
            auto posted =
                page.Post("/post?t=" + token, {{"Host", host}, {"Origin", "http://" + host}}, "[]", "text/plain");
            ASSERT_TRUE(posted) << "no answer within the client's time-out";
            EXPECT_EQ(posted->status, 204);
        }
        EXPECT_EQ(posts, 5);
        streaming = false;
        channel->reset();  // ends the stream
        stream.join();
    }
}

}  // namespace

#include "ui/page_channel.hpp"

#include <gtest/gtest.h>
#include <test_support/hostile_clients.hpp>

#include <httplib.h>

#include <atomic>
#include <chrono>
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

#include "ui/page_channel.hpp"

#include <gtest/gtest.h>
#include <test_support/hostile_clients.hpp>

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/headless_host.hpp"
#include "ui/html.hpp"

namespace {

struct Request {
    const char* what;
    std::string path;
    httplib::Headers headers;
    bool post;
    int status;
};

TEST(PageChannel, serves_only_requests_with_the_token_the_host_and_the_origin) {
    auto channel = ui::PageChannel::start({[](bool) {}, [](std::string) {}, [](std::string) {}});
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
    auto channel = ui::PageChannel::start({[](bool) {}, [](std::string) {}, [](std::string) {}});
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

bool send_all(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Starts a chunked post and sends chunks of 64 KiB up to `total` bytes, as far as the channel reads them; the socket,
// and how many body bytes left it.
std::pair<int, std::size_t> start_post_in_chunks(std::uint16_t port, const std::string& token, std::size_t total) {
    const int fd = test_support::connect_loopback(port);
    EXPECT_GE(fd, 0);
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    std::size_t sent = 0;
    bool open = send_all(fd, "POST /post?t=" + token + " HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                                 "\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    while (open && sent < total && send_all(fd, chunk))
        sent += 0x10000;
    return {fd, sent};
}

ChunkedPost post_in_chunks(std::uint16_t port, const std::string& token, std::size_t total) {
    ChunkedPost post;
    const auto [fd, sent] = start_post_in_chunks(port, token, total);
    post.sent = sent;
    if (post.sent >= total)
        send_all(fd, "0\r\n\r\n");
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
        auto channel = ui::PageChannel::start(
            {[](bool) {}, [&](std::string body) { delivered = body.size(); }, [](std::string) {}});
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

TEST(PageChannel, the_posts_read_at_once_are_bounded_together) {
    constexpr std::size_t kMiB = 1024 * 1024;
    auto channel = ui::PageChannel::start({[](bool) {}, [](std::string) {}, [](std::string) {}});
    ASSERT_TRUE(channel) << channel.error().text();
    const auto url = (*channel)->url();
    const auto token = url.substr(url.find("?t=") + 3);
    // A post of 48 MiB held open before its end: with another of 32 MiB, more than the bound would be read.
    const auto [held, sent] = start_post_in_chunks((*channel)->port(), token, 48 * kMiB);
    ASSERT_EQ(sent, 48 * kMiB);
    EXPECT_EQ(post_in_chunks((*channel)->port(), token, 32 * kMiB).status_line, "HTTP/1.1 503 Service Unavailable");
    // Once the held one is gone, the same post goes through (after the channel noticed).
    ::close(held);
    std::string status_line;
    for (int attempt = 0; attempt < 50 && status_line != "HTTP/1.1 204 No Content"; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status_line = post_in_chunks((*channel)->port(), token, 32 * kMiB).status_line;
    }
    EXPECT_EQ(status_line, "HTTP/1.1 204 No Content");
}

TEST(PageChannel, the_page_goes_uncompressed_to_a_client_that_accepts_compression) {
    auto channel = ui::PageChannel::start({[](bool) {}, [](std::string) {}, [](std::string) {}});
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
        auto channel = ui::PageChannel::start({[](bool) {}, [&](std::string) { ++posts; }, [](std::string) {}});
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
        // A failure ends the loop, not the test: the stream's thread must still be ended and joined below.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto loaded = page.Get("/?t=" + token, {{"Host", host}});
            if (!loaded) {
                ADD_FAILURE() << "no answer to the page within the client's time-out";
                break;
            }
            EXPECT_EQ(loaded->status, 200);
            auto posted =
                page.Post("/post?t=" + token, {{"Host", host}, {"Origin", "http://" + host}}, "[]", "text/plain");
            if (!posted) {
                ADD_FAILURE() << "no answer to the post within the client's time-out";
                break;
            }
            EXPECT_EQ(posted->status, 204);
        }
        EXPECT_EQ(posts, 5);
        streaming = false;
        channel->reset();  // ends the stream
        stream.join();
    }
}

// One load of the page in the headless host, as far as the channel sees it: its id, its event stream (read on a
// thread of its own until the channel ends it) and its posts.
class PageLoad {
public:
    PageLoad(const std::string& url, std::string id)
        : id_(std::move(id)),
          token_(url.substr(url.find("?t=") + 3)),
          port_(static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)))),
          host_("127.0.0.1:" + std::to_string(port_)),
          stream_([this] {
              httplib::Client client("127.0.0.1", port_);
              client.Get(query("/events"), {{"Host", host_}}, [this](const char* data, std::size_t length) {
                  std::lock_guard lock(mutex_);
                  received_.append(data, length);
                  return true;
              });
          }) {}
    ~PageLoad() { stream_.join(); }
    PageLoad(const PageLoad&) = delete;
    PageLoad& operator=(const PageLoad&) = delete;

    // The id of the element that listens for clicks in the tree received, once it came (0 if it did not in 10 s).
    std::uint32_t wait_for_click_listener() {
        for (int tries = 0; tries < 1000; ++tries) {
            {
                std::lock_guard lock(mutex_);
                for (std::size_t at = received_.find("data: "); at != std::string::npos;
                     at = received_.find("data: ", at + 1)) {
                    const auto message = nlohmann::json::parse(
                        received_.substr(at + 6, received_.find('\n', at) - at - 6), nullptr, false);
                    if (message.is_array() && !message.empty() && message[0] == "b")
                        for (const auto& op : message[2])
                            if (op.size() > 2 && op[0] == "l" && op[2] == "click")
                                return op[1].get<std::uint32_t>();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // Posts clicks on `element` numbered `first` to `last`; gives the answer's status (0 without one).
    int post_clicks(std::uint32_t element, std::uint64_t first, std::uint64_t last) const {
        auto clicks = nlohmann::json::array();
        for (auto sequence = first; sequence <= last; ++sequence)
            clicks.push_back({"e", sequence, element, "click", "", "", nlohmann::json::array()});
        httplib::Client client("127.0.0.1", port_);
        const auto answer =
            client.Post(query("/post"), {{"Host", host_}, {"Origin", "http://" + host_}}, clicks.dump(), "text/plain");
        return answer ? answer->status : 0;
    }

private:
    [[nodiscard]] std::string query(const std::string& path) const { return path + "?t=" + token_ + "&p=" + id_; }

    std::string id_;
    std::string token_;
    std::uint16_t port_;
    std::string host_;
    std::mutex mutex_;
    std::string received_;
    std::thread stream_;
};

std::atomic<int> clicks_handled = 0;

ui::Node click_counter() {
    return ui::html::button().on_click([](const ui::Event&) { ++clicks_handled; })("count");
}

// Runs the click counter in the headless host while `pages(url)` acts as the page's loads, on a thread of their own;
// gives the clicks handled. The loads must outlive this: the host ends their streams when it stops.
template <typename Pages>
int clicks_handled_while(Pages pages) {
    auto started = ui::HeadlessHost::start(click_counter);
    if (!started) {
        ADD_FAILURE() << started.error().text();
        return -1;
    }
    auto host = std::move(started.value());
    clicks_handled = 0;
    std::thread page([&] {
        pages(host->url());
        host->loop().post([&] { host->quit(); });
    });
    host->run();
    page.join();
    return clicks_handled;
}

TEST(PageChannel, a_late_post_of_the_page_before_a_reload_swallows_none_of_the_new_pages_events) {
    std::optional<PageLoad> before;
    std::optional<PageLoad> reloaded;
    int late_post = 0;
    const int handled = clicks_handled_while([&](const std::string& url) {
        before.emplace(url, "before");
        const auto button = before->wait_for_click_listener();
        EXPECT_NE(button, 0U) << "the first tree came";
        EXPECT_EQ(before->post_clicks(button, 1, 3), 204);
        // The reload: the new load's stream ends the old one's, and its tree comes.
        reloaded.emplace(url, "reloaded");
        EXPECT_EQ(reloaded->wait_for_click_listener(), button);
        // A post the old load sent again, as its answer was lost, arrives now, numbered beyond the new load's clicks.
        late_post = before->post_clicks(button, 4, 57);
        EXPECT_EQ(reloaded->post_clicks(button, 1, 2), 204);
    });
    EXPECT_EQ(late_post, 410) << "the old load is told not to send it again";
    EXPECT_EQ(handled, 3 + 2) << "the old load's three, then the new load's two";
}

TEST(PageChannel, a_load_that_a_newer_one_replaced_cannot_take_the_page_back) {
    std::optional<PageLoad> older;
    std::optional<PageLoad> newer;
    int stream_again = 0;
    const int handled = clicks_handled_while([&](const std::string& url) {
        older.emplace(url, "older");
        const auto button = older->wait_for_click_listener();
        newer.emplace(url, "newer");
        EXPECT_EQ(newer->wait_for_click_listener(), button);
        // The older tab's browser opens its cut stream again.
        const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
        const std::string host = "127.0.0.1:" + std::to_string(port);
        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Get("/events?t=" + url.substr(url.find("?t=") + 3) + "&p=older", {{"Host", host}});
        stream_again = answer ? answer->status : 0;
        EXPECT_EQ(older->post_clicks(button, 1, 1), 410);
        EXPECT_EQ(newer->post_clicks(button, 1, 2), 204);
    });
    EXPECT_EQ(stream_again, 410);
    EXPECT_EQ(handled, 2) << "the newer tab's clicks";
}

TEST(PageChannel, a_post_sent_again_after_the_same_page_s_stream_came_back_is_handled_once) {
    std::optional<PageLoad> stream;
    std::optional<PageLoad> again;
    const int handled = clicks_handled_while([&](const std::string& url) {
        stream.emplace(url, "load");
        const auto button = stream->wait_for_click_listener();
        EXPECT_NE(button, 0U) << "the first tree came";
        EXPECT_EQ(stream->post_clicks(button, 1, 3), 204);
        // The stream was cut and the page opened it again: the tree comes again, the page stays the same.
        again.emplace(url, "load");
        EXPECT_EQ(again->wait_for_click_listener(), button);
        // The page did not see the answer of its clicks 2 and 3, so it sends them again with its next one.
        EXPECT_EQ(again->post_clicks(button, 2, 4), 204);
    });
    EXPECT_EQ(handled, 4) << "clicks 1 to 4, each once";
}

}  // namespace

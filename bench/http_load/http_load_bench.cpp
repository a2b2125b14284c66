// Prints how the two loopback servers answer their rightful client while local clients without the token press
// them: how many of its requests were answered (out of 20 on the page channel, 5 fresh redirect servers) and the
// median time of those answered, in milliseconds:
//   page_channel.page_answered.<load>, page_channel.page_ms.<load>      a token-bearing GET of the page on a new
//                                                                      connection, the page's event stream open
//   page_channel.late_page_answered.<load>, page_channel.late_page_ms.<load>
//                                                                      the same GET sent 10 ms after its
//                                                                      connection opened, as from a browser's
//                                                                      preconnected socket or a busy machine
//   page_channel.post_answered.<load>, page_channel.post_ms.<load>      the page's posts on its kept-alive
//                                                                      connection, 50 ms apart
//   redirect_server.redirect_answered.<load>, redirect_server.redirect_ms.<load>
//                                                                      the provider's redirect to a fresh redirect
//                                                                      server
// <load>: none, trickle_8 (clients sending a header a byte at a time), refused_keep_alive_8 (keep-alive clients
// repeating refused requests), idle_500 and idle_3000 (held connections, each opened again when the server closes
// it). An answer that does not come within the client's time-out of 10 s counts as not answered.

#include <qm_logger/logger.hpp>
#include <qm_oauth_login/redirect_server.hpp>
#include <test_support/hostile_clients.hpp>
#include <ui/page_channel.hpp>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using test_support::HostileClients;
using Clock = std::chrono::steady_clock;

struct Load {
    const char* name;
    std::optional<HostileClients::Kind> kind;
    int count;
};

constexpr int kSamples = 20;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<HostileClients> press(const Load& load, std::uint16_t port) {
    if (!load.kind)
        return nullptr;
    return std::make_unique<HostileClients>(*load.kind, port, load.count);
}

// The owner's requests: how many were answered and the median time of those.
struct Answers {
    int asked = 0;
    std::vector<double> times;

    // Times one request, which tells whether it was answered as the owner expects.
    template <typename Request>
    void time(Request&& request) {
        ++asked;
        const auto start = Clock::now();
        if (request())
            times.push_back(milliseconds_since(start));
    }
};

httplib::Client owner_client(std::uint16_t port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(10));
    client.set_read_timeout(std::chrono::seconds(10));
    client.set_tcp_nodelay(true);  // as browsers do: a post's body does not wait for its header's acknowledgement
    return client;
}

// Whether a GET of `target` sent `delay` after its connection opened was answered 200.
bool answered_after(std::uint16_t port, const std::string& target, const std::string& host,
                    std::chrono::milliseconds delay) {
    const int fd = test_support::connect_loopback(port);
    if (fd < 0)
        return false;
    std::this_thread::sleep_for(delay);
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    char status[16] = {};
    const bool answered = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0 &&
                          ::recv(fd, status, sizeof(status) - 1, MSG_WAITALL) > 0 &&
                          std::string_view(status).starts_with("HTTP/1.1 200");
    ::close(fd);
    return answered;
}

struct PageAnswers {
    Answers page;
    Answers late_page;
    Answers post;
};

PageAnswers page_channel_answers(const Load& load) {
    auto channel = ui::PageChannel::start({[](bool) {}, [](std::string) {}, [](std::string) {}}).release_value();
    const std::string url = channel->url();
    const std::string token = url.substr(url.find("?t=") + 3);
    const std::string host = "127.0.0.1:" + std::to_string(channel->port());
    std::thread stream([&] {
        httplib::Client page("127.0.0.1", channel->port());
        page.Get("/events?t=" + token, {{"Host", host}}, [](const char*, std::size_t) { return true; });
    });
    const auto hostile = press(load, channel->port());
    PageAnswers answers;
    for (int i = 0; i < kSamples; ++i) {
        answers.page.time([&] {
            const auto answer = owner_client(channel->port()).Get("/?t=" + token, {{"Host", host}});
            return answer && answer->status == 200;
        });
    }
    for (int i = 0; i < kSamples; ++i) {
        answers.late_page.time(
            [&] { return answered_after(channel->port(), "/?t=" + token, host, std::chrono::milliseconds(10)); });
    }
    auto page = owner_client(channel->port());
    page.set_keep_alive(true);
    for (int i = 0; i < kSamples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answers.post.time([&] {
            const auto answer =
                page.Post("/post?t=" + token, {{"Host", host}, {"Origin", "http://" + host}}, "[]", "text/plain");
            return answer && answer->status == 204;
        });
    }
    channel.reset();
    stream.join();
    return answers;
}

// A port nobody listens on right now.
std::uint64_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A fresh redirect server per request, as each sign-in attempt has.
Answers redirect_server_answers(const Load& load) {
    Answers answers;
    for (int i = 0; i < kSamples / 4; ++i) {
        auto listener =
            qm_oauth_login::oauth::listen_for_auth_code({free_port()}, "/callback", {}, "state").release_value();
        const auto port = static_cast<std::uint16_t>(listener.port());
        const auto hostile = press(load, port);
        answers.time([&] {
            const auto answer = owner_client(port).Get("/callback?code=c&state=state");
            return answer && answer->status == 200 && listener.receive_code();
        });
    }
    return answers;
}

void print(const std::string& figure, const char* load, const Answers& answers) {
    std::printf("%s_answered.%s %zu of_%d\n", figure.c_str(), load, answers.times.size(), answers.asked);
    std::printf("%s_ms.%s %.2f ms\n", figure.c_str(), load, answers.times.empty() ? -1.0 : median(answers.times));
    std::fflush(stdout);
}

}  // namespace

int main() {
    qm_logger::set_logger_config({"bench", "http_load_bench", std::nullopt, 3, qm_logger::kFatal});
    const Load loads[] = {
        {"none", std::nullopt, 0},
        {"trickle_8", HostileClients::Kind::Trickle, 8},
        {"refused_keep_alive_8", HostileClients::Kind::RefusedKeepAlive, 8},
        {"idle_500", HostileClients::Kind::Idle, 500},
        {"idle_3000", HostileClients::Kind::Idle, 3000},
    };
    for (const Load& load : loads) {
        const PageAnswers page = page_channel_answers(load);
        print("page_channel.page", load.name, page.page);
        print("page_channel.late_page", load.name, page.late_page);
        print("page_channel.post", load.name, page.post);
        print("redirect_server.redirect", load.name, redirect_server_answers(load));
    }
    return 0;
}

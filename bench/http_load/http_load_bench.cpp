// Prints how fast the two loopback servers answer their rightful client while local clients without the token
// press them (median of 20 answers, 5 for the redirect, in milliseconds):
//   page_channel.page_ms.<load>       a token-bearing GET of the page, the page's event stream open
//   redirect_server.redirect_ms.<load>  the provider's redirect to a fresh redirect server
// <load>: none, trickle_8 (clients sending a header a byte at a time), refused_keep_alive_8 (keep-alive clients
// repeating refused requests), idle_500 (held connections).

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

// -1 when an answer did not come within the client's time-out of 10 s.
double page_channel_ms(const Load& load) {
    auto channel = ui::PageChannel::start({[] {}, [](std::string) {}}).release_value();
    const std::string url = channel->url();
    const std::string token = url.substr(url.find("?t=") + 3);
    const httplib::Headers host{{"Host", "127.0.0.1:" + std::to_string(channel->port())}};
    std::thread stream([&] {
        httplib::Client page("127.0.0.1", channel->port());
        page.Get("/events?t=" + token, host, [](const char*, std::size_t) { return true; });
    });
    const auto hostile = press(load, channel->port());
    std::vector<double> samples;
    for (int i = 0; i < kSamples; ++i) {
        httplib::Client page("127.0.0.1", channel->port());
        page.set_connection_timeout(std::chrono::seconds(10));
        page.set_read_timeout(std::chrono::seconds(10));
        const auto start = Clock::now();
        if (!page.Get("/?t=" + token, host))
            return -1;
        samples.push_back(milliseconds_since(start));
    }
    channel.reset();
    stream.join();
    return median(samples);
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

// A fresh redirect server per sample, as each sign-in attempt has.
double redirect_server_ms(const Load& load) {
    std::vector<double> samples;
    for (int i = 0; i < kSamples / 4; ++i) {
        auto listener =
            qm_oauth_login::oauth::listen_for_auth_code({free_port()}, "/callback", {}, "state").release_value();
        const auto port = static_cast<std::uint16_t>(listener.port());
        const auto hostile = press(load, port);
        httplib::Client browser("127.0.0.1", port);
        browser.set_connection_timeout(std::chrono::seconds(10));
        browser.set_read_timeout(std::chrono::seconds(10));
        const auto start = Clock::now();
        if (!browser.Get("/callback?code=c&state=state") || !listener.receive_code())
            return -1;
        samples.push_back(milliseconds_since(start));
    }
    return median(samples);
}

}  // namespace

int main() {
    qm_logger::set_logger_config({"bench", "http_load_bench", std::nullopt, 3, qm_logger::kFatal});
    const Load loads[] = {
        {"none", std::nullopt, 0},
        {"trickle_8", HostileClients::Kind::Trickle, 8},
        {"refused_keep_alive_8", HostileClients::Kind::RefusedKeepAlive, 8},
        {"idle_500", HostileClients::Kind::Idle, 500},
    };
    for (const Load& load : loads) {
        std::printf("page_channel.page_ms.%s %.2f ms\n", load.name, page_channel_ms(load));
        std::printf("redirect_server.redirect_ms.%s %.2f ms\n", load.name, redirect_server_ms(load));
        std::fflush(stdout);
    }
    return 0;
}

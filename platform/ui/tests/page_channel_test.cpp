#include "ui/page_channel.hpp"

#include <gtest/gtest.h>

#include <httplib.h>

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

}  // namespace

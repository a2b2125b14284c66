/*
 * Checks the 1 MiB limit on HTTP answers through the two public calls that read one, the token
 * exchange and the user-info refresh. EndlessEndpoints runs a loopback server whose handlers
 * either stream blanks until the client hangs up or send a body of exactly the limit. One test
 * expects an error that names the endpoint and a bounded number of sent bytes; the other expects
 * the full body to be parsed.
 */
#include <qm_oauth_login/token_exchange.hpp>
#include <qm_oauth_login/userinfo.hpp>

#include "test_logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <test_support/loopback_server.hpp>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace qm_oauth_login {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t kCap = std::size_t{1} << 20;
// The user-info object of /whole before its padding goes between the last quotes.
constexpr std::string_view kWholeFrame = R"({"sub":"user-1","pad":""})";

// Endpoints whose answer never ends, sent in chunks (/chunked) or under a declared length of 1 GiB (/sized),
// counting the bytes they got out; /whole answers a user-info object of exactly the cap.
class EndlessEndpoints {
public:
    [[nodiscard]] std::string url(const std::string& path) const { return server_.url(path); }
    [[nodiscard]] std::size_t sent() const { return sent_; }

private:
    // Sends one block of 64 KiB and is called again for the next. A failed write means the client
    // has gone; returning false ends the answer, and the block is not counted.
    bool write_block(httplib::DataSink& sink) {
        static const std::string block(64 * 1024, ' ');
        if (!sink.write(block.data(), block.size()))
            return false;
        sent_ += block.size();
        return true;
    }

    // Each endless path is served under both methods because the token exchange posts its form
    // while the user-info request is a GET.
    void routes(httplib::Server& server) {
        const auto chunked = [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/json", [this](std::size_t, httplib::DataSink& sink) { return write_block(sink); });
        };
        const auto sized = [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                std::size_t{1} << 30, "application/json",
                [this](std::size_t, std::size_t, httplib::DataSink& sink) { return write_block(sink); });
        };
        server.Get("/chunked", chunked);
        server.Post("/chunked", chunked);
        server.Get("/sized", sized);
        server.Post("/sized", sized);
        server.Get("/whole", [](const httplib::Request&, httplib::Response& response) {
            std::string body(kWholeFrame);
            // Inserts the padding before the closing quote and brace. The frame has 25 characters,
            // so 1048551 letters bring the body to 1048576 bytes, exactly the cap.
            body.insert(body.size() - 2, kCap - kWholeFrame.size(), 'a');
            response.set_content(body, "application/json");
        });
    }

    // Atomic because the server's handlers add to it while the test reads it. Declared before
    // server_, so it exists before the first request can arrive and is destroyed after the server.
    std::atomic<std::size_t> sent_ = 0;
    test_support::LoopbackServer server_{[this](httplib::Server& server) { routes(server); }};
};

// The nonce "RAW" makes access_token_value return the token text as it stands, so these tests need
// neither a key nor a cipher.
oauth_tokens::OAuthToken signed_in_token() {
    oauth_tokens::OAuthToken token;
    token.at_nonce = "RAW";
    token.access_token.token = "plain-token";
    return token;
}

TEST(HttpClient, an_endless_answer_is_refused_at_the_cap_naming_its_endpoint) {
    testing::configure_quiet_logger();
    struct Case {
        const char* endpoint;
        const char* path;
    };
    for (const Case& c : {Case{"token", "/chunked"}, Case{"token", "/sized"}, Case{"user-info", "/chunked"},
                          Case{"user-info", "/sized"}}) {
        SCOPED_TRACE(std::string(c.endpoint) + c.path);
        // A new server for each case starts the byte count at zero.
        EndlessEndpoints endpoints;
        const std::string url = endpoints.url(c.path);
        std::string error;
        if (std::string(c.endpoint) == "token") {
            auto token = oauth::exchange_code_for_token({.client_id = "client",
                                                         .client_secret = std::nullopt,
                                                         .authorization_endpoint = endpoints.url("/authorize"),
                                                         .token_endpoint = url,
                                                         .redirect_uri = "http://127.0.0.1:1/callback",
                                                         .code = "code",
                                                         .code_verifier = "verifier"});
            ASSERT_FALSE(token);
            error = token.error().text();
        } else {
            auto token = signed_in_token();
            auto claims = oauth_tokens::refresh_userinfo(token, url);
            ASSERT_FALSE(claims);
            error = claims.error().text();
        }
        EXPECT_THAT(error, HasSubstr("the answer of " + url + " is larger than 1 MiB"));
        // What left the endpoint before the client hung up: the cap and the sockets' buffers, not a stream.
        EXPECT_LT(endpoints.sent(), 32 * kCap);
    }
}

TEST(HttpClient, an_answer_of_exactly_the_cap_is_read_whole) {
    testing::configure_quiet_logger();
    EndlessEndpoints endpoints;
    auto token = signed_in_token();
    auto claims = oauth_tokens::refresh_userinfo(token, endpoints.url("/whole"));
    ASSERT_TRUE(claims) << claims.error().text();
    EXPECT_EQ(token.user_info["sub"], "user-1");
    // The padding's length shows that the last bytes before the cap arrived as well, not just a
    // parsable beginning.
    EXPECT_EQ(token.user_info["pad"].get<std::string>().size(), kCap - kWholeFrame.size());
}

}  // namespace
}  // namespace qm_oauth_login

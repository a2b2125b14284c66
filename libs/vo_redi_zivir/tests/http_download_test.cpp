/*
 * Tests the download layer directly, without the cache in front of it. The token rule is checked
 * by parsing URLs alone, while the other tests run real transfers against local servers, some of
 * which send hand-written bytes to produce answers a normal server library would not. Failed
 * transfers are checked for their code or text, and where a file could remain, for an empty
 * folder.
 */
#include "http_download.hpp"

#include <test_support/temporary_folder.hpp>
#include <vo_redi_zivir/cache.hpp>

#include "test_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vo_redi_zivir::origin_of;
using vo_redi_zivir::token_allowed;

TEST(HttpDownload, token_allowed_only_within_a_safe_origin) {
    struct Case {
        const char* first;
        const char* target;
        bool allowed;
    };
    // Parsing only: nothing here is resolved or contacted.
    const Case cases[] = {
        {"https://pictures.example/me", "https://pictures.example/me/large", true},
        {"https://pictures.example/me", "https://pictures.example:443/x", true},
        {"https://pictures.example/me", "https://cdn.example/me", false},
        {"https://pictures.example/me", "http://pictures.example/me", false},
        {"https://pictures.example/me", "https://pictures.example:8443/me", false},
        {"http://pictures.example/me", "http://pictures.example/me", false},
        {"http://127.0.0.1:8080/me", "http://127.0.0.1:8080/other", true},
        {"http://127.0.0.1:8080/me", "http://127.0.0.1:8081/me", false},
        {"http://localhost:8080/me", "http://localhost:8080/me", false},
    };
    // In the second case the first URL names no port and is given 443 for https, so it equals the
    // explicit :443. In the sixth the origins match, but http to a host that is not loopback is
    // still refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.target);
        EXPECT_EQ(token_allowed(origin_of(c.first).value(), origin_of(c.target).value()), c.allowed);
    }
    // The text has no scheme and the parser is not told to guess one, so it is rejected.
    EXPECT_TRUE(origin_of("not a url").is_error());
}

TEST(HttpDownload, slow_download_times_out_and_leaves_no_file) {
    test_support::TemporaryFolder temp;
    test_support::TestServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        // Five times the 300 ms limit, so the client gives up well before the answer is ready.
        std::this_thread::sleep_for(1500ms);
        response.set_content("late", "image/png");
    });
    auto result =
        vo_redi_zivir::download(temp.path() / "file", server.url("/slow"), std::nullopt, {.total_timeout = 300ms});
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().code(), 28);  // the client's timeout
    // The temporary file existed while the client waited; its destructor removed it when download
    // returned the error.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// The first answer announces 52428800 bytes and is refused on its header although only four
// follow. The second gives no length and sends 4194305 bytes, so it is caught by counting, one
// byte past the limit. Both must end in the same code and text.
TEST(HttpDownload, an_answer_past_the_limit_is_refused_and_leaves_no_file) {
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"announced by its length", "HTTP/1.1 200 OK\r\nContent-Length: 52428800\r\n\r\nxxxx"},
        {"found while reading",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(vo_redi_zivir::kMaxFileBytes + 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TemporaryFolder temp;
        test_support::RawAnswerServer server(c.answer);
        auto result = vo_redi_zivir::download(temp.path() / "file", server.url("/big"), std::nullopt, {});
        ASSERT_TRUE(result.is_error());
        EXPECT_EQ(result.error().code(), 63);  // the client's "file too large"
        EXPECT_THAT(result.error().text(), testing::HasSubstr("Refused a download larger than 4194304 bytes from '" +
                                                              server.url("/big") + "'"));
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    }
}

// The reason comes from the status number, so an empty phrase and "Whatever" both give way to the
// standard wording.
TEST(HttpDownload, error_text_names_the_standard_reason_of_the_status) {
    struct Case {
        const char* status_line;
        const char* expected;
    };
    // An HTTP/2 answer has no reason phrase; an HTTP/1.1 server may write any.
    const Case cases[] = {
        {"HTTP/1.1 404 \r\n", "Request Error: 404 Not Found"},
        {"HTTP/1.1 410 Whatever\r\n", "Request Error: 410 Gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_line);
        test_support::TemporaryFolder temp;
        test_support::RawAnswerServer server(std::string(c.status_line) +
                                             "Content-Length: 0\r\nConnection: close\r\n\r\n");
        auto result = vo_redi_zivir::download(temp.path() / "file", server.url("/icon"), std::nullopt, {});
        ASSERT_TRUE(result.is_error());
        // Only the end is compared, because the logger puts its own prefix before the message.
        EXPECT_THAT(result.error().text(), testing::EndsWith(c.expected));
    }
}

}  // namespace

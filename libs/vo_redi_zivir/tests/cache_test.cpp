/*
 * Exercises the file cache from the outside: each test points a FileCache at a fresh temporary
 * folder and lets it fetch from an in-process HTTP server. The server records the requests it
 * sees, so the tests can check both what landed in the folder and what went over the wire.
 * Counting requests is how they tell a cached answer from a new download, and counting files is
 * how they notice leftovers of a failed one.
 */
#include <vo_redi_zivir/cache.hpp>

#include <qm_logger/logger.hpp>
#include <test_support/temporary_folder.hpp>

#include "test_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using test_support::TemporaryFolder;
using test_support::TestServer;
using testing::HasSubstr;
using testing::StartsWith;
using vo_redi_zivir::FileCache;

// Error texts are the logger's lines, so the logger is configured (writing nowhere) for every test.
const bool kLoggerConfigured = qm_logger::set_logger_config(
    {.company = "qm", .application = "test", .log_file = std::nullopt, .output_mode = 3, .min_level = 0});

// Hidden entries count too, so a temporary download file, whose name starts with a dot, would show
// up in the result. A folder that cannot be opened throws.
std::size_t files_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileCache, downloads_once_then_serves_the_file) {
    TemporaryFolder temp;
    TestServer server;
    server.server().Get("/first", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("first body", "image/png");
    });
    server.server().Get("/second", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("second body", "image/png");
    });
    const FileCache cache{temp.path().string()};

    // The third argument is the name the file is cached under; it has no need to match the URL's
    // host.
    auto path = vo_redi_zivir::get_local_file_path(cache, server.url("/first"), "example.org", std::nullopt);
    ASSERT_TRUE(path.has_value()) << path.error().text();
    EXPECT_EQ(*path, vo_redi_zivir::cache_file_path(cache.folder, "example.org").string());
    EXPECT_EQ(vo_redi_zivir::read_cached_file(*path).value(), "first body");

    // The name, not the URL, is the key; a cached file needs no network at all.
    for (const std::string& url : {server.url("/second"), std::string("http://127.0.0.1:9/unreachable")}) {
        SCOPED_TRACE(url);
        auto again = vo_redi_zivir::get_local_file_path(cache, url, "example.org", std::nullopt);
        ASSERT_TRUE(again.has_value()) << again.error().text();
        EXPECT_EQ(vo_redi_zivir::read_cached_file(*again).value(), "first body");
    }
    // Three calls were made but only the first reached the server, so the handler for /second
    // never ran.
    ASSERT_EQ(server.seen().size(), 1U);
    EXPECT_THAT(server.seen()[0].user_agent, StartsWith("Mozilla/5.0 (unix; linux; "));
    EXPECT_EQ(server.seen()[0].user_agent, vo_redi_zivir::user_agent());
    // One entry shows both that the later calls added no file and that the temporary download file
    // is gone.
    EXPECT_EQ(files_in(temp.path()), 1U);
}

TEST(FileCache, invalidated_file_is_downloaded_again) {
    TemporaryFolder temp;
    TestServer server;
    // Goes up with each request served, so the body tells which download a cached file came from.
    int version = 0;
    server.server().Get("/icon", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content("version " + std::to_string(++version), "image/png");
    });
    const FileCache cache{temp.path().string()};
    ASSERT_TRUE(vo_redi_zivir::get_local_file_path(cache, server.url("/icon"), "site", std::nullopt).has_value());

    ASSERT_TRUE(vo_redi_zivir::invalidate_cache(cache.folder, "site").has_value());
    // The first call removed the file, so the second has nothing to delete and must report that
    // rather than succeed quietly.
    auto second = vo_redi_zivir::invalidate_cache(cache.folder, "site");
    ASSERT_TRUE(second.is_error());
    EXPECT_THAT(second.error().text(), HasSubstr("vo_redi_zivir::cache::invalidate_cache|>|File not found"));

    auto path = vo_redi_zivir::get_local_file_path(cache, server.url("/icon"), "site", std::nullopt);
    ASSERT_TRUE(path.has_value());
    // "version 1" here would mean that the old file had survived the invalidation.
    EXPECT_EQ(vo_redi_zivir::read_cached_file(*path).value(), "version 2");
}

// Covers the two ways a download can fail after connecting: a complete answer with a status
// outside 2xx, and a 200 answer whose body breaks off. Neither may leave a file behind, not even a
// partial one.
TEST(FileCache, only_a_complete_2xx_answer_becomes_a_file) {
    TemporaryFolder temp;
    TestServer server;
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html>not here</html>", "text/html");
    });
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    // 304 lies in the 3xx range but is not among the statuses that are followed, so it has to
    // surface as an error like 404.
    server.server().Get("/not-modified",
                        [](const httplib::Request&, httplib::Response& response) { response.status = 304; });
    server.server().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        // Promises 100000 bytes, sends 10, then drops the connection.
        response.set_content_provider(100000, "image/png", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            // Returning false ends the answer early, which leaves the client 99990 bytes short of
            // the announced length.
            return false;
        });
    });
    struct Case {
        const char* path;
        const char* message;
        // The HTTP status when the server gave a complete answer, otherwise libcurl's own code; 18
        // is its code for a partial file.
        int code;
    };
    const Case cases[] = {
        {"/missing", "|>|Request Error: 404 Not Found", 404},
        {"/broken", "|>|Request Error: 500 Internal Server Error", 500},
        {"/not-modified", "|>|Request Error: 304 Not Modified", 304},
        {"/cut", "Transferred a partial file", 18},
    };
    const FileCache cache{temp.path().string()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path serves as the cache name as well, so no case can be answered from another one's
        // entry.
        auto path = vo_redi_zivir::get_local_file_path(cache, server.url(c.path), c.path, std::nullopt);
        ASSERT_TRUE(path.is_error());
        EXPECT_THAT(path.error().text(), HasSubstr(c.message));
        EXPECT_EQ(path.error().code(), c.code);
        EXPECT_EQ(files_in(temp.path()), 0U);
        // Nothing was cached, so the next call asks again.
        const std::size_t asked = server.seen().size();
        EXPECT_TRUE(vo_redi_zivir::get_local_file_path(cache, server.url(c.path), c.path, std::nullopt).is_error());
        EXPECT_EQ(server.seen().size(), asked + 1);
    }
}

// Both servers run on the loopback address, where plain http may carry a token. They differ in
// port, which is enough to make them different origins.
TEST(FileCache, token_goes_only_where_allowed) {
    TemporaryFolder temp;
    TestServer server;
    TestServer elsewhere;
    const auto picture = [](const httplib::Request&, httplib::Response& response) {
        response.set_content("picture", "image/png");
    };
    server.server().Get("/me", picture);
    elsewhere.server().Get("/me", picture);
    server.server().Get("/moved", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(server.url("/me"));
    });
    server.server().Get("/away", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(elsewhere.url("/me"));
    });
    struct Case {
        const char* label;
        std::string path;
        std::optional<std::string> token;
        std::string at_server;     // Authorization seen by the last request to `server`
        std::string at_elsewhere;  // and by `elsewhere`, when it is reached
    };
    // In the last case the first request still carries the token, because it goes to the origin
    // the token was given for; the request after the redirect must arrive with no Authorization at
    // all.
    const Case cases[] = {
        {"no token", "/me", std::nullopt, "", ""},
        {"token to the loopback address", "/me", "secret", "Bearer secret", ""},
        {"redirect within the origin", "/moved", "secret", "Bearer secret", ""},
        {"redirect to another origin", "/away", "secret", "Bearer secret", ""},
    };
    // Gives every case a new cache name. All cases share one folder, and a repeated name would be
    // served from disk without any request to inspect.
    int name = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FileCache cache{temp.path().string()};
        auto path = vo_redi_zivir::get_local_file_path(cache, server.url(c.path), std::to_string(++name), c.token);
        ASSERT_TRUE(path.has_value()) << path.error().text();
        // For /moved the last request is the one to /me after the redirect, so this checks that
        // the token was sent again on the second hop.
        EXPECT_EQ(server.seen().back().authorization, c.at_server);
        // Only /away leads to the second server. The emptiness check must come first, since back()
        // on an empty list is undefined.
        if (c.path == "/away") {
            ASSERT_FALSE(elsewhere.seen().empty());
            EXPECT_EQ(elsewhere.seen().back().authorization, c.at_elsewhere);
        }
    }
}

// The carriage return (0x0D) and line feed (0x0A) would end the header early and turn the rest of
// the token into a header of its own.
TEST(FileCache, token_with_a_line_break_sends_nothing) {
    TemporaryFolder temp;
    TestServer server;
    server.server().Get("/me", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("picture", "image/png");
    });
    auto path = vo_redi_zivir::get_local_file_path(FileCache{temp.path().string()}, server.url("/me"), "me",
                                                   "secret\r\nX-Injected: 1");
    ASSERT_TRUE(path.is_error());
    // The token is checked before the temporary file is created and before any connection is made,
    // so both the request list and the folder stay empty.
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(files_in(temp.path()), 0U);
}

// Tests both sides of the boundary: a file of exactly kMaxFileBytes is read whole, and one byte
// more is refused instead of being cut to the limit.
TEST(FileCache, a_cached_file_is_read_only_up_to_the_limit) {
    TemporaryFolder temp;
    struct Case {
        std::size_t size;
        bool read;
    };
    const Case cases[] = {{vo_redi_zivir::kMaxFileBytes, true}, {vo_redi_zivir::kMaxFileBytes + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The size doubles as the file name, which keeps the two files apart in the shared folder.
        const fs::path file = temp.path() / std::to_string(c.size);
        std::ofstream(file, std::ios::binary) << std::string(c.size, 'x');
        const auto bytes = vo_redi_zivir::read_cached_file(file.string());
        EXPECT_EQ(bytes.has_value(), c.read);
        if (bytes.has_value()) {
            EXPECT_EQ(bytes->size(), c.size);
        } else {
            // The error has to name the file, so that a reader of the log can find it.
            EXPECT_THAT(bytes.error().text(), HasSubstr(file.string()));
        }
    }
}

}  // namespace

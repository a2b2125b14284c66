/*
 * Runs the icon lookup against a local HTTP server and a cache folder made anew for each test. A
 * test registers the bodies to be served, calls get_icon or retrieve_file, then checks the result,
 * the requests counted or what is left in the folder. Sites and favicon service share the server
 * and differ only by path, and a path without a body answers 404, which makes the lookup go on to
 * its next source.
 */
#include "app/parts/homes/site_icons.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <qm_common/base64.hpp>
#include <test_support/loopback_server.hpp>
#include <test_support/odd_files.hpp>
#include "qm_logger/logger.hpp"

namespace {

namespace fs = std::filesystem;
using namespace app::parts::homes;

// The two icon sizes lie on either side of the limit: 75 bytes encode to 100 base64 characters and
// are refused, 76 encode to 104 and pass. kPng and kService use other letters, so a data URL also
// tells which source it came from.
const std::string kIcon76(76, 'i');
const std::string kIcon75(75, 'i');
const std::string kPng(200, 'p');
const std::string kService(120, 's');
// Served as a 204 answer, which has no body.
const std::string kNoContent = "<204>";

// One loopback server standing in for every site and for the favicon service; it counts the requests per path.
class IconServer {
public:
    // To be called while no lookup is running, since the server's handler reads bodies_.
    void serve(const std::string& path, std::string body) { bodies_[path] = std::move(body); }
    // Counts go by path without the query, so requests to the favicon service add up under
    // "/favicon-service" whatever their domain. A path that was not requested gives 0.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    // The server's own address is a loopback origin, which makes icon_sources_for choose it over
    // the product addresses.
    IconSources sources() const { return icon_sources_for(loopback_.url("").c_str()); }

private:
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        ++hits_[request.path];
        // The service has one path for all domains, so its bodies are stored with the domain
        // appended: a request for lower.test finds "/favicon-service?lower.test". The size
        // parameter plays no part.
        const auto found = bodies_.find(
            request.path == "/favicon-service" ? request.path + "?" + request.get_param_value("domain") : request.path);
        if (found == bodies_.end()) {
            response.status = 404;
            return;
        }
        // kNoContent is a marker, so it has to be caught before the body is sent as an icon.
        if (found->second == kNoContent) {
            response.status = 204;
            return;
        }
        response.set_content(found->second, "image/x-icon");
    }

    std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> hits_;
    // Last, so that it stops before what its handler uses goes.
    test_support::LoopbackServer loopback_{[this](httplib::Server& server) {
        // One pattern catches the paths below the root, so that unregistered ones are counted too
        // before they answer 404.
        server.Get(R"(/(.+))",
                   [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
    }};
};

class SiteIcons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the first test, because the lookups log each source that fails.
        qm_logger::set_logger_config({.company = "QUILLMORE",
                                      .application = "zelvora-desktop-free",
                                      .log_file = std::nullopt,
                                      .output_mode = 3,
                                      .min_level = qm_logger::kVerbose});
    }
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("site_icons_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would be served as cached icons, without the requests that
        // the tests count.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        cache_.folder = folder_.string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Encodes with the same function as the code under test, so a comparison shows which bytes
    // were chosen, not whether the encoding is right.
    std::string data_url(const std::string& bytes) {
        return "data:image/png;base64," + qm_common::base64_encode(bytes);
    }

    fs::path folder_;
    vo_redi_zivir::FileCache cache_;
    IconServer server_;
};

// The domains end at different points: ico.test at its first source, html.test and small.test at
// the PNG, lower.test at the favicon service, and none.test after all three have failed.
TEST_F(SiteIcons, sources_are_tried_in_order_and_bad_files_are_rejected) {
    // The hundred spaces lift the page over the size limit, so that only its doctype can get it
    // refused.
    server_.serve("/html.test/favicon.ico", "<!DOCTYPE html><html>" + std::string(100, ' ') + "</html>");
    server_.serve("/html.test/favicon.png", kPng);
    server_.serve("/lower.test/favicon.ico", "<!doctype html><html>" + std::string(100, ' ') + "</html>");
    server_.serve("/favicon-service?lower.test", kService);
    server_.serve("/small.test/favicon.ico", kIcon75);
    server_.serve("/small.test/favicon.png", kIcon76);
    server_.serve("/ico.test/favicon.ico", kIcon76);
    server_.serve("/ico.test/favicon.png", kPng);
    const auto sources = server_.sources();

    struct Case {
        const char* domain;
        std::string expected;
    };
    const Case cases[] = {
        {"ico.test", data_url(kIcon76)},
        {"html.test", data_url(kPng)},
        {"lower.test", data_url(kService)},
        {"small.test", data_url(kIcon76)},
        {"none.test", sources.favicon_service + "none.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        EXPECT_EQ(get_icon(cache_, sources, c.domain), c.expected);
    }
    // A success ends the search, so the PNG of ico.test is not asked for, while none.test goes
    // through each source once.
    EXPECT_EQ(server_.hits("/ico.test/favicon.png"), 0);
    EXPECT_EQ(server_.hits("/none.test/favicon.png"), 1);
    EXPECT_EQ(server_.hits("/favicon-service"), 2);  // lower.test and none.test only
}

TEST_F(SiteIcons, rejected_files_leave_the_cache_and_name_the_reason) {
    server_.serve("/small.test/favicon.ico", kIcon75);
    server_.serve("/empty.test/favicon.ico", "");
    server_.serve("/nothing.test/favicon.ico", kNoContent);
    server_.serve("/page.test/favicon.ico", "<!DOCTYPE html>" + std::string(100, ' '));
    const auto sources = server_.sources();

    struct Case {
        const char* domain;
        // The encoded size as the message prints it: 75 bytes give 100 characters, no bytes give
        // 0.
        const char* size;
    };
    // An empty answer (200 without a body, or 204) is a file of no bytes, judged by the size rule like any other.
    const Case too_small[] = {{"small.test", "100"}, {"empty.test", "0"}, {"nothing.test", "0"}};
    for (const auto& c : too_small) {
        SCOPED_TRACE(c.domain);
        const auto small = retrieve_file(cache_, sources, c.domain, IconKind::Ico);
        ASSERT_TRUE(small.is_error());
        EXPECT_NE(small.error().text().find("Invalid Icon size of '" + std::string(c.size) + "'/100 from '" +
                                            sources.site_prefix + c.domain + "/favicon.ico'"),
                  std::string::npos)
            << small.error().text();
    }
    // This page has 115 bytes, or 156 characters encoded, so it passes the size rule and fails on
    // its first bytes.
    const auto page = retrieve_file(cache_, sources, "page.test", IconKind::Ico);
    ASSERT_TRUE(page.is_error());
    EXPECT_NE(page.error().text().find("Invalid File Start from '" + sources.site_prefix + "page.test/favicon.ico'"),
              std::string::npos);
    // Holds for all four domains at once: a file left behind would be taken for a cached icon by
    // the next lookup.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(SiteIcons, a_cached_icon_is_served_without_a_request) {
    server_.serve("/ico.test/favicon.ico", kIcon76);
    const auto sources = server_.sources();
    ASSERT_EQ(get_icon(cache_, sources, "ico.test"), data_url(kIcon76));
    // The server now offers other bytes, so getting the old ones again shows that they came from
    // the cache.
    server_.serve("/ico.test/favicon.ico", kPng);
    EXPECT_EQ(get_icon(cache_, sources, "ico.test"), data_url(kIcon76));
    EXPECT_EQ(server_.hits("/ico.test/favicon.ico"), 1);
}

TEST_F(SiteIcons, a_domain_of_three_bytes_or_less_is_its_own_source) {
    const auto sources = server_.sources();
    // The padded domain has five bytes but three once trimmed, and it is expected back with its
    // spaces.
    for (const char* domain : {"a.b", " x.y ", ""}) {
        SCOPED_TRACE(domain);
        EXPECT_EQ(get_icon(cache_, sources, domain), domain);
    }
}

TEST_F(SiteIcons, an_odd_file_in_the_cache_neither_hangs_nor_aborts) {
    using test_support::OddFile;
    const auto sources = server_.sources();
    struct Case {
        OddFile kind;
        const char* domain;
        std::string shown;
    };
    // A pipe is no cached file: the icon is downloaded over it. The others cannot be replaced or read, so every
    // source fails and the web view is left the favicon service.
    const Case cases[] = {{OddFile::Folder, "folder.test", sources.favicon_service + "folder.test"},
                          {OddFile::Pipe, "pipe.test", data_url(kIcon76)},
                          {OddFile::Unreadable, "unreadable.test", sources.favicon_service + "unreadable.test"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(test_support::odd_file_name(c.kind));
        // The server has a good icon for each domain, so a fallback to the favicon service can
        // only be due to the odd file.
        server_.serve("/" + std::string(c.domain) + "/favicon.ico", kIcon76);
        // Placed at the very path the cache uses for this domain, where the lookup meets it before
        // any download.
        test_support::place_odd_file(vo_redi_zivir::cache_file_path(cache_.folder, c.domain), c.kind);
        const test_support::NoPermissionOverride as_a_user;
        // The alarm ends a run that waits on the pipe.
        ::alarm(20);
        EXPECT_EQ(get_icon(cache_, sources, c.domain), c.shown);
        ::alarm(0);
    }
}

}  // namespace

/*
 * Runs cached_picture_data_url against a real file cache in a temporary folder and an HTTP server
 * on loopback. The fixture owns all three parts: folder, cache settings and server. One test
 * measures memory, bytes sent and leftover files when an answer is too large; the other puts
 * unusual files where the cached picture belongs. Both compare the returned data URL and look for
 * the error line in the global log.
 */
#include "app/parts/home_nav/user_picture.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <qm_common/base64.hpp>
#include <test_support/loopback_server.hpp>
#include <test_support/odd_files.hpp>
#include "assets/assets.hpp"
#include "global_log.hpp"

namespace {

namespace fs = std::filesystem;
using app::parts::home_nav::cached_picture_data_url;

constexpr std::size_t kHugeBytes = 50 * 1024 * 1024;
// The bytes are no real PNG, which does not matter: the code under test encodes them without
// decoding an image.
const std::string kPicture(300, '\x07');

std::string data_url(std::string_view bytes) {
    return "data:image/png;base64," + qm_common::base64_encode(bytes);
}

// A picture server on loopback: "/me.png", and 50 MB sent with its length ("/sized") and without ("/chunked").
// It counts the bytes of the large answers that left it.
class PictureServer {
public:
    [[nodiscard]] std::string url(const std::string& path) const { return loopback_.url(path); }
    std::size_t sent() const { return sent_; }

private:
    void route(httplib::Server& server) {
        server.Get("/me.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kPicture, "image/png");
        });
        server.Get("/sized", [this](const httplib::Request&, httplib::Response& response) {
            // The length is announced up front here, so a client can refuse the answer from its
            // header alone.
            response.set_content_provider(kHugeBytes, "image/png",
                                          [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                              return send(offset, length, sink);
                                          });
        });
        server.Get("/chunked", [this](const httplib::Request&, httplib::Response& response) {
            // No length is announced here, so a client learns the size only by counting what
            // arrives.
            response.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                // The provider is called repeatedly with a growing offset, and done() ends the
                // answer once 50 MB have gone out.
                if (offset >= kHugeBytes) {
                    sink.done();
                    return true;
                }
                return send(offset, kHugeBytes - offset, sink);
            });
        });
    }
    // Writes at most 64 KiB per call, so a full answer takes 800 calls and the count stays close
    // to what was really sent. A failed write returns false, which ends the answer, and is not
    // counted.
    bool send(std::size_t, std::size_t length, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'p');
        const std::size_t size = std::min(length, chunk.size());
        if (!sink.write(chunk.data(), size))
            return false;
        sent_ += size;
        return true;
    }

    // Atomic because the server's threads add to it while the test reads it.
    std::atomic<std::size_t> sent_{0};
    // Last, so that it stops before what its handlers use goes.
    test_support::LoopbackServer loopback_{[this](httplib::Server& server) { route(server); }};
};

// The process's memory at its peak since the last reset, and now, in bytes.
std::size_t memory_figure(const char* name) {
    // The kernel gives these figures in kB, so a line "VmRSS: 1234 kB" gives 1234 * 1024 = 1263616
    // bytes. A missing line fails the test and yields 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name))
            return std::stoul(line.substr(line.find_first_of("0123456789"))) * 1024;
    }
    ADD_FAILURE() << name << " not in /proc/self/status";
    return 0;
}

// Writing 5 to clear_refs sets the peak, VmHWM, back to the current resident size. Without it, a
// peak from earlier work would count against the download.
void reset_peak_memory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

class UserPicture : public ::testing::Test {
protected:
    void SetUp() override {
        (void)test_support::global_log_lines();
        cache_.folder = folder_.path().string();
    }

    // Looks for the text anywhere within a single line, so callers can leave out the variable
    // parts.
    bool logged(const std::string& text) {
        const auto lines = test_support::global_log_lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    test_support::TemporaryFolder folder_;
    vo_redi_zivir::FileCache cache_;
    PictureServer server_;
    const std::string default_picture_ = data_url(assets::default_picture_png());
};

TEST_F(UserPicture, a_download_past_the_limit_is_refused_early_and_leaves_no_file) {
    for (const char* path : {"/sized", "/chunked"}) {
        SCOPED_TRACE(path);
        // The server counts over both paths, so each round compares against its own starting
        // value.
        const std::size_t sent_before = server_.sent();
        reset_peak_memory();
        const std::size_t before = memory_figure("VmRSS:");
        EXPECT_EQ(cached_picture_data_url(cache_, {.url = server_.url(path), .cache_name = path, .token = {}}),
                  default_picture_);
        // Neither the file nor the memory takes the 50 MB in: the client stops reading soon after the limit.
        EXPECT_LT(memory_figure("VmHWM:") - before, 32U * 1024 * 1024);
        // Half of the size, 25 MB, leaves room for data that the server has written but the client
        // never reads from its buffers.
        EXPECT_LT(server_.sent() - sent_before, kHugeBytes / 2);
        EXPECT_TRUE(fs::is_empty(folder_.path()));
        EXPECT_TRUE(logged("E zelvora_desktop_free::app::parts::home_nav::MainNav|>|Error retrieving file " +
                           server_.url(path) + " from cache. Error: '"));
        // 4194304 bytes are 4 MB, far below both the 50 MB offered and the 32 MB of memory growth
        // allowed above.
        EXPECT_TRUE(logged("Refused a download larger than 4194304 bytes from '" + server_.url(path) + "'"));
    }
}

TEST_F(UserPicture, an_odd_file_in_the_cache_neither_hangs_nor_aborts) {
    using test_support::OddFile;
    // The shown text is the expected data URL: the default picture means failure, the server's
    // picture a successful download.
    struct Case {
        OddFile kind;
        std::string shown;
    };
    // A pipe is no cached file: the picture is downloaded over it. The others cannot be replaced or read.
    const Case cases[] = {{OddFile::Folder, default_picture_},
                          {OddFile::Pipe, data_url(kPicture)},
                          {OddFile::Unreadable, default_picture_}};
    for (const Case& c : cases) {
        SCOPED_TRACE(test_support::odd_file_name(c.kind));
        const std::string name = test_support::odd_file_name(c.kind);
        // The odd file must lie exactly where the cache will look for this name, so the path comes
        // from the cache's own function.
        const fs::path file = vo_redi_zivir::cache_file_path(cache_.folder, name);
        test_support::place_odd_file(file, c.kind);
        const test_support::NoPermissionOverride as_a_user;
        // The alarm ends a run that waits on the pipe.
        ::alarm(20);
        EXPECT_EQ(cached_picture_data_url(cache_, {.url = server_.url("/me.png"), .cache_name = name, .token = {}}),
                  c.shown);
        ::alarm(0);
        // An error line is expected only where the default picture stands in.
        if (c.shown == default_picture_) {
            EXPECT_TRUE(logged("Error retrieving file " + server_.url("/me.png") + " from cache. Error: '"));
        }
    }
}

}  // namespace

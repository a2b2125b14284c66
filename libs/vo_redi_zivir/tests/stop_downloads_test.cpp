// stop_downloads holds for the rest of the process, so it has a test program of its own.
#include <vo_redi_zivir/cache.hpp>

#include <test_support/temporary_folder.hpp>

#include "http_download.hpp"
#include "test_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(StopDownloads, ends_a_download_under_way_at_once_and_refuses_later_ones) {
    test_support::TemporaryFolder temp;
    // Accepts the connection but sends nothing, so the download can end only by the stop or by its
    // time limit.
    test_support::RawAnswerServer silent("");
    std::optional<base::Result<void>> result;
    Clock::time_point finished;
    std::thread downloader([&] {
        result = vo_redi_zivir::download(temp.path() / "file", silent.url("/favicon.ico"), std::nullopt, {});
        // Taken on the downloading thread, so the measured time does not include the join. The
        // join below makes both variables readable here without a lock.
        finished = Clock::now();
    });
    const auto deadline = Clock::now() + 5s;
    // Waits until the connection is in, so that the stop meets a running transfer; the 5 s
    // deadline keeps a failed connect from hanging the test.
    while (silent.accepted() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(silent.accepted(), 1);
    std::this_thread::sleep_for(100ms);  // the request waits for its answer

    const Clock::time_point stopped = Clock::now();
    vo_redi_zivir::stop_downloads();
    downloader.join();
    ASSERT_TRUE(result->is_error());
    EXPECT_THAT(result->error().text(), testing::HasSubstr("downloads were stopped"));
    EXPECT_LT(finished - stopped, 5s) << "ended by the stop, not by the 10-second limit";

    // The transfer is refused when it tries to register, before any connection is opened, so the
    // server's count stays at one.
    auto later = vo_redi_zivir::download(temp.path() / "file", silent.url("/favicon.png"), std::nullopt, {});
    ASSERT_TRUE(later.is_error());
    EXPECT_THAT(later.error().text(), testing::HasSubstr("downloads were stopped"));
    EXPECT_EQ(silent.accepted(), 1) << "a later download never connects";
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

}  // namespace

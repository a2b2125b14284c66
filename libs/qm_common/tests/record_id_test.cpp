/*
 * Checks the record ids: their text layout, the rules that advance time and counter, and their
 * order and uniqueness. The pure functions format_record_id and advance_record_id_clock are tested
 * with tables of exact values. RecordIdGenerator is driven with chosen times through next_at, and
 * new_record_id runs against the real clock and from several threads. The helpers time_of and
 * counter_of take an id's text apart again, so they depend on the fixed positions of its digits
 * and dashes.
 */
#include <qm_common/record_id.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using qm_common::advance_record_id_clock;
using qm_common::RecordIdClock;
using qm_common::RecordIdGenerator;

constexpr std::uint64_t kCounterMax = (std::uint64_t{1} << 42U) - 1;

std::uint64_t hex_value(const std::string& text) {
    return std::stoull(text, nullptr, 16);
}

// The 48-bit millisecond time written in the first 12 hex digits.
std::uint64_t time_of(const std::string& id) {
    // Skips the dash at position 8.
    return hex_value(id.substr(0, 8) + id.substr(9, 4));
}

// The 42-bit counter: 12 bits after the version digit, then 30 bits behind the variant bits.
std::uint64_t counter_of(const std::string& id) {
    const std::uint64_t rand_a = hex_value(id.substr(15, 3));
    // The mask drops the two variant bits: the groups 9234 and 5678 give 0x92345678, which becomes
    // 0x12345678.
    const std::uint64_t rand_b_top = hex_value(id.substr(19, 4) + id.substr(24, 4)) & 0x3FFFFFFFU;
    return rand_a << 30U | rand_b_top;
}

TEST(RecordId, layout_is_uuid_version_7) {
    // The id's time must lie between two clock readings; all three may fall in the same
    // millisecond, so both bounds allow equality.
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string id = qm_common::new_record_id();
    const auto after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_THAT(id, testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_GE(time_of(id), static_cast<std::uint64_t>(before));
    EXPECT_LE(time_of(id), static_cast<std::uint64_t>(after));
}

TEST(RecordId, format_places_time_counter_and_random_bits) {
    struct Case {
        RecordIdClock clock;
        std::uint32_t random;
        std::string expected;
    };
    // In the last case 0xABC follows the version digit 7, and the variant bits 10 in front of
    // 0x12345678 turn it into 9234-5678. The random bits fill the last eight digits.
    const Case cases[] = {
        {{0, 0}, 0, "00000000-0000-7000-8000-000000000000"},
        {{0xFFFFFFFFFFFF, kCounterMax}, 0xFFFFFFFF, "ffffffff-ffff-7fff-bfff-ffffffffffff"},
        {{0x0123456789AB, std::uint64_t{0xABC} << 30U | 0x12345678},
         0xDEADBEEF,
         "01234567-89ab-7abc-9234-5678deadbeef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(qm_common::format_record_id(c.clock, c.random), c.expected);
    }
}

TEST(RecordId, clock_and_counter_rules) {
    struct Case {
        const char* name;
        std::optional<RecordIdClock> last;
        std::int64_t now;
        std::uint64_t fresh;
        RecordIdClock expected;
    };
    // The fresh value is used only when the time moves on or there is no last id; otherwise the
    // counter grows by one. Fresh values lose their top bit, so at least 2^41 - 1 further ids fit
    // before a full counter pushes the time ahead of the clock.
    const Case cases[] = {
        {"first id", std::nullopt, 1000, 5, {1000, 5}},
        {"new millisecond restarts", RecordIdClock{1000, 77}, 1001, 5, {1001, 5}},
        {"same millisecond counts on", RecordIdClock{1000, 77}, 1000, 5, {1000, 78}},
        {"clock went back keeps the last time", RecordIdClock{1000, 77}, 400, 5, {1000, 78}},
        {"full counter moves time on", RecordIdClock{1000, kCounterMax}, 1000, 5, {1001, 5}},
        {"fresh counter uses 41 bits", std::nullopt, 1000, ~std::uint64_t{0}, {1000, kCounterMax >> 1U}},
        {"clock before 1970 counts as 1970", std::nullopt, -5000, 5, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(advance_record_id_clock(c.last, c.now, c.fresh), c.expected);
    }
}

TEST(RecordId, ids_in_one_millisecond_differ_and_increase) {
    RecordIdGenerator generator;
    const std::string first = generator.next_at(1'700'000'000'000);
    const std::string second = generator.next_at(1'700'000'000'000);
    // The clock is one second back here, yet the id must still sort last, so the generator keeps
    // its time and counts on.
    const std::string earlier_clock = generator.next_at(1'699'999'999'000);
    // Comparing the texts compares time, then counter, because the digits have fixed width and the
    // highest come first.
    EXPECT_LT(first, second);
    EXPECT_LT(second, earlier_clock);
    EXPECT_EQ(counter_of(second), counter_of(first) + 1);
    EXPECT_EQ(time_of(earlier_clock), 1'700'000'000'000U);
    EXPECT_EQ(time_of(generator.next_at(-1)), 1'700'000'000'000U);
}

TEST(RecordId, a_new_millisecond_restarts_the_counter_from_41_random_bits) {
    // With 41 random bits the counter's top 12 bits (the third group after the 7) spread over 0 to 2047; 64 fresh
    // starts all below 2^32 would happen once in 2^576 runs.
    RecordIdGenerator generator;
    std::set<std::string> third_groups;
    std::uint64_t highest = 0;
    for (std::int64_t ms = 0; ms < 64; ++ms) {
        const std::string id = generator.next_at(1'700'000'000'000 + ms);
        // Includes the version digit, which is the same in each id and so does not change how many
        // groups differ.
        third_groups.insert(id.substr(14, 4));
        highest = std::max(highest, counter_of(id));
        EXPECT_LT(counter_of(id), std::uint64_t{1} << 41U) << id;
    }
    EXPECT_GE(highest, std::uint64_t{1} << 32U);
    // A start from only 32 random bits would leave the top 12 bits between 0 and 3, at most 4
    // groups. A counter that merely counted on would give one or two.
    EXPECT_GT(third_groups.size(), 4U);
}

TEST(RecordId, ids_from_many_threads_are_unique_and_ordered_per_thread) {
    constexpr int kThreads = 4;
    constexpr int kIdsPerThread = 2000;
    // Sized before the threads start, so the outer vector never moves and each thread appends only
    // to its own list without a lock.
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kIdsPerThread; ++i)
                ids[t].push_back(qm_common::new_record_id());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::string> unique;
    for (const std::vector<std::string>& list : ids) {
        // Equal neighbours would pass this check; the size of the set below catches duplicates,
        // within a thread and across threads.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        unique.insert(list.begin(), list.end());
    }
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kIdsPerThread));
}

}  // namespace

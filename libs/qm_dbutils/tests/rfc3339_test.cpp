/*
 * Checks that a UTC time is written with its fraction in groups of three digits, as few groups as
 * hold the value: 100us gives .000100.
 */
#include <qm_dbutils/rfc3339.hpp>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(Rfc3339, fraction_only_as_long_as_needed) {
    const sys_time<nanoseconds> base = sys_days{2025y / 1 / 31} + 14h + 5min + 9s;
    struct Case {
        nanoseconds fraction;
        const char* expected;
    };
    const Case cases[] = {
        {0ns, "2025-01-31T14:05:09+00:00"},
        {123ms, "2025-01-31T14:05:09.123+00:00"},
        {123456us, "2025-01-31T14:05:09.123456+00:00"},
        {1ns, "2025-01-31T14:05:09.000000001+00:00"},
        {100us, "2025-01-31T14:05:09.000100+00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The cast cuts to the system clock's tick, so the 1ns case needs a clock that counts
        // nanoseconds.
        EXPECT_EQ(qm_dbutils::rfc3339_utc(time_point_cast<system_clock::duration>(base + c.fraction)), c.expected);
    }
}

}  // namespace

/*
 * Checks how salary text is read and printed and what a new job record holds, by calling the
 * functions directly with no page or database.
 */
#include "app/parts/job_application/job_application_page.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app::parts::job_application {
namespace {

TEST(JobApplicationPage, salary_reads_a_whole_decimal_number_or_zero) {
    const double inf = std::numeric_limits<double>::infinity();
    // Text that is only partly a number gives 0, not its leading part: "12.5.1" is 0, not 12.5.
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5}, {"85000", 85000},  {"-3", -3},     {"+4.25", 4.25}, {"1e3", 1000}, {"1.5E-1", 0.15},
        {"inf", inf},   {"Infinity", inf}, {"-INF", -inf}, {"12,5", 0},     {"", 0},       {" 12", 0},
        {"12 ", 0},     {"abc", 0},        {"0x1A", 0},    {"12.5.1", 0},   {"+-1", 0},    {"+", 0},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(read_salary(text), value);
    }
    // NaN equals nothing, itself included, so it can't be a row compared with EXPECT_EQ above.
    EXPECT_TRUE(std::isnan(read_salary("NaN")));
}

TEST(JobApplicationPage, salary_shows_two_decimals) {
    EXPECT_EQ(salary_text(std::nullopt), "0.00");
    EXPECT_EQ(salary_text(12.5), "12.50");
    EXPECT_EQ(salary_text(85000.0), "85000.00");
    // The double nearest 0.005 lies slightly above it, so this rounds up.
    EXPECT_EQ(salary_text(0.005), "0.01");
}

TEST(JobApplicationPage, a_new_record_is_blank_pending_with_a_fresh_id) {
    const auto first = new_job_application("u1");
    const auto second = new_job_application("u1");
    EXPECT_EQ(first.job_id.size(), 36U);
    EXPECT_NE(first.job_id, second.job_id);
    // The id differs on each call, so it is copied from the result; the other fields must equal
    // their defaults.
    EXPECT_EQ(first, (JobApplication{.job_id = first.job_id, .user_id = "u1", .status = "pending"}));
}

}  // namespace
}  // namespace app::parts::job_application

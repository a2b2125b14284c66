/*
 * Checks the job list's column filters by running typed texts through the column table kJobColumns
 * and list_page::passes. The local passes() turns named texts into one CellFilter per column, and
 * each test calls it with a single job and compares the answer with a table. The tests cover the
 * rule of each column, the letter case of a stored status, and the text form of a salary.
 */
#include "app/parts/job_application/job_application_list_page.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

namespace app::parts::job_application {
namespace {

// The texts typed in the job list's filters; the others stay blank.
struct JobListFilters {
    // The empty defaults let a case name just the filter it is about.
    std::string_view company{};
    std::string_view title{};
    std::string_view status{};
    std::string_view application_date{};
    std::string_view job_link{};
    std::string_view requested_salary{};
};

// Whether the job passes the job list's column filters with these texts typed.
bool passes(const JobListFilters& typed, const JobApplication& job) {
    // Keyed by caption, so the order of kJobColumns doesn't matter here. A column whose caption
    // has no entry makes at() throw, so a new or renamed column needs its caption in this map.
    const std::map<std::string_view, std::string_view> by_caption = {
        {"Company", typed.company},   {"Title", typed.title},
        {"Status", typed.status},     {"Application Date", typed.application_date},
        {"Job Link", typed.job_link}, {"Requested Salary", typed.requested_salary},
    };
    // Filter i belongs to column i, since list_page::passes gets both arrays side by side.
    std::array<list_page::CellFilter, kJobColumns.size()> filters;
    for (std::size_t i = 0; i < kJobColumns.size(); ++i)
        filters[i] = list_page::CellFilter(by_caption.at(kJobColumns[i].caption));
    return list_page::passes(job, kJobColumns, filters);
}

TEST(JobApplicationListPage, each_filter_narrows_by_its_own_rule) {
    const JobApplication acme{.job_id = "a",
                              .company = "Acme Corp",
                              .title = "Ingénieur",
                              .application_date = "2025-01-02",
                              .job_link = "https://Acme.example/1",
                              .requested_salary = 85000.0,
                              .status = "offer"};
    const JobApplication bare{.job_id = "b", .company = "acme labs", .title = "Analyst", .status = "pending"};
    struct Case {
        const char* name;
        JobListFilters filters;
        bool acme;
        bool bare;
    };
    const Case cases[] = {
        {"no filter keeps every row", {}, true, true},
        {"company in any case", {.company = "ACME"}, true, true},
        {"company keeps its blanks", {.company = "corp "}, false, false},
        {"title lower-cased beyond ASCII", {.title = "INGÉNIEUR"}, true, false},
        {"link in any case", {.job_link = "acme.EXAMPLE"}, true, false},
        {"status as stored", {.status = "offer"}, true, false},
        {"status filter lower-cased", {.status = "Pending"}, false, true},
        {"date as stored", {.application_date = "2025-01"}, true, false},
        {"salary as its shortest text", {.requested_salary = "85000"}, true, false},
        {"not the two-decimal text of the cell", {.requested_salary = "85000.00"}, false, false},
        {"no salary reads 0", {.requested_salary = "0"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(passes(c.filters, acme), c.acme);
        EXPECT_EQ(passes(c.filters, bare), c.bare);
    }
}

TEST(JobApplicationListPage, the_status_filter_meets_the_status_as_stored) {
    // A status stored in capitals, as an older program may have written it: the lower-cased filter misses it.
    const JobApplication job{.job_id = "c", .company = "Acme", .status = "Offer"};
    // "Offer" typed becomes "offer", which does not occur in the stored "Offer" because the stored
    // capital is kept. "ffer" avoids the capital and matches, and an empty text lets the job
    // through.
    const std::pair<const char*, bool> cases[] = {{"offer", false}, {"Offer", false}, {"ffer", true}, {"", true}};
    for (const auto& [status, shown] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(passes({.status = status}, job), shown);
    }
}

TEST(JobApplicationListPage, salary_filter_meets_the_plain_decimal_text_of_the_salary) {
    struct Case {
        double salary;
        const char* filter;
        bool passes;
    };
    // The salary must be matched without an exponent: 100000 in its shortest form would be
    // "1e+05", so "100000" would miss it and "e+05" would wrongly hit. The last two rows need room
    // for over 300 characters, and their filters are just the beginning of that text.
    const Case cases[] = {
        {1234.5, "1234.5", true},
        {100000, "100000", true},
        {200000, "200000", true},
        {1000000, "1000000", true},
        {1000000, "1e", false},
        {100000, "e+05", false},
        {0.5, "0.5", true},
        {1e22, "10000000000000000000000", true},
        {1e-7, "0.0000001", true},
        {-2500, "-2500", true},
        // The longest texts a double has.
        {-1.7976931348623157e308, "-17976931348623157", true},
        {4.9406564584124654e-324, "0.0000000000000000000", true},
    };
    // The job has no other values of interest, so the salary column alone decides the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const JobApplication job{.job_id = "s", .requested_salary = c.salary};
        EXPECT_EQ(passes({.requested_salary = c.filter}, job), c.passes);
    }
}

}  // namespace
}  // namespace app::parts::job_application

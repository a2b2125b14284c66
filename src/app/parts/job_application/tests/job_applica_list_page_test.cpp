/*
 * Checks which of two job rows get through JobRowFilter. A table pairs each set of typed texts
 * with the expected answer for both rows, and the loop builds a new filter for each check, so no
 * case depends on another.
 */
#include "app/parts/job_application/job_applica_list_page.hpp"

#include <gtest/gtest.h>

namespace app::parts::job_application {
namespace {

TEST(JobApplicaListPage, each_filter_narrows_by_its_own_rule) {
    const JobApplication acme{.job_id = "a",
                              .company = "Acme Corp",
                              .title = "Ingénieur",
                              .application_date = "2025-01-02",
                              .job_link = "https://Acme.example/1",
                              .requested_salary = 85000.0,
                              .status = "offer"};
    // Salary, date and link stay unset, so the cases also show how a row without these values is
    // filtered.
    const JobApplication bare{.job_id = "b", .company = "acme labs", .title = "Analyst", .status = "pending"};
    struct Case {
        const char* name;
        JobListFilters filters;
        bool acme;
        bool bare;
    };
    // "corp " fails on "Acme Corp" because its trailing blank counts; trimmed, it would match.
    // Salary "0" passes both rows: it occurs inside "85000", and an unset salary reads as 0.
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
        EXPECT_EQ(JobRowFilter(c.filters).passes(acme), c.acme);
        EXPECT_EQ(JobRowFilter(c.filters).passes(bare), c.bare);
    }
    // A salary with a fraction shows that its decimals stay in the matched text.
    JobApplication fraction = bare;
    fraction.requested_salary = 1234.5;
    EXPECT_TRUE(JobRowFilter({.requested_salary = "1234.5"}).passes(fraction));
}

}  // namespace
}  // namespace app::parts::job_application

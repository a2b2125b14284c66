/*
 * Pins the exact text of diagnostic_form for a filled interview and for a default one.
 */
#include "records/interview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace records {
namespace {

TEST(Interviews, diagnostic_form_names_every_field) {
    // The quote inside the id shows that text fields are escaped, not just wrapped in quotes.
    const Interview i{"i\"1",        "user-1", "j1",         "technical",
                      "remotevideo", "ok",     "2024-03-01", std::vector<std::string>{"c1"}};
    EXPECT_EQ(diagnostic_form(i),
              "Interview { interview_id: \"i\\\"1\", user_id: \"user-1\", job_id: \"j1\", stage: \"technical\", "
              "location: \"remotevideo\", rate: Some(\"ok\"), interview_date: \"2024-03-01\", interviewer: "
              "Some([\"c1\"]) }");
    // Both optional fields of a default Interview are absent, so both print None.
    EXPECT_EQ(diagnostic_form(Interview{}),
              "Interview { interview_id: \"\", user_id: \"\", job_id: \"\", stage: \"\", location: \"\", rate: None, "
              "interview_date: \"\", interviewer: None }");
}

}  // namespace
}  // namespace records

/*
 * Pins the ids, display texts and parsing of the application statuses, so that a change to a
 * spelling or to the option order fails here.
 */
#include "app/parts/job_application/application_status.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app::parts::job_application {
namespace {

// Joining everything into one string checks order, count and spelling together: a missing, extra
// or moved status changes it.
TEST(ApplicationStatus, ids_and_texts_in_option_order) {
    std::string ids;
    std::string texts;
    for (const ApplicationStatus status : kApplicationStatuses) {
        ids += std::string(status_id(status)) + ",";
        texts += std::string(status_text(status)) + ",";
    }
    EXPECT_EQ(ids, "accepted,applied,contacted,dropped,interviewing,noanswer,offer,pending,rejected,waiting,");
    EXPECT_EQ(texts, "Accepted,Applied,Contacted,Dropped,Interviewing,No Answer,Offer,Pending,Rejected,Waiting,");
}

// Both the id and the display text must parse, which "noanswer" and "No Answer" show, as they
// differ by more than case. Outer blanks are not trimmed, and "offered" shows that starting with
// an id is not enough.
TEST(ApplicationStatus, parse_ignores_case_but_not_blanks) {
    const std::pair<const char*, std::optional<ApplicationStatus>> cases[] = {
        {"pending", ApplicationStatus::Pending},
        {"Pending", ApplicationStatus::Pending},
        {"PENDING", ApplicationStatus::Pending},
        {"No Answer", ApplicationStatus::NoAnswer},
        {"noanswer", ApplicationStatus::NoAnswer},
        {"OFFER", ApplicationStatus::Offer},
        {" pending", std::nullopt},
        {"pending ", std::nullopt},
        {"offered", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, status] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_application_status(text), status);
    }
    // A known id gives its display text, while a text that is no status comes back unchanged.
    EXPECT_EQ(status_display_text("interviewing"), "Interviewing");
    EXPECT_EQ(status_display_text("on hold"), "on hold");
}

}  // namespace
}  // namespace app::parts::job_application

/*
 * Checks the reading of stage ids, with the log lines of failed reads, and the order of the choice
 * tables on which the lookup by enum number depends.
 */
#include "operations/interview_stages.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "global_log.hpp"

namespace operations::interview_stages {
namespace {

TEST(InterviewStages, from_id_trims_and_lower_cases_and_logs_what_it_cannot_read) {
    // Reads and drops the lines logged so far, so the comparison at the end sees only those of
    // this test.
    test_support::global_log_lines();
    struct Case {
        const char* name;
        std::string text;
        std::optional<InterviewStage> stage;
    };
    // Only outer blanks are trimmed: "called off" keeps its inner one and so differs from the id
    // "calledoff", as "Initial Screen" does from "initialscreen".
    const Case cases[] = {
        {"blanks around", " technical ", InterviewStage::Technical},
        {"capitals", "TECHNICAL", InterviewStage::Technical},
        {"mixed case", "CalledOff", InterviewStage::CalledOff},
        {"two words", "called off", std::nullopt},
        {"a display text", "Initial Screen", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stage = from_id(c.text);
        // Must end the test on a mismatch, since the branches below open the value or the error.
        ASSERT_EQ(stage.has_value(), c.stage.has_value());
        if (c.stage)
            EXPECT_EQ(stage.value(), *c.stage);
        else
            EXPECT_EQ(stage.error().text(), "");
    }
    // One line for each failed case, in the order of the cases, quoting the text with its
    // capitals; successful reads log nothing.
    const std::vector<std::string> expected = {
        "E zelvora_desktop_free::operations::interview_stages::from_id|>|No Enum for 'called off'",
        "E zelvora_desktop_free::operations::interview_stages::from_id|>|No Enum for 'Initial Screen'",
        "E zelvora_desktop_free::operations::interview_stages::from_id|>|No Enum for ''",
    };
    EXPECT_EQ(test_support::global_log_lines(), expected);
}

TEST(InterviewStages, the_forms_offer_both_sets_in_their_order) {
    EXPECT_EQ(kInterviewStages.front().display_text, "Initial Screen");
    EXPECT_EQ(kInterviewStages.back().display_text, "Called Off");
    EXPECT_EQ(kInterviewLocations.front().display_text, "Remote Video Conference");
    EXPECT_EQ(kInterviewLocations.back().display_text, "In Person Outside");
    for (std::size_t i = 0; i < kInterviewStages.size(); ++i) {
        SCOPED_TRACE(i);
        // id() and display_text() index the table by the enum's number, so a row out of place
        // would return another stage's texts.
        EXPECT_EQ(static_cast<std::size_t>(kInterviewStages[i].value), i);
        // Also fails for a table id with capitals or outer blanks, as from_id compares it with
        // lower-cased, trimmed text.
        EXPECT_EQ(from_id(kInterviewStages[i].id).value(), kInterviewStages[i].value);
    }
    for (std::size_t i = 0; i < kInterviewLocations.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(kInterviewLocations[i].value), i);
}

}  // namespace
}  // namespace operations::interview_stages

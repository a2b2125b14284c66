/*
 * Converts interview stages and locations to their stored ids and display texts by position in the
 * choice tables, and reads a stage back from its id by searching the stage table.
 */
#include "operations/interview_stages.hpp"

#include "qm_logger/logger.hpp"
#include "qm_string_utils/lower_case.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace operations::interview_stages {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::operations::interview_stages";

template <typename Value, std::size_t N>
const Choice<Value>& choice_of(const std::array<Choice<Value>, N>& choices, Value value) {
    // The enum's number is the row index, so a table must list its values in enum order: Technical
    // is 2 and picks row 2, "technical".
    return choices[static_cast<std::size_t>(value)];
}

}  // namespace

std::string_view id(InterviewStage stage) {
    return choice_of(kInterviewStages, stage).id;
}

std::string_view display_text(InterviewStage stage) {
    return choice_of(kInterviewStages, stage).display_text;
}

std::string_view id(InterviewLocation location) {
    return choice_of(kInterviewLocations, location).id;
}

base::Result<InterviewStage> from_id(std::string_view text) {
    const std::string wanted = qm_string_utils::to_lowercase(qm_string_utils::trim(text));
    for (const auto& choice : kInterviewStages)
        if (choice.id == wanted)
            return choice.value;
    // Logs the text as received, before trimming and lower-casing.
    qm_logger::log(qm_logger::kError, kModule, "from_id", [&] { return "No Enum for '" + std::string(text) + "'"; });
    return base::Error("");
}

}  // namespace operations::interview_stages

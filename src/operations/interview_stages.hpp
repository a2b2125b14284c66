#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/result.hpp"

// The stage and the location of an interview: closed value sets stored by their ids.
namespace operations::interview_stages {

enum class InterviewStage : std::uint8_t {
    InitialScreen,
    HiringManager,
    Technical,
    Behavioral,
    Workplace,
    Panel,
    Group,
    Case,
    CalledOff,
};

enum class InterviewLocation : std::uint8_t {
    RemoteVideo,
    RemotePhone,
    InPersonOffice,
    InPersonOutside,
};

// One value with the id the database holds and the text the user reads.
template <typename Value>
struct Choice {
    Value value;
    std::string_view id;
    std::string_view display_text;
};

// In the order the forms offer them; the first of each is what a new interview starts with.
inline constexpr std::array<Choice<InterviewStage>, 9> kInterviewStages = {{
    {InterviewStage::InitialScreen, "initialscreen", "Initial Screen"},
    {InterviewStage::HiringManager, "hiringmanager", "Hiring Manager"},
    {InterviewStage::Technical, "technical", "Technical"},
    {InterviewStage::Behavioral, "behavioral", "Behavioral"},
    {InterviewStage::Workplace, "workplace", "Workplace"},
    {InterviewStage::Panel, "panel", "Panel"},
    {InterviewStage::Group, "group", "Group"},
    {InterviewStage::Case, "case", "Case"},
    {InterviewStage::CalledOff, "calledoff", "Called Off"},
}};

inline constexpr std::array<Choice<InterviewLocation>, 4> kInterviewLocations = {{
    {InterviewLocation::RemoteVideo, "remotevideo", "Remote Video Conference"},
    {InterviewLocation::RemotePhone, "remotephone", "Remote Phone Call"},
    {InterviewLocation::InPersonOffice, "inpersonoffice", "In Person Company Office"},
    {InterviewLocation::InPersonOutside, "inpersonoutside", "In Person Outside"},
}};

[[nodiscard]] std::string_view id(InterviewStage stage);
[[nodiscard]] std::string_view display_text(InterviewStage stage);
[[nodiscard]] std::string_view id(InterviewLocation location);

// The stage whose id equals `text` trimmed and lower-cased. Any other text logs "No Enum for '…'" and is an
// error without a text.
[[nodiscard]] base::Result<InterviewStage> from_id(std::string_view text);

}  // namespace operations::interview_stages

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/parts/profile/list_edit.hpp"
#include "operations/job_history_op.hpp"
#include "ui/node.hpp"

// The work experience page: one card per job held, each entry named by its job id.
namespace app::parts::profile::experience {

using operations::JobHistory;

// How the shared list editing handles work-experience entries: each is stored under its job id.
struct JobRows {
    using Record = JobHistory;
    static constexpr std::string_view kTable = records::kJobHistoryTable;
    static constexpr ListTexts kTexts{
        .module = "zelvora_desktop_free::app::parts::profile::experience",
        .save_function = "job_experience",
        .save_failed_log = "Could not save Job History entry. Error: ",
        .save_failed = "Error saving Job History Link",
        .saved = "Job History successfully saved ",
        .delete_function = "job_card_detail",
        .delete_failed_log = "Error deleting job. Error: ",
        .deleted = "Job successfuly deleted",  // "successfuly" is the product's wording
    };

    static std::string key_of(const Record& entry) { return entry.job_id; }
    static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const Record& entry);
    static base::Result<std::uint64_t> remove(const std::string& stored, const Record& entry);
    static std::string delete_failed(const Record&) { return "Error deleting Job."; }
    static std::optional<std::string> refused(const WorkingCopy<Record>::Entries&) { return std::nullopt; }
};

struct JobCardProps {
    WorkingCopy<JobHistory> entries;
    std::string key;
    std::size_t position = 0;  // where the card stands now; it names the card's blocks

    bool operator==(const JobCardProps&) const = default;
};

// One entry as a card of inputs; its delete button deletes the stored entry at once.
ui::Node job_card_detail(const JobCardProps& props);

ui::Node JobExperienceContent();

}  // namespace app::parts::profile::experience

#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/parts/profile/list_edit.hpp"
#include "operations/job_hist_op.hpp"
#include "ui/node.hpp"

// The work experience page: one card per job held, each entry named by its job id.
namespace app::parts::profile::experience {

using operations::JobHistory;

// How the shared list editing handles work-experience entries.
struct JobRows {
    using Row = JobHistory;
    using Record = JobHistory;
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

    static const std::string& key(const Row& entry) { return entry.job_id; }
    // An entry keeps the id it was added with, stored or not: one never saved matches no stored entry.
    static std::optional<std::string> stored(const Row& entry) { return entry.job_id; }
    static Record record(const Row& entry, const std::string& user_id);
    static base::Result<std::uint64_t> save(const Record& entry);
    static void saved(Row&, const Record&) {}
    static base::Result<std::uint64_t> remove(const Row& entry);
    static std::string delete_failed(const Row&) { return "Error deleting Job."; }
};

struct JobCardProps {
    EditedList<JobHistory> list;
    std::string job_id;
    std::size_t position = 0;  // where the card stands now; it names the card's blocks

    bool operator==(const JobCardProps&) const = default;
};

// One entry as a card of inputs; its delete button deletes the stored entry at once.
ui::Node job_card_detail(const JobCardProps& props);

ui::Node JobExperienceContent();

}  // namespace app::parts::profile::experience

#pragma once

#include <string>
#include <vector>

#include "dot/orm/interviews.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// The list of all the user's interviews: a search box that queries, and a filter per column over what it found.
namespace app::parts::job_application {

using InterviewListRow = dot::orm::interviews::InterviewListRow;

ui::Node InterviewListContent();

// The interviews whose job's company or title contains the search text; a blank text queries nothing, and a
// failed query leaves the rows as they are.
ui::Task<bool> load_interview_list(std::string search, std::string user_id,
                                   ui::Signal<std::vector<InterviewListRow>> rows);

}  // namespace app::parts::job_application

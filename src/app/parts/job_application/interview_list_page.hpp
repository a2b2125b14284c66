#pragma once

#include <string>
#include <vector>

#include "records/interview_list_row.hpp"
#include "ui/node.hpp"

// The list of all the user's interviews: a search box that queries, and a filter per column over what it found.
namespace app::parts::job_application {

using InterviewListRow = records::InterviewListRow;

ui::Node InterviewListContent();

}  // namespace app::parts::job_application

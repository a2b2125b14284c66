#pragma once

#include <string>

#include "ui/node.hpp"

// The route containers of job tracking: each writes its page title and shows the page in its pane.
namespace app::parts::homes {

struct ContactEditProps {
    std::string contact_id;
    bool operator==(const ContactEditProps&) const = default;
};
struct JobIdProps {
    std::string job_id;
    bool operator==(const JobIdProps&) const = default;
};
struct InterviewIdProps {
    std::string interview_id;
    bool operator==(const InterviewIdProps&) const = default;
};

ui::Node ContactsListHomeContainer();
ui::Node ContactEditHomeContainer(const ContactEditProps& props);
ui::Node ContactAddHomeContainer();
ui::Node JobAppsListHomeContainer();
ui::Node JobAppsAddHomeContainer();
ui::Node JobAppsEditHomeContainer(const JobIdProps& props);
ui::Node InterviewListHomeContainer();
ui::Node JobInterviewsHomeContainer(const JobIdProps& props);
ui::Node InterviewEditHomeContainer(const InterviewIdProps& props);

}  // namespace app::parts::homes

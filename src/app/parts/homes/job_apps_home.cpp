/*
 * Connects the job tracking routes to their pages. Each container names its own route type, a
 * title and a short text for route_pane, and passes the page as a component. Ids arrive as strings
 * in the container's props and go on unchanged into the page's props; nothing here checks them or
 * loads data.
 */
#include "app/parts/homes/job_apps_home.hpp"

#include "app/parts/homes/route_pane.hpp"
#include "app/parts/job_application/contact_list_page.hpp"
#include "app/parts/job_application/contact_page.hpp"
#include "app/parts/job_application/interview_list_page.hpp"
#include "app/parts/job_application/interview_page.hpp"
#include "app/parts/job_application/job_applica_list_page.hpp"
#include "app/parts/job_application/job_applica_page.hpp"

// Each container writes its page title and shows its page in its pane.
namespace app::parts::homes {

namespace route = app::common::shared::route;
namespace job_application = app::parts::job_application;

ui::Node ContactsListHomeContainer() {
    return route_pane<route::ContactsListHomeContainer>("📇 Contact List", "contacts",
                                                        ui::component(job_application::ContactListContent));
}

// Editing and adding share one page component and the text "newcontact"; the title and the id
// passed on tell them apart.
ui::Node ContactEditHomeContainer(const ContactEditProps& props) {
    return route_pane<route::ContactEditHomeContainer>(
        "📇 Edit Contact", "newcontact",
        ui::component(job_application::AddEditContactContent, job_application::AddEditContactProps{props.contact_id}));
}

ui::Node ContactAddHomeContainer() {
    // Default props carry no contact id from the route, which is how the shared page is opened for
    // a new contact.
    return route_pane<route::ContactAddHomeContainer>(
        "📇 Add Contact", "newcontact",
        ui::component(job_application::AddEditContactContent, job_application::AddEditContactProps{}));
}

ui::Node JobAppsListHomeContainer() {
    return route_pane<route::JobAppsListHomeContainer>(
        "🗃️ Job List", "jobs", ui::component(app::parts::job_application::JobApplicationListContent));
}

// Uses the same component as JobAppsEditHomeContainer, with default props in place of a job's id.
ui::Node JobAppsAddHomeContainer() {
    return route_pane<route::JobAppsAddHomeContainer>(
        "📥 Add Job", "newjob",
        ui::component(app::parts::job_application::AddEditJobApplicationContent,
                      app::parts::job_application::AddEditJobApplicationProps{}));
}

// The template argument must name this container's own route, as the adding container differs from
// it in little else.
ui::Node JobAppsEditHomeContainer(const JobIdProps& props) {
    return route_pane<route::JobAppsEditHomeContainer>(
        "📥 Edit Job", "newjob",
        ui::component(app::parts::job_application::AddEditJobApplicationContent,
                      app::parts::job_application::AddEditJobApplicationProps{props.job_id}));
}

ui::Node InterviewListHomeContainer() {
    return route_pane<route::InterviewListHomeContainer>("🗣️ Interview List", "interviews",
                                                         ui::component(job_application::InterviewListContent));
}

// Takes a job's id, while InterviewEditHomeContainer takes an interview's. Both ids are plain
// strings and both panes have the same title, so a mix-up would compile and look alike at first.
ui::Node JobInterviewsHomeContainer(const JobIdProps& props) {
    return route_pane<route::JobInterviewsHomeContainer>(
        "🗣️ Edit Interview", "interviews",
        ui::component(job_application::EditInterviewsContent, job_application::EditInterviewsProps{props.job_id}));
}

// The component is a different one from the job's case, since it starts from a single interview's
// id.
ui::Node InterviewEditHomeContainer(const InterviewIdProps& props) {
    return route_pane<route::InterviewEditHomeContainer>(
        "🗣️ Edit Interview", "interviews",
        ui::component(job_application::EditInterviewContentById,
                      job_application::EditInterviewByIdProps{props.interview_id}));
}

}  // namespace app::parts::homes

#include "app/parts/homes/job_apps_home.hpp"

#include "app/parts/homes/route_pane.hpp"
#include "app/parts/job_application/job_applica_list_page.hpp"
#include "app/parts/job_application/job_applica_page.hpp"

// The job-tracking pages are not built yet: until they are, each pane stays empty.
namespace app::parts::homes {

namespace route = app::common::shared::route;

ui::Node ContactsListHomeContainer() {
    return route_pane<route::ContactsListHomeContainer>("📇 Contact List", "contacts", {});
}

ui::Node ContactEditHomeContainer(const ContactEditProps&) {
    return route_pane<route::ContactEditHomeContainer>("📇 Edit Contact", "newcontact", {});
}

ui::Node ContactAddHomeContainer() {
    return route_pane<route::ContactAddHomeContainer>("📇 Add Contact", "newcontact", {});
}

ui::Node JobAppsListHomeContainer() {
    return route_pane<route::JobAppsListHomeContainer>(
        "🗃️ Job List", "jobs", ui::component(app::parts::job_application::JobApplicationListContent));
}

ui::Node JobAppsAddHomeContainer() {
    return route_pane<route::JobAppsAddHomeContainer>(
        "📥 Add Job", "newjob",
        ui::component(app::parts::job_application::AddEditJobApplicationContent,
                      app::parts::job_application::AddEditJobApplicationProps{}));
}

ui::Node JobAppsEditHomeContainer(const JobIdProps& props) {
    return route_pane<route::JobAppsEditHomeContainer>(
        "📥 Edit Job", "newjob",
        ui::component(app::parts::job_application::AddEditJobApplicationContent,
                      app::parts::job_application::AddEditJobApplicationProps{props.job_id}));
}

ui::Node InterviewListHomeContainer() {
    return route_pane<route::InterviewListHomeContainer>("🗣️ Interview List", "interviews", {});
}

ui::Node JobInterviewsHomeContainer(const JobIdProps&) {
    return route_pane<route::JobInterviewsHomeContainer>("🗣️ Edit Interview", "interviews", {});
}

ui::Node InterviewEditHomeContainer(const InterviewIdProps&) {
    return route_pane<route::InterviewEditHomeContainer>("🗣️ Edit Interview", "interviews", {});
}

}  // namespace app::parts::homes

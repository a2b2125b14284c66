#pragma once

// The pages under the app's router, opened by a signed-in user.

#include <chrono>
#include <memory>
#include <string>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/contact_list_page.hpp"
#include "app/parts/job_application/contact_page.hpp"
#include "app/parts/job_application/interview_list_page.hpp"
#include "app/parts/job_application/interview_page.hpp"
#include "app/parts/job_application/job_application_list_page.hpp"
#include "app/parts/job_application/job_application_page.hpp"
#include "ui/router.hpp"
#include "ui/testing/page_harness.hpp"

namespace app::parts::job_application::testing {

using RenderOutlet = ui::Node (*)(const app::common::shared::Route& at, int depth);

inline app::common::shared::UIState signed_in(std::string user_id) {
    app::common::shared::UIState state;
    state.user_id = std::move(user_id);
    return state;
}

// The page of this folder a route shows: a list, an edit page with its id, or an add page; nothing for a route
// outside the folder.
inline ui::Node page_at(const app::common::shared::Route& at) {
    namespace route = app::common::shared::route;
    if (std::holds_alternative<route::ContactsListHomeContainer>(at))
        return ui::component(ContactListContent);
    if (const auto* contact = std::get_if<route::ContactEditHomeContainer>(&at))
        return ui::component(AddEditContactContent, AddEditContactProps{contact->contact_id});
    if (std::holds_alternative<route::ContactAddHomeContainer>(at))
        return ui::component(AddEditContactContent, AddEditContactProps{});
    if (std::holds_alternative<route::JobAppsListHomeContainer>(at))
        return ui::component(JobApplicationListContent);
    if (const auto* job = std::get_if<route::JobAppsEditHomeContainer>(&at))
        return ui::component(AddEditJobApplicationContent, AddEditJobApplicationProps{job->job_id});
    if (std::holds_alternative<route::JobAppsAddHomeContainer>(at))
        return ui::component(AddEditJobApplicationContent, AddEditJobApplicationProps{});
    if (std::holds_alternative<route::InterviewListHomeContainer>(at))
        return ui::component(InterviewListContent);
    if (const auto* interviews = std::get_if<route::JobInterviewsHomeContainer>(&at))
        return ui::component(EditInterviewsContent, EditInterviewsProps{interviews->job_id});
    if (const auto* interview = std::get_if<route::InterviewEditHomeContainer>(&at))
        return ui::component(EditInterviewContentById, EditInterviewByIdProps{interview->interview_id});
    return {};
}

// The outlets with no layout: the router's own shows the page of the route.
inline ui::Node page_outlets(const app::common::shared::Route& at, int depth) {
    if (depth == 0)
        return ui::outlet();
    if (depth > 1)
        return {};
    return page_at(at);
}

template <RenderOutlet Render>
ui::Node routed_root() {
    return ui::router(ui::RouterConfig<app::common::shared::Route>{app::common::shared::parse_route,
                                                                   app::common::shared::route_to_path, Render});
}

// A page of the router whose outlets `Render` fills, opened at `path` by a signed-in user, its first loads still on
// their way; its batches held for quick work as the desktop page's are, when `hold` says so.
template <RenderOutlet Render>
std::unique_ptr<ui::testing::PageHarness> start_routed(std::string path, std::string user_id,
                                                       std::chrono::milliseconds hold = {}) {
    auto page = std::make_unique<ui::testing::PageHarness>(
        routed_root<Render>,
        ui::testing::HarnessOptions{.initial_path = std::move(path), .hold_batches_for_work = hold});
    page->runtime().provide_root_context(signed_in(std::move(user_id)));
    page->connect();
    return page;
}

// The same, its first loads done.
template <RenderOutlet Render>
std::unique_ptr<ui::testing::PageHarness> open_routed(std::string path, std::string user_id) {
    auto page = start_routed<Render>(std::move(path), std::move(user_id));
    page->settle();
    return page;
}

}  // namespace app::parts::job_application::testing

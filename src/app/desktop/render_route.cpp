#include "app/desktop/render_route.hpp"

#include "app/parts/home_nav/home_nav.hpp"
#include "app/parts/homes/job_apps_home.hpp"
#include "app/parts/homes/profile_home.hpp"
#include "app/parts/settings/look_feel.hpp"

namespace app::desktop {

namespace {

namespace route = app::common::shared::route;
namespace homes = app::parts::homes;

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};

ui::Node route_component(const app::common::shared::Route& current) {
    return std::visit(
        Overloaded{
            [](const route::Home&) { return ui::component(app::parts::home_nav::Home); },
            [](const route::ContactsListHomeContainer&) { return ui::component(homes::ContactsListHomeContainer); },
            [](const route::ContactEditHomeContainer& r) {
                return ui::component(homes::ContactEditHomeContainer, homes::ContactEditProps{r.contact_id});
            },
            [](const route::ContactAddHomeContainer&) { return ui::component(homes::ContactAddHomeContainer); },
            [](const route::JobAppsListHomeContainer&) { return ui::component(homes::JobAppsListHomeContainer); },
            [](const route::JobAppsAddHomeContainer&) { return ui::component(homes::JobAppsAddHomeContainer); },
            [](const route::JobAppsEditHomeContainer& r) {
                return ui::component(homes::JobAppsEditHomeContainer, homes::JobIdProps{r.job_id});
            },
            [](const route::InterviewListHomeContainer&) { return ui::component(homes::InterviewListHomeContainer); },
            [](const route::JobInterviewsHomeContainer& r) {
                return ui::component(homes::JobInterviewsHomeContainer, homes::JobIdProps{r.job_id});
            },
            [](const route::InterviewEditHomeContainer& r) {
                return ui::component(homes::InterviewEditHomeContainer, homes::InterviewIdProps{r.interview_id});
            },
            [](const route::ContactInfoHomeContainer&) { return ui::component(homes::ContactInfoHomeContainer); },
            [](const route::JobExperienceHomeContainer&) { return ui::component(homes::JobExperienceHomeContainer); },
            [](const route::EducationHomeContainer&) { return ui::component(homes::EducationHomeContainer); },
            [](const route::CertificationsHomeContainer&) { return ui::component(homes::CertificationsHomeContainer); },
            [](const route::SkillsHomeContainer&) { return ui::component(homes::SkillsHomeContainer); },
            [](const route::PatentsHomeContainer&) { return ui::component(homes::PatentsHomeContainer); },
            [](const route::PublicationsHomeContainer&) { return ui::component(homes::PublicationsHomeContainer); },
            [](const route::CoursesHomeContainer&) { return ui::component(homes::CoursesHomeContainer); },
            [](const route::PresentationsHomeContainer&) { return ui::component(homes::PresentationsHomeContainer); },
            [](const route::LanguagesHomeContainer&) { return ui::component(homes::LanguagesHomeContainer); },
            [](const route::LinksHomeContainer&) { return ui::component(homes::LinksHomeContainer); },
            [](const route::LookAndFeel&) { return ui::component(app::parts::settings::look_feel::LookAndFeel); },
        },
        current);
}

}  // namespace

ui::Node render_route(const app::common::shared::Route& route, int depth) {
    if (depth == 0)
        return ui::component(app::parts::home_nav::MainNav);
    if (depth == 1)
        return route_component(route);
    return {};
}

}  // namespace app::desktop

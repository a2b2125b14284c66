#include "app/desktop/route_containers.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "app/common/shared/page_title.hpp"
#include "app/parts/home_nav/home_nav.hpp"
#include "app/parts/homes/home_content.hpp"
#include "app/parts/job_application/contact_list_page.hpp"
#include "app/parts/job_application/contact_page.hpp"
#include "app/parts/job_application/interview_list_page.hpp"
#include "app/parts/job_application/interview_page.hpp"
#include "app/parts/job_application/job_application_list_page.hpp"
#include "app/parts/job_application/job_application_page.hpp"
#include "app/parts/profile/contact_info.hpp"
#include "app/parts/profile/experience.hpp"
#include "app/parts/profile/links.hpp"
#include "app/parts/settings/look_and_feel.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::desktop {
namespace {

namespace route = app::common::shared::route;
namespace job_application = app::parts::job_application;
using app::common::shared::Route;
using app::parts::home_nav::NavLink;
using app::parts::home_nav::Submenu;

// A route's link in a submenu of the navigation bar; `id` names its element where a test or a script needs one.
struct NavEntry {
    Submenu submenu;
    std::string_view label;
    std::string_view id = {};
};

// A route that shows a page of its own, without a container.
template <typename R>
struct Page {
    using Shows = R;
    ui::Node (*component)();
    std::optional<NavEntry> nav = std::nullopt;
};

// A route container: it writes `title` into PAGE_TITLE and shows `body` in the tab pane `pane_id`.
template <typename R>
struct Container {
    using Shows = R;
    std::string_view title;
    std::string_view pane_id;
    ui::Node (*body)(const R& route);
    std::optional<NavEntry> nav = std::nullopt;
};

template <typename F>
struct PropsOf;
template <typename P>
struct PropsOf<ui::Node (*)(const P&)> {
    using type = P;
};

// Bodies. A page's content component goes in as `shows<Component>`: a component without properties is shown
// as it is, one with properties gets the route's parameter (an empty text on the add routes) as their one field.
template <auto Component, typename R>
ui::Node shows(const R& route) {
    if constexpr (std::is_invocable_v<decltype(Component)>) {
        return ui::component(Component);
    } else {
        using Props = typename PropsOf<decltype(Component)>::type;
        return ui::component(Component, Props{std::string(app::common::shared::route_parameter(route))});
    }
}

// "Comming" is the page's own spelling; keep it.
template <typename R>
ui::Node coming_soon(const R&) {
    return "TBA. Comming Soon.";
}

// This section's notice has always lacked the full stop.
ui::Node coming_soon_without_full_stop(const route::PresentationsHomeContainer&) {
    return "TBA. Comming Soon";
}

// What every route shows, and the links of the navigation bar, which each submenu shows in this order. A route
// without an entry, or with two, does not build.
constexpr std::tuple kRouteViews{
    Page<route::Home>{app::parts::homes::Home},
    Page<route::LookAndFeel>{app::parts::settings::look_and_feel::LookAndFeel,
                             NavEntry{Submenu::Settings, "Theme Settings", "open-settings"}},

    // Job applications
    Container<route::JobAppsListHomeContainer>{"🗃️ Job List", "jobs",
                                               shows<job_application::JobApplicationListContent>,
                                               NavEntry{Submenu::Jobs, "Job List"}},
    Container<route::JobAppsAddHomeContainer>{"📥 Add Job", "newjob",
                                              shows<job_application::AddEditJobApplicationContent>,
                                              NavEntry{Submenu::Jobs, "Add Job"}},
    Container<route::JobAppsEditHomeContainer>{"📥 Edit Job", "newjob",
                                               shows<job_application::AddEditJobApplicationContent>},

    // Interviews (the two edit routes share their title)
    Container<route::InterviewListHomeContainer>{"🗣️ Interview List", "interviews",
                                                 shows<job_application::InterviewListContent>,
                                                 NavEntry{Submenu::Jobs, "Interviews"}},
    Container<route::JobInterviewsHomeContainer>{"🗣️ Edit Interview", "interviews",
                                                 shows<job_application::EditInterviewsContent>},
    Container<route::InterviewEditHomeContainer>{"🗣️ Edit Interview", "interviews",
                                                 shows<job_application::EditInterviewContentById>},

    // Contacts
    Container<route::ContactsListHomeContainer>{"📇 Contact List", "contacts",
                                                shows<job_application::ContactListContent>,
                                                NavEntry{Submenu::Jobs, "Contact List"}},
    Container<route::ContactEditHomeContainer>{"📇 Edit Contact", "newcontact",
                                               shows<job_application::AddEditContactContent>},
    Container<route::ContactAddHomeContainer>{"📇 Add Contact", "newcontact",
                                              shows<job_application::AddEditContactContent>,
                                              NavEntry{Submenu::Jobs, "Add Contact"}},

    // Profile
    Container<route::ContactInfoHomeContainer>{"🪪 Contact Information", "contact",
                                               shows<parts::profile::contact_info::ContactInformationContent>},
    Container<route::JobExperienceHomeContainer>{"💼 Experience", "experience",
                                                 shows<parts::profile::experience::JobExperienceContent>},
    Container<route::LinksHomeContainer>{"🔗 Links", "links", shows<parts::profile::links::UserWebLinksContent>},

    // Profile sections without a page
    Container<route::EducationHomeContainer>{"🎓 Education", "education", coming_soon},
    Container<route::CertificationsHomeContainer>{"📜 Licenses & Certifications", "certifications", coming_soon},
    Container<route::SkillsHomeContainer>{"💡 Skills", "skills", coming_soon},
    Container<route::PatentsHomeContainer>{"🔬 Patents", "patents", coming_soon},
    Container<route::PublicationsHomeContainer>{"📑 Publications", "publications", coming_soon},
    Container<route::CoursesHomeContainer>{"📖 Courses", "courses", coming_soon},
    Container<route::PresentationsHomeContainer>{"🎤 Presentations", "presentations", coming_soon_without_full_stop},
    Container<route::LanguagesHomeContainer>{"🌐 Languages", "languages", coming_soon},
};

// The place of route R's entry in the table; the table's size when R has none or more than one.
template <typename R, typename... Entries>
consteval std::size_t entry_index(const std::tuple<Entries...>&) {
    constexpr bool matches[] = {std::is_same_v<typename Entries::Shows, R>...};
    std::size_t found = sizeof...(Entries);
    std::size_t count = 0;
    for (std::size_t i = 0; i < sizeof...(Entries); ++i) {
        if (matches[i]) {
            found = i;
            ++count;
        }
    }
    return count == 1 ? found : sizeof...(Entries);
}

template <typename R>
constexpr const auto& entry_of() {
    constexpr std::size_t index = entry_index<R>(kRouteViews);
    static_assert(index < std::tuple_size_v<decltype(kRouteViews)>,
                  "every route needs exactly one entry in kRouteViews");
    return std::get<index>(kRouteViews);
}

ui::Node tab_pane(std::string_view pane_id, bool active, ui::Node body) {
    return ui::html::div()
        .cls(active ? "tab-pane fade show active" : "tab-pane fade")
        .id(std::string(pane_id))
        .attr("role", "tabpanel")(std::move(body));
}

// The container component of route R; the router renders it with the route as its property. At each render it
// writes the page title, then shows the body in a tab pane that is active while the current route is of the
// container's own kind.
template <typename R>
ui::Node RouteContainer(const R& route) {
    const Container<R>& container = entry_of<R>();
    app::common::shared::PAGE_TITLE.set(std::string(container.title));
    const bool active = std::holds_alternative<R>(ui::current_route<Route>());
    return tab_pane(container.pane_id, active, container.body(route));
}

}  // namespace

std::vector<NavLink> nav_links() {
    std::vector<NavLink> links;
    const auto add = [&links]<typename Entry>(const Entry& entry) {
        if (entry.nav)
            links.push_back({entry.nav->submenu, std::string(entry.nav->label), std::string(entry.nav->id),
                             typename Entry::Shows{}});
    };
    std::apply([&add](const auto&... entries) { (add(entries), ...); }, kRouteViews);
    return links;
}

ui::Node route_view(const Route& route) {
    return std::visit(
        []<typename R>(const R& shown) {
            const auto& entry = entry_of<R>();
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(entry)>, Page<R>>)
                return ui::component(entry.component);
            else
                return ui::component(RouteContainer<R>, shown);
        },
        route);
}

}  // namespace app::desktop

#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/result.hpp"

namespace app::common::shared {

// The route table: one struct per page, named after the component it shows, with its path pattern (static
// segments, and ":" before the name of a parameter). The struct's name is the route's name in the router's
// messages. A page with a path parameter carries it as its one field, named as in the pattern. Adding a page: a
// struct here, its place in `Route` below, and its entry in the containers' table (app/desktop/route_containers.cpp,
// with its link in the navigation bar, if it has one); the parser, the path texts and the render arms follow.
namespace route {
struct Home {
    static constexpr std::string_view kPattern = "/";
    bool operator==(const Home&) const = default;
};
struct ContactsListHomeContainer {
    static constexpr std::string_view kPattern = "/usr/contact_list";
    bool operator==(const ContactsListHomeContainer&) const = default;
};
struct ContactEditHomeContainer {
    static constexpr std::string_view kPattern = "/usr/contact/:contact_id";
    std::string contact_id;
    bool operator==(const ContactEditHomeContainer&) const = default;
};
struct ContactAddHomeContainer {
    static constexpr std::string_view kPattern = "/usr/contact/";
    bool operator==(const ContactAddHomeContainer&) const = default;
};
struct JobAppsListHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/application_list";
    bool operator==(const JobAppsListHomeContainer&) const = default;
};
struct JobAppsAddHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/job_application";
    bool operator==(const JobAppsAddHomeContainer&) const = default;
};
struct JobAppsEditHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/job_application/:job_id";
    std::string job_id;
    bool operator==(const JobAppsEditHomeContainer&) const = default;
};
struct InterviewListHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/interview_list";
    bool operator==(const InterviewListHomeContainer&) const = default;
};
struct JobInterviewsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/interview/:job_id";
    std::string job_id;
    bool operator==(const JobInterviewsHomeContainer&) const = default;
};
struct InterviewEditHomeContainer {
    static constexpr std::string_view kPattern = "/usr/job/interview/edit/:interview_id";
    std::string interview_id;
    bool operator==(const InterviewEditHomeContainer&) const = default;
};
struct ContactInfoHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/contacts_info";
    bool operator==(const ContactInfoHomeContainer&) const = default;
};
struct JobExperienceHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/job_experience";
    bool operator==(const JobExperienceHomeContainer&) const = default;
};
struct EducationHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/education";
    bool operator==(const EducationHomeContainer&) const = default;
};
struct CertificationsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/certifications";
    bool operator==(const CertificationsHomeContainer&) const = default;
};
struct SkillsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/skills";
    bool operator==(const SkillsHomeContainer&) const = default;
};
struct PatentsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/patents";
    bool operator==(const PatentsHomeContainer&) const = default;
};
struct PublicationsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/publications";
    bool operator==(const PublicationsHomeContainer&) const = default;
};
struct CoursesHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/courses";
    bool operator==(const CoursesHomeContainer&) const = default;
};
struct PresentationsHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/presentations";
    bool operator==(const PresentationsHomeContainer&) const = default;
};
struct LanguagesHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/languages";
    bool operator==(const LanguagesHomeContainer&) const = default;
};
struct LinksHomeContainer {
    static constexpr std::string_view kPattern = "/usr/profile/links";
    bool operator==(const LinksHomeContainer&) const = default;
};
struct LookAndFeel {
    static constexpr std::string_view kPattern = "/theme_colors";
    bool operator==(const LookAndFeel&) const = default;
};
}  // namespace route

// The pages of the application in the router's matching order. JobInterviewsHomeContainer comes before
// InterviewEditHomeContainer, so "/usr/job/interview/edit" is the interviews of a job whose id is "edit".
using Route =
    std::variant<route::Home, route::ContactsListHomeContainer, route::ContactEditHomeContainer,
                 route::ContactAddHomeContainer, route::JobAppsListHomeContainer, route::JobAppsAddHomeContainer,
                 route::JobAppsEditHomeContainer, route::InterviewListHomeContainer, route::JobInterviewsHomeContainer,
                 route::InterviewEditHomeContainer, route::ContactInfoHomeContainer, route::JobExperienceHomeContainer,
                 route::EducationHomeContainer, route::CertificationsHomeContainer, route::SkillsHomeContainer,
                 route::PatentsHomeContainer, route::PublicationsHomeContainer, route::CoursesHomeContainer,
                 route::PresentationsHomeContainer, route::LanguagesHomeContainer, route::LinksHomeContainer,
                 route::LookAndFeel>;

// The path parameter of a page, or an empty text for a page without one.
template <typename R>
[[nodiscard]] std::string_view route_parameter(const R& page) {
    if constexpr (std::is_empty_v<R>) {
        return {};
    } else {
        const auto& [parameter] = page;
        return parameter;
    }
}

// The path text of a route, as links and navigations use it; parameters are percent-encoded.
[[nodiscard]] std::string route_to_path(const Route& route);

// The route a path text names. When none matches, the error text lists every attempted match and why it
// failed ("Route did not match:" ...).
[[nodiscard]] base::Result<Route> parse_route(std::string_view path);

}  // namespace app::common::shared

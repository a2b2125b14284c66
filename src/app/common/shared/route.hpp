#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "base/result.hpp"

namespace app::common::shared {

// The variants of Route, one per page, each named after the component it shows. A variant with a path
// parameter carries it as its one field.
namespace route {
struct Home {
    bool operator==(const Home&) const = default;
};
struct ContactsListHomeContainer {
    bool operator==(const ContactsListHomeContainer&) const = default;
};
struct ContactEditHomeContainer {
    std::string contact_id;
    bool operator==(const ContactEditHomeContainer&) const = default;
};
struct ContactAddHomeContainer {
    bool operator==(const ContactAddHomeContainer&) const = default;
};
struct JobAppsListHomeContainer {
    bool operator==(const JobAppsListHomeContainer&) const = default;
};
struct JobAppsAddHomeContainer {
    bool operator==(const JobAppsAddHomeContainer&) const = default;
};
struct JobAppsEditHomeContainer {
    std::string job_id;
    bool operator==(const JobAppsEditHomeContainer&) const = default;
};
struct InterviewListHomeContainer {
    bool operator==(const InterviewListHomeContainer&) const = default;
};
struct JobInterviewsHomeContainer {
    std::string job_id;
    bool operator==(const JobInterviewsHomeContainer&) const = default;
};
struct InterviewEditHomeContainer {
    std::string interview_id;
    bool operator==(const InterviewEditHomeContainer&) const = default;
};
struct ContactInfoHomeContainer {
    bool operator==(const ContactInfoHomeContainer&) const = default;
};
struct JobExperienceHomeContainer {
    bool operator==(const JobExperienceHomeContainer&) const = default;
};
struct EducationHomeContainer {
    bool operator==(const EducationHomeContainer&) const = default;
};
struct CertificationsHomeContainer {
    bool operator==(const CertificationsHomeContainer&) const = default;
};
struct SkillsHomeContainer {
    bool operator==(const SkillsHomeContainer&) const = default;
};
struct PatentsHomeContainer {
    bool operator==(const PatentsHomeContainer&) const = default;
};
struct PublicationsHomeContainer {
    bool operator==(const PublicationsHomeContainer&) const = default;
};
struct CoursesHomeContainer {
    bool operator==(const CoursesHomeContainer&) const = default;
};
struct PresentationsHomeContainer {
    bool operator==(const PresentationsHomeContainer&) const = default;
};
struct LanguagesHomeContainer {
    bool operator==(const LanguagesHomeContainer&) const = default;
};
struct LinksHomeContainer {
    bool operator==(const LinksHomeContainer&) const = default;
};
struct LookAndFeel {
    bool operator==(const LookAndFeel&) const = default;
};
}  // namespace route

// The pages of the application in the router's matching order: the alternative index is the route's place
// in that order.
using Route =
    std::variant<route::Home, route::ContactsListHomeContainer, route::ContactEditHomeContainer,
                 route::ContactAddHomeContainer, route::JobAppsListHomeContainer, route::JobAppsAddHomeContainer,
                 route::JobAppsEditHomeContainer, route::InterviewListHomeContainer, route::JobInterviewsHomeContainer,
                 route::InterviewEditHomeContainer, route::ContactInfoHomeContainer, route::JobExperienceHomeContainer,
                 route::EducationHomeContainer, route::CertificationsHomeContainer, route::SkillsHomeContainer,
                 route::PatentsHomeContainer, route::PublicationsHomeContainer, route::CoursesHomeContainer,
                 route::PresentationsHomeContainer, route::LanguagesHomeContainer, route::LinksHomeContainer,
                 route::LookAndFeel>;

// The path text of a route, as links and navigations use it; parameters are percent-encoded.
[[nodiscard]] std::string route_to_path(const Route& route);

// The route a path text names. When none matches, the error text lists every attempted match and why it
// failed ("Route did not match:" ...).
[[nodiscard]] base::Result<Route> parse_route(std::string_view path);

}  // namespace app::common::shared

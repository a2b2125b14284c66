/*
 * Connects the profile routes to their panes. Contact information, experience and links show real
 * page components; the remaining sections pass a notice text where the component would go. All of
 * them hand route_pane their route type, a title and a short text.
 */
#include "app/parts/homes/profile_home.hpp"

#include "app/parts/homes/route_pane.hpp"
#include "app/parts/profile/contact_inf.hpp"
#include "app/parts/profile/experience.hpp"
#include "app/parts/profile/links.hpp"

namespace app::parts::homes {

namespace route = app::common::shared::route;

// The route type in the template argument bears the same name as the container, and the two must
// be kept in step when either is renamed.
ui::Node ContactInfoHomeContainer() {
    return route_pane<route::ContactInfoHomeContainer>("🪪 Contact Information", "contact",
                                                       ui::component(profile::contact_inf::ContactInformationContent));
}

ui::Node JobExperienceHomeContainer() {
    return route_pane<route::JobExperienceHomeContainer>("💼 Experience", "experience",
                                                         ui::component(profile::experience::JobExperienceContent));
}

// A section with only a notice needs no component or props. To give it a page, replace kComingSoon
// with a ui::component call, as JobExperienceHomeContainer does.
ui::Node EducationHomeContainer() {
    return route_pane<route::EducationHomeContainer>("🎓 Education", "education", kComingSoon);
}

ui::Node CertificationsHomeContainer() {
    return route_pane<route::CertificationsHomeContainer>("📜 Licenses & Certifications", "certifications", kComingSoon);
}

ui::Node SkillsHomeContainer() {
    return route_pane<route::SkillsHomeContainer>("💡 Skills", "skills", kComingSoon);
}

ui::Node PatentsHomeContainer() {
    return route_pane<route::PatentsHomeContainer>("🔬 Patents", "patents", kComingSoon);
}

ui::Node PublicationsHomeContainer() {
    return route_pane<route::PublicationsHomeContainer>("📑 Publications", "publications", kComingSoon);
}

ui::Node CoursesHomeContainer() {
    return route_pane<route::CoursesHomeContainer>("📖 Courses", "courses", kComingSoon);
}

// This section's notice has always lacked the full stop.
ui::Node PresentationsHomeContainer() {
    // The text is written out here because the shared kComingSoon differs from it; changing that
    // constant leaves this notice as it is.
    return route_pane<route::PresentationsHomeContainer>("🎤 Presentations", "presentations", "TBA. Comming Soon");
}

ui::Node LanguagesHomeContainer() {
    return route_pane<route::LanguagesHomeContainer>("🌐 Languages", "languages", kComingSoon);
}

ui::Node LinksHomeContainer() {
    return route_pane<route::LinksHomeContainer>("🔗 Links", "links",
                                                 ui::component(profile::links::UserWebLinksContent));
}

}  // namespace app::parts::homes

#pragma once

#include "ui/node.hpp"

// The route containers of the profile: each writes its page title and shows the page, or a notice for the
// sections that have none, in its pane.
namespace app::parts::homes {

ui::Node ContactInfoHomeContainer();
ui::Node JobExperienceHomeContainer();
ui::Node EducationHomeContainer();
ui::Node CertificationsHomeContainer();
ui::Node SkillsHomeContainer();
ui::Node PatentsHomeContainer();
ui::Node PublicationsHomeContainer();
ui::Node CoursesHomeContainer();
ui::Node PresentationsHomeContainer();
ui::Node LanguagesHomeContainer();
ui::Node LinksHomeContainer();

}  // namespace app::parts::homes

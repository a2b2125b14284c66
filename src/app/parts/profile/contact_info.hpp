#pragma once

#include "ui/node.hpp"

// The user's own contact information: one record per user, loaded once and saved whole.
namespace app::parts::profile::contact_info {

ui::Node ContactInformationContent();

}  // namespace app::parts::profile::contact_info

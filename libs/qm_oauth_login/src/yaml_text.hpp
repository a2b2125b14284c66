#pragma once

#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <string_view>

namespace qm_oauth_login {

// The text under `key` of a mapping, only when YAML types it as a string: a quoted scalar, or a plain one that
// does not read as a null, boolean, integer or float. Anything else counts as absent.
std::optional<std::string> yaml_text(const YAML::Node& mapping, std::string_view key);

}  // namespace qm_oauth_login

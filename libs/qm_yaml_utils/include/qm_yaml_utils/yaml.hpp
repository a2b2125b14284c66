#pragma once

#include <yaml-cpp/yaml.h>
#include <base/result.hpp>

#include <string_view>

namespace qm_yaml_utils {

// The first document of a YAML text. Every document of the text must be well formed; a text without any
// document (empty, or comments only) is an error too.
base::Result<YAML::Node> load_yaml(std::string_view text);

}  // namespace qm_yaml_utils

/*
 * Parses YAML text with yaml-cpp and turns its exceptions into error results.
 */
#include <qm_yaml_utils/yaml.hpp>

#include <string>
#include <vector>

namespace qm_yaml_utils {

base::Result<YAML::Node> load_yaml(std::string_view text) {
    std::vector<YAML::Node> documents;
    try {
        // Loads all documents, not just the first, so a malformed later one fails too.
        documents = YAML::LoadAll(std::string(text));
    } catch (const YAML::Exception& error) {
        return base::Error(error.what());
    }
    if (documents.empty())
        return base::Error("The text holds no YAML document");
    return documents.front();
}

}  // namespace qm_yaml_utils

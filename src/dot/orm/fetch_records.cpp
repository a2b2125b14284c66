/*
 * Wraps a trimmed search in "%" signs: " ann " gives "%ann%".
 */
#include "dot/orm/fetch_records.hpp"

#include <qm_string_utils/string_utils.hpp>

namespace dot::orm {

std::string contains_pattern(std::string_view search) {
    return "%" + std::string(qm_string_utils::trim(search)) + "%";
}

}  // namespace dot::orm

/*
 * Trims the id first, so "  " names no record, like an empty one.
 */
#include "app/common/form_copy.hpp"

#include "qm_string_utils/string_utils.hpp"

namespace app::common {

bool names_a_record(const std::string& id) {
    return !qm_string_utils::trim(id).empty();
}

}  // namespace app::common

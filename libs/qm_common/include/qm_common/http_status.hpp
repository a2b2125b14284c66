#pragma once

#include <string>

namespace qm_common {

// The status code with its standard reason phrase, as HTTP/1.1 status lines carry it and HTTP/2 ones do not:
// "401 Unauthorized"; a code without a standard reason phrase reads "599 <unknown status code>".
std::string status_with_reason(long status);

}  // namespace qm_common

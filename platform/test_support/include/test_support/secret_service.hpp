#pragma once

#include <cstdlib>
#include <string>

namespace test_support {

// The wrapper script (scripts/with_secret_service.sh) sets this when it started a Secret Service for the test;
// without it no store may answer, so a broken keyring set-up fails the tests instead of quietly testing the
// fallback twice.
inline bool service_expected() {
    const char* flag = std::getenv("QM_TEST_SECRET_SERVICE");
    return flag != nullptr && std::string(flag) == "1";
}

}  // namespace test_support

#pragma once

#include <stdlib.h>

#include <test_support/temporary_folder.hpp>

#include <qm_common/record_id.hpp>

#include <string>

// The operations open the process's own profile database under LOCALAPPDATA; these tests point it at a temporary
// folder kept for the whole process, set before the first open. Each test works as a user of its own.
inline std::string fresh_profile_user() {
    static const test_support::TemporaryFolder folder;
    static const bool pointed = ::setenv("LOCALAPPDATA", folder.path().c_str(), 1) == 0;
    (void)pointed;
    return qm_common::new_record_id();
}

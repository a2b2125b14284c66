#pragma once

#include "app/common/shared/ui_state.hpp"

namespace app::desktop::testing {

// What the programs the tests and benchmarks start (the test host, the benchmark's window) share: the logger on
// stderr, and the signed-in user from QM_TEST_USER_NAME, QM_TEST_USER_EMAIL and QM_TEST_USER_PICTURE.
void configure_test_logger();
common::shared::UIState test_user_state();

}  // namespace app::desktop::testing

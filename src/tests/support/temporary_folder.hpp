#pragma once

// The helper is shared with the libraries' tests.
#include <test_support/temporary_folder.hpp>

#pragma once

#include <optional>

#include <base/result.hpp>
#include <os/instance_lock.hpp>

namespace app::startup {

// Takes the lock file of the per-user folder, held for the whole run: two programs on one folder would each
// overwrite what the other saved. An error when another program holds it, and when there is no per-user folder of
// the user's own (it cannot be made, no home is known, or another user owns it): the start then ends. A folder
// that cannot hold a lock file (a read-only disk, where nothing can be saved anyway) gives no lock, after a
// warning line.
base::Result<std::optional<os::InstanceLock>> lock_user_folder();

}  // namespace app::startup

#pragma once

namespace shell {

// Initialises GTK once per process; false when no display can be opened. Main thread only.
bool ensure_gtk();

}  // namespace shell

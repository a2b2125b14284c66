#pragma once

// The processes this one started.
namespace os {

// Ends every process that this process (any of its threads) started and that still runs, at once (SIGKILL). Only
// system calls, no allocation: safe in a signal handler, as a program that ends on a fatal error must still end
// the helpers it started (a busy one would not notice its parent gone).
void kill_child_processes() noexcept;

}  // namespace os

#pragma once

namespace shell {

// Removes the web engine's variables that open a socket or bring code into the page from the environment: its
// inspector servers (anyone on the machine could then drive the page), an injected bundle, and the options of its
// script engine (JSC_*, one of which puts a debugging object in every page). A developer may have exported one for
// another program. Call first in main, while the process has one thread and before any web view starts.
void remove_engine_debug_variables();

}  // namespace shell

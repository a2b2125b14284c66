#pragma once

#include <glib.h>

#include <array>

namespace shell {

// How the program ends while its main window runs. SIGTERM, SIGINT and SIGHUP close the window, as its menu does,
// so the program ends the usual way; a fatal error first ends the processes the program started (the web view's
// helpers: a busy one would never notice that its parent is gone). One at a time, on the main thread.
class ProgramEnd {
public:
    ProgramEnd();
    ~ProgramEnd();
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

private:
    std::array<guint, 3> sources_{};
};

}  // namespace shell

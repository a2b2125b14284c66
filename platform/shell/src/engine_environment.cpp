/*
 * Removes the web engine's debugging variables from this process's environment.
 */
#include "shell/engine_environment.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace shell {

void remove_engine_debug_variables() {
    std::vector<std::string> names{"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER",
                                   "WEBKIT_INJECTED_BUNDLE_PATH"};
    // Names are gathered first because unsetenv changes `environ` during a walk; "JSC_x=1" is kept
    // as "JSC_x".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("JSC_"))
            names.emplace_back(variable.substr(0, variable.find('=')));
    }
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

}  // namespace shell

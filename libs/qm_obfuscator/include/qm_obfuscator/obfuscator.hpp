#pragma once

#include <string>
#include <string_view>

namespace qm_obfuscator {

// The last stage of rebuilding the master key: a leading digit d hides the d characters after it, and the
// rest is reversed. Texts without a usable leading digit are reversed whole (with a warning line).
std::string deobfuscate(std::string_view text);

}  // namespace qm_obfuscator

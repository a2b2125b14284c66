#pragma once

#include <base/result.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The operating system's cryptographic random source.
namespace os {

base::Result<std::string> random_bytes(std::size_t count);

// `length` characters drawn uniformly from `symbols` (1 to 256 single-byte symbols), without modulo bias.
base::Result<std::string> random_text(std::size_t length, std::string_view symbols);

}  // namespace os

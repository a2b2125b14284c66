#pragma once

#include <span>

#include <base/result.hpp>
#include <shell/window_icon.hpp>

namespace app::startup {

// The built-in icon, decoded anew on each call (its 256-pixel image).
base::Result<shell::WindowIcon> load_window_icon();

// The same from any icon or PNG file's bytes.
base::Result<shell::WindowIcon> window_icon_from(std::span<const std::uint8_t> file);

}  // namespace app::startup

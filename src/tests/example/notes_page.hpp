#pragma once

#include "ui/node.hpp"

namespace example {

// The signed-in user's notes, and a field to add one.
ui::Node NotesPage();

}  // namespace example

#pragma once

#include "platform/WindowSystem.h"

#include <memory>

// The window system of the display the program runs on: X11 when the program runs on xcb,
// otherwise a desktop without a window list, on which no other copy can be seen.
std::unique_ptr<WindowSystem> CreateDesktopWindowSystem();

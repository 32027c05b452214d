// A modal window: the other windows of its application sleep while the window's own input is
// handled, until the caller's condition holds or the user breaks (Ctrl-C). The caller owns the
// window; it is added to the application for the loop and taken out again.
#pragma once

#include <functional>

#include "host/intuition.h"

namespace qiro::display {
class Window;
}

namespace host::mui {
// TRUE when done() came true; FALSE on a break, or on the headless display when no input came.
// owner (may be NULL) is the window the requester belongs to: the requester stays above it.
bool RunModal(Object *app, Object *win, qiro::display::Window *owner,
              const std::function<bool()> &done);
// Called whenever a modal window waits on the headless display and no input is pending
// (tests give input here). Without one, the window ends as cancelled once its input runs out.
void SetModalIdleHook(std::function<void(Object *win)> hook);
}  // namespace host::mui

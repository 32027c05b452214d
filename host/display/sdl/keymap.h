// Translation of SDL's keyboard codes into the platform's raw key codes and qualifiers.
#pragma once

#include "host/display/display.h"

namespace qiro::display {

int rawKeyFromScancode(int scancode);  // -1 for keys the platform keyboard lacks
uint16_t qualifierFromModifiers(int sdlKeymod);

}  // namespace qiro::display

// The settings window "QIRO · Setttings": the settings group above the buttons "_Save",
// "_Use" and "_Cancel", 30% x 40% of the screen, window id 'QIST'. Its close gadget only
// closes it: edits stay in the gadgets. The window owns its objects; whoever adds the window
// to the application hands it over. Main task only.
#pragma once

#include "host/mui.h"

struct SettingsWindow {
  Object *window;    // nullptr when it could not be made (nothing else is left then)
  Object *settings;  // the QIROSettingsClass group inside
  Object *save, *use, *cancel;
};

// Made before the application exists, as the application makes it while it is created.
SettingsWindow CreateSettingsWindow();
// Once the application exists: a click on a button sends it the method given (no arguments).
void BindSettingsWindow(const SettingsWindow &w, Object *app, ULONG useMethod, ULONG saveMethod,
                        ULONG cancelMethod);

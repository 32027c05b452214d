// QIROSettingsClass: the group of gadgets that edits the seven user settings and, at the same
// time, the keeper of their values: a registry that binds each setting to its gadget, the
// values last used, and the configuration file "ENV:QIRO.config" (read at creation, written on
// Use and Save; "ENVARC:QIRO.config" on Save and at creation). The registry belongs to the
// module, so the program has one settings group. Main task only.
//
// The file: one line per setting in id order, "<key> 0x<hex>\n" for numbers and
// "<key> <text>\n" for texts; the key is the setting's name below. Read back, a value outside
// the setting's choices (a cycle's entries, 0/1 for a switch) gives the setting's default.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// ISG: the settings (numbers, except PSName: a text the registry owns; get gives a pointer
// that stays valid and changes with the registry). A set changes the registry and the gadget
// and writes no file.
#define MUIA_QIROSettings_Layout QIRO_ATTR(kQIROSettings, 0x21)        // 0..3, default 0
#define MUIA_QIROSettings_Scaling QIRO_ATTR(kQIROSettings, 0x22)       // 0..2, default 0
#define MUIA_QIROSettings_Outline QIRO_ATTR(kQIROSettings, 0x23)       // 0/1, default 1
#define MUIA_QIROSettings_PSName QIRO_ATTR(kQIROSettings, 0x24)        // default "PS:"
#define MUIA_QIROSettings_OpenLog QIRO_ATTR(kQIROSettings, 0x25)       // 0/1, default 0
#define MUIA_QIROSettings_PrintingMode QIRO_ATTR(kQIROSettings, 0x26)  // 0/1, default 1
#define MUIA_QIROSettings_PSMode QIRO_ATTR(kQIROSettings, 0x27)        // 0..1, default 0

// The groups of settings; a change mask is the OR of the groups whose values changed.
#define QIRO_SGROUP_LAYOUT 1
#define QIRO_SGROUP_SCALING 2
#define QIRO_SGROUP_GUI 3
#define QIRO_SGROUP_PRINTER 4

// Each answers a change mask against the values last used.
// The gadgets' values become current and last used; "ENV:QIRO.config" is written.
#define MUIM_QIROSettings_Use QIRO_METHOD(kQIROSettings, 0x01)
// As Use, and "ENVARC:QIRO.config" is written too.
#define MUIM_QIROSettings_Save QIRO_METHOD(kQIROSettings, 0x02)
// The values last used come back into the registry and the gadgets.
#define MUIM_QIROSettings_Cancel QIRO_METHOD(kQIROSettings, 0x04)
// Every gadget into the registry.
#define MUIM_QIROSettings_FromObjects QIRO_METHOD(kQIROSettings, 0x05)
// Every registry value into its gadget; the mask of FromObjects goes back to 0.
#define MUIM_QIROSettings_ToObjects QIRO_METHOD(kQIROSettings, 0x06)

struct MUIP_QIROSettings_Use {
  STACKED ULONG MethodID;
};
#define MUIP_QIROSettings_Save MUIP_QIROSettings_Use
#define MUIP_QIROSettings_Cancel MUIP_QIROSettings_Use
#define MUIP_QIROSettings_FromObjects MUIP_QIROSettings_Use
#define MUIP_QIROSettings_ToObjects MUIP_QIROSettings_Use

ULONG create_QIROSettingsClass(void);
void delete_QIROSettingsClass(void);
Class *getQIROSettingsClass(void);
struct MUI_CustomClass *getQIROSettingsClassroot(void);

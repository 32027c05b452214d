// The page-list gadget (QIRONumberGeneratorClass): a text field holding pages and ranges
// ("1-3,5") and an iterator over them for the print process. A group with one String.mui
// child; the gadget owns its parsed list and frees it at disposal.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

// IS: first page of the slider range
#define MUIA_QIRONumberGenerator_First QIRO_ATTR(kQIRONumberGenerator, 0x02)
// IS: init the highest page, set the range's end
#define MUIA_QIRONumberGenerator_Last QIRO_ATTR(kQIRONumberGenerator, 0x03)
// S: the highest page the list yields
#define MUIA_QIRONumberGenerator_Max QIRO_ATTR(kQIRONumberGenerator, 0x04)

// Reverse: parses, rewinds, answers the page count
#define MUIM_QIRONumberGeneratorFirst QIRO_METHOD(kQIRONumberGenerator, 0x01)
// The next page, or -1 at the end
#define MUIM_QIRONumberGeneratorNext QIRO_METHOD(kQIRONumberGenerator, 0x02)

struct MUIP_QIRONumberGeneratorFirst {
  STACKED ULONG MethodID;
  STACKED LONG reverse;
};

ULONG create_QIRONumberGeneratorClass(void);
void delete_QIRONumberGeneratorClass(void);
Class *getQIRONumberGeneratorClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getQIRONumberGeneratorClassroot(void);

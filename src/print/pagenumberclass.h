// The page-list gadget (QIRONumberGeneratorClass): a text field holding pages and ranges
// ("1-3,5") and an iterator over them for the print process. A group with one String.mui
// child; the gadget owns its parsed list and frees it at disposal.
#pragma once

#include "host/mui.h"

#define MUIA_QIRONumberGenerator_First 0x80002102  // IS: first page of the slider range
#define MUIA_QIRONumberGenerator_Last 0x80002103   // IS: init the highest page, set the range's end
#define MUIA_QIRONumberGenerator_Max 0x80002104    // S: the highest page the list yields

#define MUIM_QIRONumberGeneratorFirst 0x2201  // reverse: parses, rewinds, answers the page count
#define MUIM_QIRONumberGeneratorNext 0x2202   // the next page, or -1 at the end

struct MUIP_QIRONumberGeneratorFirst {
  STACKED ULONG MethodID;
  STACKED LONG reverse;
};

ULONG create_QIRONumberGeneratorClass(void);
void delete_QIRONumberGeneratorClass(void);
Class *getQIRONumberGeneratorClass(void);
struct MUI_CustomClass *getQIRONumberGeneratorClassroot(void);

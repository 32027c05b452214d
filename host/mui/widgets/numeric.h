// Numeric.mui: a whole number between a minimum and a maximum, the base of sliders.
// Setting the value clamps it; setting the value the object already holds notifies nobody.
#pragma once

#include "host/mui/area.h"

#include <string>

#define MUIC_Numeric "Numeric.mui"

#define MUIA_Numeric_Value 0x80471301    // ISG, notifies on change
#define MUIA_Numeric_Min 0x80471302      // ISG, default 0
#define MUIA_Numeric_Max 0x80471303      // ISG, default 100
#define MUIA_Numeric_Default 0x80471304  // ISG, default 0
#define MUIA_Numeric_Format 0x80471305  // ISG: one integer conversion (%ld, %d, %lu), default "%ld"

#define MUIM_Numeric_Increase 0x80471381  // amount
#define MUIM_Numeric_Decrease 0x80471382  // amount
#define MUIM_Numeric_SetDefault 0x80471383
#define MUIM_Numeric_Stringify 0x80471384  // value: the value in the format (owned by the object)

struct MUIP_Numeric_Increase {
  STACKED ULONG MethodID;
  STACKED LONG amount;
};
#define MUIP_Numeric_Decrease MUIP_Numeric_Increase
struct MUIP_Numeric_Stringify {
  STACKED ULONG MethodID;
  STACKED LONG value;
};

namespace host::mui {
IPTR NumericDispatcher(struct IClass *cl, Object *obj, Msg msg);
extern const ULONG NumericDataSize;
// The value in a format with one integer conversion; any other '%' sequence is shown as is.
std::string FormatNumber(const char *format, LONG value);
}  // namespace host::mui
